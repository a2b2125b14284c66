// app.start_to_first_paint_ms: the real program started with a stored, valid sign-in and warm caches, timed by
// first_paint_probe from its start to the first painted page in its main window (the median of five runs).
import { execFile } from 'node:child_process';
import path from 'node:path';
import { promisify } from 'node:util';

import {
    programPath,
    signInThroughLoginWindow,
    startDesktopWorld,
    startProgram,
    waitForWindow,
} from '../../e2e/support/desktop_program.mjs';

const run = promisify(execFile);
const buildDir = path.resolve(process.argv[2]);
const probe = path.join(buildDir, 'bench', 'tools', 'first_paint_probe');

const world = await startDesktopWorld();
try {
    // One interactive sign-in stores the sign-in state; every later start reuses it.
    const first = startProgram(world, buildDir);
    await signInThroughLoginWindow(world, first.child.pid, 'Bench User');
    const main = await waitForWindow(world, first.child.pid, /^Zelvora$/);
    await world.display.xdotool('windowactivate', '--sync', main);
    await world.display.xdotool('key', 'alt+F4');
    await first.exited;

    const times = [];
    for (let i = 0; i < 6; i++) {
        const { stdout } = await run(probe, [programPath(buildDir)], { env: world.env });
        if (i > 0) times.push(Number(stdout)); // the first run warms the caches
    }
    times.sort((a, b) => a - b);
    console.log(`app.start_to_first_paint_ms ${times[Math.floor(times.length / 2)].toFixed(1)} ms`);
} finally {
    await world.stop();
}
