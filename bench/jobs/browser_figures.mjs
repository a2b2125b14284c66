// The job pages' figures in Chromium against the test host on the seeded database in LOCALAPPDATA:
// jobs.search_keystroke_e2e_ms, a keystroke in the list's search box that narrows 1,100 matches to 1,000, from the
// input event to the frame after the rows are patched; jobs.save_e2e_ms, a click on "Save Job" to the success toast.
// Each is the median of its runs.
import { launchBrowser, startHost } from '../../e2e/shell/support.mjs';

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

const host = await startHost({
    args: ['/usr/job/application_list'],
    localAppData: process.env.LOCALAPPDATA,
    env: { QM_TEST_ICON_ORIGIN: 'http://127.0.0.1:9' },
});
const browser = await launchBrowser();
try {
    const page = await browser.newPage();
    await page.goto(host.url);
    await page.waitForSelector('input[placeholder="Start typing to search ..."]');

    const keystrokes = await page.evaluate(async () => {
        const box = document.querySelector('input[placeholder="Start typing to search ..."]');
        const rowCount = () => document.querySelectorAll('tbody tr').length;
        const type = (text, rows) =>
            new Promise((resolve) => {
                const start = performance.now();
                const check = () => {
                    if (rowCount() !== rows) return;
                    document.removeEventListener('ui-batch', check);
                    requestAnimationFrame(() => resolve(performance.now() - start));
                };
                document.addEventListener('ui-batch', check);
                box.value = text;
                box.dispatchEvent(new Event('input', { bubbles: true }));
            });
        const times = [];
        for (let i = 0; i < 8; i++) {
            await type('qz', 1100);
            const time = await type('qzr', 1000);
            if (i > 0) times.push(time);
        }
        return times;
    });
    console.log(`jobs.search_keystroke_e2e_ms ${median(keystrokes).toFixed(1)} ms`);

    await page.evaluate(() => [...document.querySelectorAll('a')].find((a) => a.textContent === 'Add Job').click());
    await page.waitForSelector('#JobApplicationForm');
    const saves = [];
    for (let i = 0; i < 8; i++) {
        const fields = page.locator('#JobApplicationForm input.form-control');
        for (const [at, text] of [
            [0, `Bench Company ${i}`],
            [1, 'Engineer'],
        ]) {
            await fields.nth(at).fill(text);
            await fields.nth(at).dispatchEvent('change');
        }
        await page.waitForFunction((t) => document.querySelector('#JobApplicationForm input').value === t, `Bench Company ${i}`);
        const time = await page.evaluate(
            () =>
                new Promise((resolve) => {
                    const start = performance.now();
                    const check = () => {
                        if (!/successfuly saved/.test(document.querySelector('.toast-container')?.textContent ?? '')) return;
                        document.removeEventListener('ui-batch', check);
                        resolve(performance.now() - start);
                    };
                    document.addEventListener('ui-batch', check);
                    [...document.querySelectorAll('button')].find((b) => b.textContent === 'Save Job').click();
                }),
        );
        if (i > 0) saves.push(time);
        // A key in the form closes the toast before the next round.
        await page.locator('#JobApplicationForm input').first().press('Shift');
        await page.waitForSelector('.toast-container', { state: 'detached' });
    }
    console.log(`jobs.save_e2e_ms ${median(saves).toFixed(1)} ms`);
} finally {
    await browser.close();
    await host.stop();
}
