// The web engine's debugging variables in the user's environment (exported for another program, say) open nothing:
// with both inspector servers asked for, the program and its web views listen on no port, during the sign-in but
// for its redirect server, and while the main window is up.
import assert from 'node:assert/strict';
import net from 'node:net';
import { test } from 'node:test';

import {
    freePort,
    listeningSocketsOf,
    signInToMainWindow,
    startDesktopWorld,
    startProgramFor,
    until,
    waitForWindow,
} from '../support/desktop_program.mjs';

const buildDir = process.env.QM_BUILD_DIR;

// Whether anything takes a connection on the port.
const answers = (port) =>
    new Promise((resolve) => {
        const socket = net.connect(port, '127.0.0.1');
        socket.once('connect', () => resolve(socket.destroy() || true));
        socket.once('error', () => resolve(false));
    });

test("the engine's inspector variables open no port while the program runs", async (t) => {
    const world = await startDesktopWorld();
    t.after(() => world.stop());
    const ports = [await freePort(), await freePort()];
    world.env.WEBKIT_INSPECTOR_HTTP_SERVER = `127.0.0.1:${ports[0]}`;
    world.env.WEBKIT_INSPECTOR_SERVER = `127.0.0.1:${ports[1]}`;
    const program = startProgramFor(t, world, buildDir);

    await waitForWindow(world, program.child.pid, /./);
    const signingIn = await listeningSocketsOf(program.child.pid);
    assert.equal(signingIn.length, 1, `only the redirect server: ${signingIn.join(', ')}`);

    const main = await signInToMainWindow(world, program.child.pid, 'Ann Example');
    // The page is in the window once its own channels connected; the redirect server is gone by then.
    await until(async () => (await listeningSocketsOf(program.child.pid)).length === 0, 'no listening socket', 10000);
    for (const port of ports) assert.equal(await answers(port), false, `port ${port} answers`);

    await world.display.xdotool('windowactivate', '--sync', main);
    await world.display.xdotool('key', 'alt+F4');
    assert.equal(await program.exited, 0, program.output());
});
