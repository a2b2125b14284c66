// What the profile pages' browser tests share beyond the test host: the toast, and the submit the browser's own
// checks hold back.
import assert from 'node:assert/strict';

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
