// The sanitizer build's window lasts: 20 s after a click in its page it is still up, and closing it ends the program
// with status 0 and no sanitizer report, so a desktop test on that build runs the real window under the sanitizers.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { signInToMainWindow, startDesktopWorld, startProgramFor, windowsOf } from '../support/desktop_program.mjs';

const buildDir = process.env.QM_BUILD_DIR;
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const sanitizerReport = /AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:|SUMMARY: /;

test('the main window stays 20 s after a click and closes with status 0 and no sanitizer report', async (t) => {
    const world = await startDesktopWorld();
    t.after(() => world.stop());
    const program = startProgramFor(t, world, buildDir);
    const main = await signInToMainWindow(world, program.child.pid, 'Ann Example');
    const { xdotool } = world.display;

    await xdotool('windowactivate', '--sync', main);
    await xdotool('mousemove', '--window', main, '400', '300');
    await xdotool('click', '1');
    await pause(20000);
    assert.equal(program.child.exitCode, null, `the program ended: ${program.output()}`);
    assert.ok((await windowsOf(world, program.child.pid)).includes(main), 'the main window is gone');

    await xdotool('windowactivate', '--sync', main);
    await xdotool('key', 'alt+F4');
    assert.equal(await program.exited, 0, program.output());
    assert.doesNotMatch(program.output(), sanitizerReport);
});
