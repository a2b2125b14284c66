// Pages in WebKitGTK: the program's own main window (webkit_page_run, 1280×720) on a virtual display,
// with private folders and no session bus, so the engine keeps nothing of the user's. A page evaluates
// expressions (a promise is awaited) and takes the keyboard, the pointer and the wheel through xdotool, as a
// person's would come.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { setTimeout as sleep } from 'node:timers/promises';
import { processTree } from './process_tree.mjs';
import { noIcons } from './test_host.mjs';
import { startVirtualDisplay, until } from './virtual_display.mjs';

const loadLimitMs = 60000;

// The address of the window's own page, served through its own channels.
export const windowPage = 'ui://page/';

// Starts the display; `open(url)` shows a page in a window of its own, and `open(windowPage, { folder, path })`
// the program's pages at `path`, served in the window's process on the per-user folder `folder`. With
// `waitForLoad: false` the page is handed over at once, for a caller that watches it load.
export async function startWebKit(buildDir = process.env.QM_BUILD_DIR) {
    const pageRunner = join(buildDir, 'shell_test_host', 'webkit_page_run');
    const display = await startVirtualDisplay();
    const home = mkdtempSync(join(tmpdir(), 'webkit_page_'));
    const env = {
        ...display.env,
        HOME: home,
        XDG_CACHE_HOME: join(home, 'cache'),
        XDG_CONFIG_HOME: join(home, 'config'),
        XDG_DATA_HOME: join(home, 'data'),
        XDG_RUNTIME_DIR: home,
        DBUS_SESSION_BUS_ADDRESS: 'disabled:',
        NO_AT_BRIDGE: '1',
    };
    const { xdotool } = display;
    return {
        async open(url, { folder, path, waitForLoad = true } = {}) {
            const args = path ? ['--app', path] : [url];
            const child = spawn(pageRunner, args, {
                env: folder ? { ...env, ...noIcons, LOCALAPPDATA: folder } : env,
                stdio: ['pipe', 'pipe', 'pipe'],
            });
            let stderr = '';
            child.stderr.on('data', (chunk) => (stderr += chunk));
            const exited = new Promise((resolve) => child.once('exit', resolve));
            const answers = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
            let busy = false;
            const evaluate = async (expression) => {
                busy = true;
                child.stdin.write(`${JSON.stringify(expression)}\n`);
                const { value, done } = await answers.next();
                busy = false;
                if (done) throw new Error(`webkit_page_run ended: ${stderr}`);
                const answer = JSON.parse(value);
                if ('error' in answer) throw new Error(`${answer.error} ${stderr}`);
                return answer.value;
            };
            // Until it has loaded, an expression may run in the empty page before it.
            const deadline = Date.now() + loadLimitMs;
            const loaded = `location.href === ${JSON.stringify(url)} && document.readyState === 'complete'`;
            while (waitForLoad && !(await evaluate(loaded).catch(() => false))) {
                if (Date.now() > deadline) throw new Error(`${url} did not load: ${stderr}`);
                await sleep(100);
            }

            // The window, active, and where the page's point (0, 0) is in it: the pointer is moved into the window
            // and the page says where it felt it.
            let window;
            let offset;
            const input = async () => {
                if (offset) return;
                await until(async () => {
                    window = (await xdotool('search', '--onlyvisible', '--pid', String(child.pid)).catch(() => ''))
                        .split('\n')
                        .filter(Boolean)[0];
                    return Boolean(window);
                }, 'the page window');
                await xdotool('windowactivate', '--sync', window);
                await evaluate(
                    `(() => { window.__felt = null; addEventListener('mousemove', (e) => (window.__felt = [e.clientX, e.clientY]), { once: true }); })()`,
                );
                await xdotool('mousemove', '--window', window, '300', '300');
                await until(async () => (await evaluate('window.__felt')) !== null, 'the pointer in the page');
                const [x, y] = await evaluate('window.__felt');
                offset = [300 - x, 300 - y];
            };
            const moveTo = async (x, y) => {
                await input();
                await xdotool(
                    'mousemove',
                    '--window',
                    window,
                    String(Math.round(x + offset[0])),
                    String(Math.round(y + offset[1])),
                );
            };
            return {
                evaluate,
                pids: () => processTree(child.pid),
                async key(name) {
                    await input();
                    await xdotool('key', name);
                },
                // `name` pressed `times` times, one every `everyMs` milliseconds, as a held key repeats; resolves
                // after the last press.
                async repeatKey(name, times, everyMs) {
                    await input();
                    await xdotool('key', '--delay', String(everyMs), ...Array(times).fill(name));
                },
                // Types `text` with the keyboard into whatever has the focus.
                async type(text) {
                    await input();
                    await xdotool('type', '--delay', '20', text);
                },
                // Moves the pointer to (x, y) in the page.
                hover: (x, y) => moveTo(x, y),
                async click(x, y) {
                    await moveTo(x, y);
                    await xdotool('click', '1');
                },
                // One notch of the wheel, down (dy > 0) or up, with the pointer at (x, y).
                async wheel(x, y, dy) {
                    await moveTo(x, y);
                    await xdotool('click', dy > 0 ? '5' : '4');
                },
                // Presses at `from`, moves through `steps` points to `to`, releases there.
                async drag(from, to, steps = 10) {
                    await moveTo(...from);
                    // An overlay scroll bar shows once the pointer rests on it, later on a loaded machine.
                    await sleep(1000);
                    await xdotool('mousedown', '1');
                    for (let i = 1; i <= steps; i++)
                        await moveTo(
                            from[0] + ((to[0] - from[0]) * i) / steps,
                            from[1] + ((to[1] - from[1]) * i) / steps,
                        );
                    await xdotool('mouseup', '1');
                },
                // The page's size: the window grows or shrinks by the difference.
                async resize(width, height) {
                    await input();
                    const [innerWidth, innerHeight] = await evaluate('[innerWidth, innerHeight]');
                    const geometry = await xdotool('getwindowgeometry', '--shell', window);
                    const outer = Object.fromEntries(geometry.split('\n').map((line) => line.split('=')));
                    await xdotool(
                        'windowsize',
                        '--sync',
                        window,
                        String(Number(outer.WIDTH) + width - innerWidth),
                        String(Number(outer.HEIGHT) + height - innerHeight),
                    );
                },
                async close() {
                    // A page still busy with something given up is not waited for.
                    if (child.exitCode === null && !busy) child.stdin.end();
                    else child.kill();
                    await exited;
                },
            };
        },
        async close() {
            await display.stop();
            // The engine's web process outlives its window briefly and may still be writing its caches here.
            rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
        },
    };
}
