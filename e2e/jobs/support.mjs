// What the job pages' browser tests share: the app's test host on a job page, with its job-search database
// read and seeded through the sqlite3 shell.
import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { appFolderName, startHost } from '../shell/support.mjs';

const run = promisify(execFile);

export function jobsDatabase(folder) {
    // The file is named by the digest of the database name followed by ".db".
    return join(folder, appFolderName, 'db', createHash('sha3-512').update('qm_JobApplication.db').digest('base64url'));
}

// Runs SQL on the job-search database; the rows as objects.
export async function sql(folder, statements) {
    const { stdout } = await run('sqlite3', ['-json', '-cmd', '.timeout 5000', jobsDatabase(folder), statements]);
    return stdout.trim() ? JSON.parse(stdout) : [];
}

// The host showing `path` in a new page of `browser`.
export async function openAt(browser, folder, path) {
    const host = await startHost({ args: [path], localAppData: folder, env: { QM_TEST_ICON_ORIGIN: 'http://127.0.0.1:9' } });
    const page = await browser.newPage();
    page.setDefaultTimeout(10000);
    await page.goto(host.url);
    await page.waitForSelector('#main-content > div');
    return {
        host,
        page,
        close: async () => {
            await page.close();
            await host.stop();
        },
    };
}

// Creates the job-search database as the program does (the add form's contact pickers open it at once), so the
// tests can seed it before the page under test opens.
export async function createJobsDatabase(browser, folder) {
    const opened = await openAt(browser, folder, '/usr/job/job_application');
    try {
        for (let i = 0; i < 100 && !existsSync(jobsDatabase(folder)); i++) await new Promise((r) => setTimeout(r, 50));
        await sql(folder, 'SELECT 1 FROM job_application LIMIT 1;');
    } finally {
        await opened.close();
    }
}
