// What the profile pages' browser tests share beyond the test host: the toast, and the submit the browser's own
// checks hold back.
import assert from 'node:assert/strict';

// Waits for the toast of `kind` ('success' or 'danger') to say `text`, and checks it: a toast of that kind may still
// show what an earlier action said, as a quick save's toast changes in place without a working toast between.
export async function expectToast(page, kind, text) {
    const body = page.locator(`[role=alert].text-bg-${kind} .toast-body`);
    await body
        .filter({ hasText: text })
        .waitFor()
        .catch(() => {});
    assert.equal(await body.textContent(), text);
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
