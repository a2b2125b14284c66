// What the interview pages' browser tests share: a per-user folder whose job-search database the program made
// and the test filled, and the test host opened at a path in Chromium.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { appFolderName, startHost, temporaryFolder } from '../shell/support.mjs';

export { launchBrowser, removeFolder } from '../shell/support.mjs';

export const user = 'test-user';
const noIcons = { QM_TEST_ICON_ORIGIN: 'http://127.0.0.1:9' };

export function databaseFile(folder) {
    const name = createHash('sha3-512').update('qm_JobApplication.db').digest('base64url');
    return join(folder, appFolderName, 'db', name);
}

// Runs SQL on the job-search database with the sqlite3 shell; its output, one row a line, columns split by "|".
export function sql(folder, statements) {
    return execFileSync('sqlite3', ['-cmd', 'PRAGMA foreign_keys=ON', databaseFile(folder), statements], {
        stdio: ['ignore', 'pipe', 'pipe'],
    })
        .toString()
        .trim();
}

// A new per-user folder whose database the program created (the page of an unknown job opens it), then `seed`.
export async function seededFolder(browser, seed) {
    const folder = temporaryFolder();
    const host = await startHost({ args: ['/usr/job/interview/none'], localAppData: folder, env: noIcons });
    const page = await browser.newPage();
    try {
        await page.goto(host.url);
        const deadline = Date.now() + 20000;
        for (;;) {
            if (existsSync(databaseFile(folder))) {
                try {
                    if (sql(folder, 'SELECT count(*) FROM db_version_ctrl WHERE current_version > 0;') === '1') break;
                } catch {
                    // still being made
                }
            }
            if (Date.now() > deadline) throw new Error(`no database: ${host.stderr()}`);
            await page.waitForTimeout(100);
        }
    } finally {
        await page.close();
        await host.stop();
    }
    if (seed) sql(folder, seed);
    return folder;
}

export async function openAt(browser, folder, path) {
    const host = await startHost({ args: [path], localAppData: folder, env: noIcons });
    const page = await browser.newPage();
    await page.goto(host.url);
    await page.waitForSelector('#main-content');
    return {
        host,
        page,
        close: async () => {
            await page.close();
            await host.stop();
        },
    };
}
