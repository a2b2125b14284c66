// What the shell's browser tests share: the test host with a temporary LOCALAPPDATA, a loopback server for site
// icons and the user's picture, and Chromium that resolves no name but 127.0.0.1.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { chromium } from 'playwright-core';

const buildDir = process.env.QM_BUILD_DIR ?? 'build/sanitize';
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
    const child = spawn(hostBinary, args, {
        env: { ...process.env, LOCALAPPDATA: localAppData, ...env },
        stdio: ['ignore', 'pipe', 'pipe'],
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
        stderr: () => stderr,
        stop: () =>
            new Promise((resolve) => {
                if (child.exitCode !== null) return resolve();
                child.once('exit', resolve);
                child.kill('SIGTERM');
            }),
    };
}

// A loopback server: `routes` maps a path (query included) to [status, body]; every request is counted.
export async function startServer(routes) {
    const hits = new Map();
    const server = createServer((request, response) => {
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
