// A second start on the same user folder: on the same session it hands over to the running program, which brings
// its window back, and ends at once; from a session without that bus (another login on the same home) it ends
// with "already running" and status 1. The first program goes on answering either way.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import {
    signInToMainWindow,
    startDesktopWorld,
    startProgramFor,
    until,
    windowsOf,
} from '../support/desktop_program.mjs';
import { startSessionBus } from '../support/session_bus.mjs';

const buildDir = process.env.QM_BUILD_DIR;

const within = (promise, ms, what) =>
    Promise.race([
        promise,
        new Promise((_, reject) => setTimeout(() => reject(new Error(`${what} after ${ms} ms`)), ms)),
    ]);

test('a second start hands over to the running program, or says it is already running', async (t) => {
    const world = await startDesktopWorld();
    t.after(() => world.stop());
    const bus = await startSessionBus(path.join(world.home, 'runtime'), { env: world.env });
    t.after(() => bus.stop());
    world.env.DBUS_SESSION_BUS_ADDRESS = bus.address;

    const first = startProgramFor(t, world, buildDir);
    const main = await signInToMainWindow(world, first.child.pid, 'Ann Example');
    await world.display.xdotool('windowminimize', '--sync', main);
    await until(async () => !(await windowsOf(world, first.child.pid)).includes(main), 'the window minimized', 10000);

    // Same session: handed over, and the running program shows its window again.
    const second = startProgramFor(t, world, buildDir);
    assert.equal(await within(second.exited, 5000, 'the second start still ran'), 0, second.output());
    await until(async () => (await windowsOf(world, first.child.pid)).includes(main), 'the window shown again', 10000);

    // Another session on the same home: the lock file of the user folder stops it.
    const otherSession = { ...world, env: { ...world.env, DBUS_SESSION_BUS_ADDRESS: 'disabled:' } };
    const third = startProgramFor(t, otherSession, buildDir);
    assert.equal(await within(third.exited, 5000, 'the start from another session still ran'), 1, third.output());
    const lines = third.output().trim().split('\n');
    assert.equal(lines.length, 1, third.output());
    assert.match(lines[0], / F zelvora_desktop_free::main::main\|>\|already running/);

    // The first program still runs, its window shown.
    assert.equal(first.child.exitCode, null);
    assert.ok((await windowsOf(world, first.child.pid)).includes(main), 'the first window is still there');
});
