// A private X display (Xvfb) with the openbox window manager for the desktop program's tests: full screen,
// maximize and minimize need a window manager. Xvfb picks a free display number itself (-displayfd).
import { spawn, execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

function waitForDisplayNumber(xvfb) {
    return new Promise((resolve, reject) => {
        let text = '';
        xvfb.stdio[3].on('data', (chunk) => {
            text += chunk;
            if (text.includes('\n')) resolve(text.trim());
        });
        xvfb.once('exit', (code) => reject(new Error(`Xvfb ended early (${code})`)));
        xvfb.once('error', reject);
    });
}

async function until(check, what, timeoutMs = 10000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
        if (await check()) return;
        if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
        await new Promise((r) => setTimeout(r, 50));
    }
}

/** Starts Xvfb and openbox; resolves to { display, env, xdotool(...args), screenshot(path), stop() }. */
export async function startVirtualDisplay({ width = 1280, height = 1024 } = {}) {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'], {
        stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
    });
    const display = `:${await waitForDisplayNumber(xvfb)}`;
    const env = { ...process.env, DISPLAY: display, GDK_BACKEND: 'x11' };
    delete env.WAYLAND_DISPLAY;
    const windowManager = spawn('openbox', ['--sm-disable'], { env, stdio: 'ignore' });

    const xdotool = async (...args) => (await run('xdotool', args, { env })).stdout.trim();
    // openbox announces itself on the root window once it manages windows.
    await until(async () => {
        try {
            return (await run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { env })).stdout.includes('window id');
        } catch {
            return false;
        }
    }, 'the window manager');

    return {
        display,
        env,
        xdotool,
        screenshot: (path) => run('import', ['-window', 'root', path], { env }),
        // Alt+F4 on the window until `exited` settles: now and then the window manager loses the first press.
        async closeWindow(windowId, exited) {
            const done = exited.then(() => true);
            for (let attempt = 0; attempt < 5; attempt++) {
                await xdotool('windowactivate', '--sync', windowId);
                await xdotool('key', 'alt+F4');
                if (await Promise.race([done, new Promise((r) => setTimeout(() => r(false), 3000))])) return;
            }
        },
        async stop() {
            for (const child of [windowManager, xvfb]) {
                if (child.exitCode === null) {
                    const ended = new Promise((r) => child.once('exit', r));
                    child.kill('SIGTERM');
                    await ended;
                }
            }
        },
    };
}

export { until };
