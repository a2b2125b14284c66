// SIGTERM stops the program as closing its window does: while its site-icon downloads wait on a host that never
// answers, it ends at once with status 0 and leaves no partial download in its cache.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import {
    filesUnder,
    signInToMainWindow,
    startDesktopWorld,
    startProgramFor,
    until,
} from '../support/desktop_program.mjs';
import { silentIcons } from '../support/silent_host.mjs';

const buildDir = process.env.QM_BUILD_DIR;

test('SIGTERM ends the program with status 0 and no partial download left', async (t) => {
    const world = await startDesktopWorld();
    t.after(() => world.stop());
    const silent = await silentIcons(t, world);
    const program = startProgramFor(t, world, buildDir);
    await signInToMainWindow(world, program.child.pid, 'Ann Example');

    await until(async () => silent.connections() >= 8, 'icon downloads waiting on the silent host', 20000);
    program.child.kill('SIGTERM');
    assert.equal(await program.exited, 0, program.output());
    const partial = (await filesUnder(path.join(world.home, 'data'))).filter((entry) =>
        /\/cache\/\.[^/]+$/.test(entry.path),
    );
    assert.deepEqual(partial, []);
});
