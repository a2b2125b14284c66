// The real desktop program against the local OpenID provider, under a private X display: what the desktop test
// and the start-up benchmark share. Nothing leaves 127.0.0.1: the proxies point at a closed loopback port.
import { execFile, spawn } from 'node:child_process';
import { lstat, mkdtemp, mkdir, readdir, readFile, rm } from 'node:fs/promises';
import net from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { processTree } from './process_tree.mjs';
import { startVirtualDisplay, until } from './virtual_display.mjs';

const serveScript = fileURLToPath(new URL('../provider/serve.mjs', import.meta.url));

export const freePort = () =>
    new Promise((resolve, reject) => {
        const server = net.createServer();
        server.once('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });

// The local provider as `make run` serves it, on free ports; resolves once it wrote the program's settings.
async function serveProvider(state) {
    const [port, redirectPort] = [await freePort(), await freePort()];
    const child = spawn(
        process.execPath,
        [serveScript, '--port', String(port), '--redirect-ports', String(redirectPort), '--state', state],
        { stdio: ['ignore', 'pipe', 'ignore'] },
    );
    const pages = [];
    await new Promise((resolve, reject) => {
        readline.createInterface({ input: child.stdout }).on('line', (line) => {
            if (!line.startsWith('{')) return; // the provider's own notices
            const message = JSON.parse(line);
            if (message.ready) resolve();
            if (message.page) pages.push(message.page);
        });
        child.once('exit', (code) => reject(new Error(`the provider ended (${code})`)));
    });
    return {
        pages,
        settings: await readFile(path.join(state, 'oauth_settings'), 'utf8'),
        keys: await readFile(path.join(state, 'token_keys'), 'utf8'),
        async close() {
            if (child.exitCode !== null) return;
            const ended = new Promise((r) => child.once('exit', r));
            child.kill('SIGTERM');
            await ended;
        },
    };
}

export const programPath = (buildDir) => path.join(buildDir, 'zelvora-desktop-free', 'zelvora-desktop-free');

/**
 * A display, a provider and a home of their own; the program's settings name that provider.
 * Resolves to { display, home, env, pages, stop() }; `pages` lists the provider's pages served so far ('login',
 * 'consent').
 */
export async function startDesktopWorld() {
    const home = await mkdtemp(path.join(tmpdir(), 'zelvora-desktop-'));
    for (const sub of ['data', 'cache', 'config', 'runtime']) await mkdir(path.join(home, sub), { mode: 0o700 });
    const display = await startVirtualDisplay();
    const provider = await serveProvider(path.join(home, 'signin'));
    const env = {
        ...display.env,
        HOME: home,
        LOCALAPPDATA: path.join(home, 'data'),
        XDG_DATA_HOME: path.join(home, 'data'),
        XDG_CACHE_HOME: path.join(home, 'cache'),
        XDG_CONFIG_HOME: path.join(home, 'config'),
        XDG_RUNTIME_DIR: path.join(home, 'runtime'),
        // No Secret Service here: the secure store keeps its protected files.
        DBUS_SESSION_BUS_ADDRESS: 'disabled:',
        ZELVORA_OAUTH_SETTINGS: provider.settings,
        ZELVORA_TOKEN_KEYS: provider.keys,
        http_proxy: 'http://127.0.0.1:9',
        https_proxy: 'http://127.0.0.1:9',
        ALL_PROXY: 'http://127.0.0.1:9',
        no_proxy: '127.0.0.1,localhost',
        // GTK, WebKit and fontconfig keep caches for the whole run; the sanitizer build would call them leaks.
        ASAN_OPTIONS: 'detect_leaks=0',
    };
    return {
        display,
        home,
        env,
        pages: provider.pages,
        async stop() {
            await provider.close();
            await display.stop();
            await rm(home, { recursive: true, force: true });
        },
    };
}

/** Starts the program; `exited` resolves to its exit status, `output()` is what it wrote so far. */
export function startProgram(world, buildDir) {
    const child = spawn(programPath(buildDir), [], { env: world.env, stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    child.stdout.on('data', (chunk) => (output += chunk));
    child.stderr.on('data', (chunk) => (output += chunk));
    const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve(signal ? 128 : code)));
    return { child, exited, output: () => output };
}

/** Starts the program as startProgram does; test `t` kills it at its end if it still runs. */
export function startProgramFor(t, world, buildDir) {
    const program = startProgram(world, buildDir);
    t.after(() => program.child.exitCode === null && program.child.kill('SIGKILL'));
    return program;
}

/** The visible top-level windows of a process, as xdotool finds them (an empty list while there is none). */
export async function windowsOf(world, pid) {
    try {
        return (await world.display.xdotool('search', '--onlyvisible', '--pid', String(pid)))
            .split('\n')
            .filter(Boolean);
    } catch {
        return [];
    }
}

export const windowName = (world, id) => world.display.xdotool('getwindowname', id);

/** Waits for a visible window of the process whose name matches. */
export async function waitForWindow(world, pid, pattern, timeoutMs = 30000) {
    let found;
    await until(
        async () => {
            for (const id of await windowsOf(world, pid)) {
                if (pattern.test(await windowName(world, id).catch(() => ''))) {
                    found = id;
                    return true;
                }
            }
            return false;
        },
        `a window named ${pattern}`,
        timeoutMs,
    );
    return found;
}

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

/**
 * Signs in as a person would in the login window: types a name, sends the form, allows access. Keys sent before a
 * page is in the web view are lost, and a loaded machine may take seconds to show it: each step waits for the
 * provider to serve its page, and the name is typed again while the consent page does not follow.
 */
export async function signInThroughLoginWindow(world, pid, login) {
    const window = await waitForWindow(world, pid, /./);
    const { xdotool } = world.display;
    await xdotool('windowactivate', '--sync', window);
    const served = (name) => async () => world.pages.includes(name);
    await until(served('login'), 'the login page', 30000);
    for (let attempt = 1; ; attempt++) {
        await pause(1500); // the page is drawn and its name field takes the focus
        await xdotool('key', 'ctrl+a');
        await xdotool('type', '--delay', '20', login);
        await xdotool('key', 'Return');
        try {
            await until(served('consent'), 'the consent page', 5000);
            break;
        } catch (error) {
            if (attempt === 3) throw error;
        }
    }
    await pause(1500);
    await xdotool('key', 'Tab', 'Return');
}

/** Signs in through the login window; resolves to the id of the main window that follows. */
export async function signInToMainWindow(world, pid, login) {
    await signInThroughLoginWindow(world, pid, login);
    return waitForWindow(world, pid, /^Zelvora$/);
}

/** What the process and the processes it started listen on, TCP or UDP, as `ss` lists them ("tcp 127.0.0.1:4321"). */
export async function listeningSocketsOf(pid) {
    const family = new Set(processTree(pid));
    const { stdout } = await promisify(execFile)('ss', ['-H', '-l', '-n', '-p', '-t', '-u']);
    return stdout
        .split('\n')
        .filter((line) => [...line.matchAll(/pid=(\d+),/g)].some((m) => family.has(Number(m[1]))))
        .map((line) => {
            const [protocol, , , , local] = line.trim().split(/\s+/);
            return `${protocol} ${local}`;
        });
}

/** Every file and folder under `folder`, with its mode and content (files only). */
export async function filesUnder(folder) {
    const found = [];
    for (const entry of await readdir(folder, { recursive: true, withFileTypes: true })) {
        const full = path.join(entry.path ?? entry.parentPath, entry.name);
        const info = await lstat(full);
        found.push({ path: full, mode: info.mode & 0o777, folder: info.isDirectory(), file: info.isFile() });
    }
    return found;
}

export { until };
