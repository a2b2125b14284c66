// What the profile pages' browser tests share: the shell's test host on a temporary LOCALAPPDATA, the profile
// database read and written with the sqlite3 shell, and the toast.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { join } from 'node:path';
import { appFolderName, startHost } from '../shell/support.mjs';

export { launchBrowser, removeFolder, temporaryFolder } from '../shell/support.mjs';

// The signed-in user of the test host.
export const user = 'test-user';

// The profile database file, named as the program names it: the digest of "qm_user_data.db".
export function profileDb(folder) {
    const digest = createHash('sha3-512').update('qm_user_data.db').digest('base64url');
    return join(folder, appFolderName, 'db', digest);
}

export function sql(folder, statement) {
    const out = execFileSync('sqlite3', ['-json', profileDb(folder), statement], { encoding: 'utf8' });
    return out.trim() === '' ? [] : JSON.parse(out);
}

// Starts the host at `path` on `folder` and opens its page once `ready` shows (the profile pages' forms show
// once the profile database is open).
export async function openPage(browser, folder, path, ready = '#main-content form') {
    const host = await startHost({ args: [path], localAppData: folder, env: { QM_TEST_ICON_ORIGIN: 'http://127.0.0.1:9' } });
    const page = await browser.newPage();
    await page.goto(host.url);
    await page.waitForSelector(ready);
    return {
        host,
        page,
        close: async () => {
            await page.close();
            await host.stop();
        },
    };
}

// Runs `body` with the page at `path`, then closes it; a first visit creates the database.
export async function withPage(browser, folder, path, body, ready) {
    const opened = await openPage(browser, folder, path, ready);
    try {
        return await body(opened.page, opened);
    } finally {
        await opened.close();
    }
}

// Waits for the toast of `kind` ('success' or 'danger') and checks its text.
export async function expectToast(page, kind, text) {
    const toast = page.locator(`[role=alert].text-bg-${kind}`);
    await toast.waitFor();
    assert.equal(await toast.locator('.toast-body').textContent(), text);
}

// Closes a shown toast the way the user does: a key press inside the form.
export async function dismissToast(page, inside) {
    await page.focus(inside);
    await page.keyboard.press('Shift');
    await page.locator('[role=alert]').waitFor({ state: 'detached' });
}

// A button of a form that the browser's validation holds back: the form is invalid, and the page hears nothing.
export async function expectBlocked(page, formSelector, button) {
    assert.equal(await page.$eval(formSelector, (form) => form.checkValidity()), false);
    await page.click(button);
    await page.waitForTimeout(300);
    assert.equal(await page.locator('[role=alert]').count(), 0);
}
