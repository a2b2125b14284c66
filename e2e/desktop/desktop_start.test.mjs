// The real program under Xvfb with openbox: signs in at the local provider through its login window (listening on
// the redirect server alone meanwhile), shows the main window with its menus and the page of the UI layer while
// listening on nothing, toggles full screen and shows About from the menus, and exits 0 as soon as the window closes, even while its site-icon downloads wait on a host that never answers.
// A screenshot is kept in e2e/artifacts/.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import {
    filesUnder,
    listeningSocketsOf,
    signInToMainWindow,
    startDesktopWorld,
    startProgramFor,
    until,
    waitForWindow,
} from '../support/desktop_program.mjs';
import { silentIcons } from '../support/silent_host.mjs';

const run = promisify(execFile);
const artifacts = fileURLToPath(new URL('../artifacts/', import.meta.url));
const buildDir = process.env.QM_BUILD_DIR;

// The share of the window below its menu bar that is not plain white: the web view before and after the page.
// ImageMagick by its full path: a `convert` earlier on PATH may be another program.
async function paintedShare(world, window) {
    const { stdout } = await run(
        'sh',
        [
            '-c',
            `/usr/bin/import -window ${window} png:- | /usr/bin/convert png:- -crop +0+40 -colorspace gray -format '%[fx:1-mean]' info:`,
        ],
        { env: world.env },
    );
    return Number(stdout);
}

async function geometry(world, window) {
    const text = await world.display.xdotool('getwindowgeometry', '--shell', window);
    return Object.fromEntries(text.split('\n').map((line) => line.split('=')));
}

// The menu bar from the keyboard: F10 opens "Window"; arrows walk to the wanted submenu and item.
async function chooseMenuItem(world, moves) {
    const { xdotool } = world.display;
    await xdotool('key', 'F10');
    await new Promise((r) => setTimeout(r, 300));
    for (const key of moves) {
        await xdotool('key', key);
        await new Promise((r) => setTimeout(r, 150));
    }
    await xdotool('key', 'Return');
}

// Menu keys sent while the web view is still busy with the new page can be lost; a person would try again.
async function chooseUntil(world, moves, done, what) {
    for (let attempt = 1; ; attempt++) {
        await chooseMenuItem(world, moves);
        try {
            return await until(done, what, 4000);
        } catch (error) {
            if (attempt === 3) throw error;
            await world.display.xdotool('key', 'Escape', 'Escape');
        }
    }
}

test('the program signs in, shows its window, menus and page, and exits 0 when closed', async (t) => {
    const world = await startDesktopWorld();
    t.after(() => world.stop());
    const silent = await silentIcons(t, world);
    const program = startProgramFor(t, world, buildDir);

    // While the login window shows, the program listens on the sign-in's redirect server alone.
    await waitForWindow(world, program.child.pid, /./);
    const signingIn = await listeningSocketsOf(program.child.pid);
    assert.equal(signingIn.length, 1, signingIn.join(', '));
    assert.match(signingIn[0], /^tcp 127\.0\.0\.1:\d+$/);

    const main = await signInToMainWindow(world, program.child.pid, 'Ann Example');
    const { xdotool } = world.display;
    await xdotool('windowactivate', '--sync', main);

    // The page of the UI layer is painted into the web view.
    await until(async () => (await paintedShare(world, main)) > 0.01, 'the page in the web view', 20000);

    // Window > Toggle Full Screen, and back.
    const screen = { WIDTH: '1280', HEIGHT: '1024' };
    const fullScreen = async () => {
        const g = await geometry(world, main);
        return g.WIDTH === screen.WIDTH && g.HEIGHT === screen.HEIGHT;
    };
    await chooseUntil(world, ['Down'], fullScreen, 'full screen');
    await chooseUntil(world, ['Down'], async () => !(await fullScreen()), 'leaving full screen');

    // Help > About shows the About box beside the main window.
    let about;
    const aboutShown = async () => {
        about = await waitForWindow(world, program.child.pid, /^About Zelvora$/, 500).catch(() => undefined);
        return Boolean(about);
    };
    await chooseUntil(world, ['Left', 'Down'], aboutShown, 'the About box');

    await mkdir(artifacts, { recursive: true });
    await world.display.screenshot(path.join(artifacts, 'desktop-main-window.png'));

    // The window's page talks to the program through the web view's own channels: nothing listens.
    await until(async () => (await listeningSocketsOf(program.child.pid)).length === 0, 'no listening socket', 10000);

    // Closing the main window ends the program at once, successfully, with the home page's icon downloads still
    // waiting on the silent host and more of them queued.
    await until(async () => silent.connections() >= 8, 'icon downloads waiting on the silent host', 20000);
    await xdotool('windowactivate', '--sync', main);
    const closed = Date.now();
    await xdotool('key', 'alt+F4');
    assert.equal(await program.exited, 0, program.output());
    const lingered = Date.now() - closed;
    assert.ok(lingered < 1000, `the program ended ${lingered} ms after its window closed`);

    // Nothing the program or its web views left behind holds a token in a URL, what they made in the per-user
    // folders is the user's alone, and the downloads it stopped left no partial file.
    for (const sub of ['data', 'cache', 'config', 'runtime']) {
        for (const entry of await filesUnder(path.join(world.home, sub))) {
            assert.ok(
                !/\/zelvora-desktop-free\/cache\/\.[^/]+$/.test(entry.path),
                `${entry.path} is a partial download`,
            );
            if (entry.file) {
                const bytes = await readFile(entry.path);
                assert.doesNotMatch(bytes.toString('latin1'), /[?&]t=[0-9a-f]{64}/, `${entry.path} holds a page token`);
            }
            if (sub === 'data' && (entry.file || entry.folder)) {
                assert.equal(entry.mode, entry.folder ? 0o700 : 0o600, `${entry.path} is ${entry.mode.toString(8)}`);
            }
        }
    }
});
