// Runs the sign-in probe (the program's sign-in with a scripted login window) in a home folder of its own, and
// plays the user in headless Chromium whenever it opens a login window.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import readline from 'node:readline';

const buildDir = process.env.QM_BUILD_DIR ?? path.resolve('build/sanitize');
export const probePath = path.join(buildDir, 'libs/qm_oauth_login/qm_oauth_login_probe');

/** A loopback port that nothing listens on right now. */
export async function freePort() {
    const server = net.createServer();
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const { port } = server.address();
    await new Promise((resolve) => server.close(resolve));
    return port;
}

/** A home of its own: no Secret Service answers there, so the store keeps its protected files in it. */
export function makeHome() {
    const root = mkdtempSync(path.join(tmpdir(), 'signin-home-'));
    const env = {
        ...process.env,
        HOME: root,
        LOCALAPPDATA: path.join(root, 'local'),
        XDG_DATA_HOME: path.join(root, 'data'),
        XDG_CONFIG_HOME: path.join(root, 'config'),
        XDG_CACHE_HOME: path.join(root, 'cache'),
        DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/bus',
    };
    delete env.DISPLAY;
    return { root, env, remove: () => rmSync(root, { recursive: true, force: true }) };
}

/** Writes the provider settings and the keys settings; returns their paths. */
export function writeSettings(
    home,
    { provider, clientId, clientSecret, ports, redirectPath, tokenKey = 'token-key-of-the-tests' },
) {
    const lines = [
        'prod:',
        `  redirect_port: "${ports.join(',')}"`,
        `  domain: "127.0.0.1:${provider.port}"`,
        `  metadata_endpoint: "${provider.metadataEndpoint}"`,
        `  client_id: "${clientId}"`,
        '  scope: "openid email profile"',
    ];
    if (clientSecret !== undefined) lines.push(`  client_secret: "${clientSecret}"`);
    if (redirectPath) lines.push(`  redirect_path: "${redirectPath}"`);
    const settings = path.join(home.root, 'oauth.yaml');
    const keys = path.join(home.root, 'keys.yaml');
    writeFileSync(settings, `${lines.join('\n')}\n`, { mode: 0o600 });
    writeFileSync(keys, tokenKey === null ? 'prod: {}\n' : `prod:\n  oauthtoken: "${tokenKey}"\n`, { mode: 0o600 });
    return { settings, keys };
}

function collect(child) {
    const lines = [];
    const stderr = [];
    child.stderr.on('data', (chunk) => stderr.push(chunk));
    const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
    return { lines, stderr: () => Buffer.concat(stderr).toString(), exited };
}

/**
 * Runs the probe with `args`. `onOpen(url, child)` plays each login window; it may return 'close' to have the
 * user close the window. Resolves to { code, result, opens, stderr }.
 */
export async function runProbe(home, args, { onOpen, timeoutMs = 120000 } = {}) {
    const child = spawn(probePath, args, { env: home.env, stdio: ['pipe', 'pipe', 'pipe'] });
    const { stderr, exited } = collect(child);
    const opens = [];
    let result;
    const timer = setTimeout(() => child.kill('SIGKILL'), timeoutMs);
    const handling = [];
    for await (const line of readline.createInterface({ input: child.stdout })) {
        const message = JSON.parse(line);
        if (message.open !== undefined) {
            opens.push(message);
            handling.push(
                (async () => {
                    const answer = await onOpen(message.open, child);
                    if (answer === 'close') child.stdin.write('close\n');
                })(),
            );
        } else {
            result = message;
        }
    }
    const { code, signal } = await exited;
    clearTimeout(timer);
    await Promise.allSettled(handling);
    child.stdin.destroy();
    return { code, signal, result, opens, stderr: stderr() };
}

/**
 * The user in the login window: opens the page, signs in as `login` (or cancels, or denies the consent), and stops
 * once the browser reached the redirect address or a page without anything to click. Resolves to the last page's
 * text.
 */
export async function playUser(context, url, { login = 'alice', decline = false, deny = false } = {}) {
    const page = await context.newPage();
    try {
        await page.goto(url);
        for (let step = 0; step < 6; step += 1) {
            await page.waitForLoadState('load');
            if (await page.locator('#login').count()) {
                if (decline) {
                    await Promise.all([page.waitForNavigation(), page.click('#decline')]);
                    continue;
                }
                await page.fill('#login', login);
                await Promise.all([page.waitForNavigation(), page.click('#sign-in')]);
            } else if (await page.locator('#allow').count()) {
                await Promise.all([page.waitForNavigation(), page.click(deny ? '#deny' : '#allow')]);
            } else {
                break;
            }
        }
        return await page.locator('body').innerText();
    } finally {
        await page.close();
    }
}
