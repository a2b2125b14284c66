// The browser tests' and page benchmarks' one way to Chromium and to the programs they drive: Chromium that resolves
// no name but 127.0.0.1, a program of the build started until it prints its page address, and the app's test host on
// a temporary LOCALAPPDATA inside a private D-Bus session with a keyring of its own (never the user's, whose stored
// sign-in a logout would delete), a page opened at a path, the program's databases read and written with the sqlite3
// shell, and the fixture that gives a test file one browser and cleans up after it.
import { execFileSync, spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { after } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const buildDir = process.env.QM_BUILD_DIR ?? 'build/sanitize';
const secretService = fileURLToPath(new URL('../../scripts/with_secret_service.sh', import.meta.url));
const hostBinary = join(buildDir, 'shell_test_host', 'shell_test_host');
// The per-user folder is named after the folder that holds the program file.
export const appFolderName = 'shell_test_host';
// The signed-in user of the test host.
export const user = 'test-user';
// Site icons are asked of a closed loopback port unless a test serves them.
export const noIcons = { QM_TEST_ICON_ORIGIN: 'http://127.0.0.1:9' };

// Debian's Chromium, headless, resolving no name but 127.0.0.1 and starting none of its own connections.
// `scrollbars`: pages show their scroll bars, which headless Chromium hides unless asked.
export async function launchBrowser({ scrollbars = false } = {}) {
    return chromium.launch({
        executablePath: '/usr/bin/chromium',
        args: [
            '--no-sandbox',
            '--disable-gpu',
            '--disable-quic',
            '--no-first-run',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
            '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
        ],
        ...(scrollbars ? { ignoreDefaultArgs: ['--hide-scrollbars'] } : {}),
    });
}

// Starts `command` with `args`; resolves once it printed its page address, with a stop function. A `detached`
// program gets a process group of its own, which `stop` ends whole.
export async function startProgram(command, args = [], { env = process.env, detached = false } = {}) {
    const child = spawn(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'], detached });
    let stderr = '';
    child.stderr.on('data', (chunk) => (stderr += chunk));
    const url = await new Promise((resolve, reject) => {
        const lines = createInterface({ input: child.stdout });
        lines.once('line', resolve);
        child.once('exit', (code) => reject(new Error(`${command} exited ${code}: ${stderr}`)));
    });
    return {
        url,
        stderr: () => stderr,
        stop: () =>
            new Promise((resolve) => {
                if (child.exitCode !== null) return resolve();
                child.once('exit', resolve);
                if (detached) process.kill(-child.pid, 'SIGTERM');
                else child.kill('SIGTERM');
            }),
    };
}

// A program of the build folder, `path` below it, started as `startProgram` does.
export function startBuiltProgram(path, args = []) {
    return startProgram(join(buildDir, path), args);
}

function temporaryFolder() {
    return mkdtempSync(join(tmpdir(), 'shell_e2e_'));
}

function removeFolder(folder) {
    rmSync(folder, { recursive: true, force: true });
}

// Starts the host; resolves with its page address and a stop function. `args` is the initial path or --toast.
// A process group of its own: the session's bus and keyring end with the host.
export function startHost({ args = [], localAppData, env = {} }) {
    return startProgram(secretService, [hostBinary, ...args], {
        env: { ...process.env, LOCALAPPDATA: localAppData, ...env },
        detached: true,
    });
}

// The host started at `path` (or --toast) on `folder`, shown in a new page of `browser` once `ready` is there.
// `env` adds to or overrides the host's environment.
export async function openAt(browser, folder, path, { ready = '#main-content', env = {} } = {}) {
    const page = await browser.newPage();
    const host = await startHost({ args: [path], localAppData: folder, env: { ...noIcons, ...env } });
    const close = async () => {
        await page.close();
        await host.stop();
    };
    try {
        await page.goto(host.url);
        await page.waitForSelector(ready);
    } catch (error) {
        await close();
        throw error;
    }
    return { host, page, close };
}

// A database of the program in a per-user folder; `openedBy` is a page that opens it.
function database(name, openedBy) {
    // The file is named by the digest of the database name followed by ".db".
    const file = (folder) =>
        join(folder, appFolderName, 'db', createHash('sha3-512').update(`${name}.db`).digest('base64url'));

    // Runs SQL with the sqlite3 shell, with the foreign keys on as the program has them; the rows as objects.
    function sql(folder, statements) {
        const out = execFileSync(
            'sqlite3',
            ['-json', '-cmd', '.timeout 5000', '-cmd', 'PRAGMA foreign_keys=ON', file(folder), statements],
            { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] },
        );
        return out.trim() === '' ? [] : JSON.parse(out);
    }

    // Has the program create the database in `folder`, as its first visit does, so a test can fill it before the
    // page under test opens.
    async function create(browser, folder) {
        const { host, close } = await openAt(browser, folder, openedBy, { ready: 'body' });
        try {
            // The version is recorded in the transaction that makes the tables.
            for (const deadline = Date.now() + 20000; ; await new Promise((r) => setTimeout(r, 100))) {
                if (existsSync(file(folder))) {
                    try {
                        if (sql(folder, 'SELECT current_version FROM db_version_ctrl;')[0]?.current_version > 0) return;
                    } catch {
                        // still being made
                    }
                }
                if (Date.now() > deadline) throw new Error(`no database ${name}: ${host.stderr()}`);
            }
        } finally {
            await close();
        }
    }

    return { file, sql, create };
}

export const jobsDb = database('qm_JobApplication', '/usr/job/job_application');
export const profileDb = database('qm_user_data', '/usr/profile/contacts_info');

// One browser for the test file, launched when first needed (node runs a file's `before` hooks side by side, so a
// hook of the fixture could not be sure to come first) and closed after the file's tests, together with the pages
// still open and the folders made through the fixture. `ready` is what the file's pages show once they can be used.
export function browserFixture({ ready } = {}) {
    let launched;
    const browser = () => (launched ??= launchBrowser());
    const folders = [];
    const stillOpen = new Set();
    after(async () => {
        for (const close of [...stillOpen]) await close();
        if (launched) await (await launched).close();
        folders.forEach(removeFolder);
    });
    const fixture = {
        folder() {
            const folder = temporaryFolder();
            folders.push(folder);
            return folder;
        },
        // Has the program make the database `db` in `folder`, as a first visit does.
        createDatabase: async (db, folder) => db.create(await browser(), folder),
        // A new folder whose database `db` the program made, then filled with `seed`.
        async folderWith(db, seed) {
            const folder = fixture.folder();
            await fixture.createDatabase(db, folder);
            if (seed) db.sql(folder, seed);
            return folder;
        },
        async openAt(folder, path, options) {
            const opened = await openAt(await browser(), folder, path, { ready, ...options });
            const close = async () => {
                if (stillOpen.delete(close)) await opened.close();
            };
            stillOpen.add(close);
            return { ...opened, close };
        },
        // Runs `body` with the page at `path`, then closes it.
        async withPage(folder, path, body, options) {
            const opened = await fixture.openAt(folder, path, options);
            try {
                return await body(opened.page, opened);
            } finally {
                await opened.close();
            }
        },
    };
    return fixture;
}
