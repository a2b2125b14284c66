// What the shell's browser tests share: the test host with a temporary LOCALAPPDATA inside a private D-Bus session
// with a keyring of its own (never the user's, whose stored sign-in a logout would delete), a loopback server for
// site icons and the user's picture, and Chromium that resolves no name but 127.0.0.1.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const buildDir = process.env.QM_BUILD_DIR ?? 'build/sanitize';
const secretService = fileURLToPath(new URL('../../scripts/with_secret_service.sh', import.meta.url));
export const hostBinary = join(buildDir, 'shell_test_host', 'shell_test_host');
// The per-user folder is named after the folder that holds the program file.
export const appFolderName = 'shell_test_host';

export async function launchBrowser() {
    return chromium.launch({
        executablePath: '/usr/bin/chromium',
        args: ['--no-sandbox', '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'],
    });
}

export function temporaryFolder() {
    return mkdtempSync(join(tmpdir(), 'shell_e2e_'));
}

// Starts the host; resolves with its page address and a stop function. `args` is the initial path or --toast.
export async function startHost({ args = [], localAppData, env = {} }) {
    // A process group of its own: the session's bus and keyring end with the host.
    const child = spawn(secretService, [hostBinary, ...args], {
        env: { ...process.env, LOCALAPPDATA: localAppData, ...env },
        stdio: ['ignore', 'pipe', 'pipe'],
        detached: true,
    });
    let stderr = '';
    child.stderr.on('data', (chunk) => (stderr += chunk));
    const url = await new Promise((resolve, reject) => {
        const lines = createInterface({ input: child.stdout });
        lines.once('line', resolve);
        child.once('exit', (code) => reject(new Error(`host exited ${code}: ${stderr}`)));
    });
    return {
        url,
        group: child.pid, // the process group of the host and its session's helpers
        stderr: () => stderr,
        stop: () =>
            new Promise((resolve) => {
                if (child.exitCode !== null) return resolve();
                child.once('exit', resolve);
                process.kill(-child.pid, 'SIGTERM');
            }),
    };
}

// A loopback server: `routes` maps a path (query included) to [status, body]; every request the host makes (its
// downloads name the file cache as their agent) is counted, not those of the browser.
export async function startServer(routes) {
    const hits = new Map();
    const server = createServer((request, response) => {
        if ((request.headers['user-agent'] ?? '').includes('vo_redi_zivir/'))
            hits.set(request.url, (hits.get(request.url) ?? 0) + 1);
        const route = routes[request.url];
        if (!route) {
            response.writeHead(404);
            return response.end();
        }
        response.writeHead(route[0], { 'content-type': 'application/octet-stream' });
        response.end(route[1]);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return {
        origin: `http://127.0.0.1:${server.address().port}`,
        hits,
        close: () => new Promise((resolve) => server.close(resolve)),
    };
}

export function removeFolder(folder) {
    rmSync(folder, { recursive: true, force: true });
}
