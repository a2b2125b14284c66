// The toast widget: each kind's look, nothing for "N" or unknown letters, the close button, and a key press that
// makes the page close it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { browserFixture } from '../support/test_host.mjs';

const app = browserFixture();

test('each kind shows its toast, and a key press closes it', async () => {
    const { page, close } = await app.openAt(app.folder(), '--toast', { ready: '#toast-page' });
    const cases = [
        ['S', 'toast align-items-center text-bg-success border-0 show', 'Saved <b>5</b>'],
        ['E', 'toast align-items-center text-bg-danger border-0 show', 'Error saving. Error: x'],
        ['C', 'toast align-items-center text-bg-warning border-0 show', 'Careful'],
        ['I', 'toast align-items-center text-bg-info border-0 show', 'For your information'],
        [
            'W',
            'toast align-items-center text-bg-primary  border-0 show',
            'Please wait while your request is processed...',
        ],
    ];
    for (const [kind, toastClass, text] of cases) {
        await page.click(`#show-${kind}`);
        const toast = page.locator('[role=alert]');
        await toast.waitFor();
        assert.equal(await toast.getAttribute('class'), toastClass, kind);
        assert.equal(await toast.getAttribute('aria-live'), 'assertive');
        assert.equal(await toast.getAttribute('style'), 'min-width: 250px;');
        assert.equal(await page.textContent('.toast-body'), text, kind);
        assert.equal(await page.locator('.spinner-border').count(), kind === 'W' ? 1 : 0, kind);
        assert.equal(await page.locator('button.btn-close[aria-label=Close]').count(), 1);
        await page.focus('#toast-page');
        await page.keyboard.press('Escape');
        await toast.waitFor({ state: 'detached' });
    }

    await page.click('#show-E');
    await page.click('button.btn-close');
    await page.locator('[role=alert]').waitFor({ state: 'detached' });

    for (const [kind, letter] of [
        ['N', 'N'],
        ['lower', 's'],
    ]) {
        await page.click(`#show-${kind}`);
        // The batch of this click has come: a toast it rendered would be in the page now.
        await page.waitForFunction((wanted) => document.querySelector('#toast-kind').textContent === wanted, letter);
        assert.equal(await page.locator('[role=alert]').count(), 0, kind);
    }
    await close();
});
