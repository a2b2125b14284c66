// The list pages' and the job form's figures in Chromium against the test host on the seeded database in
// LOCALAPPDATA (10,000 applications; this script adds a contact and an interview for each). For each of jobs,
// contacts and interviews: *.search_keystroke_chromium_ms, a keystroke in the search box that narrows 1,100
// matches ("qz") to 1,000 ("qzr"), from the input event to the frame after the rows shown all match;
// *.all_rows_keystroke_chromium_ms, from an empty list a letter that matches all 10,000, to the frame after the
// first screen of rows. Then jobs.save_e2e_ms, a click on "Save Job" to the success toast. Each is the median of
// its runs.
import { launchBrowser, startHost } from '../../e2e/shell/support.mjs';
import { sql } from '../../e2e/jobs/support.mjs';

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The contacts and interviews carry the applications' company names, so the same searches find as many of them.
await sql(
    process.env.LOCALAPPDATA,
    `INSERT INTO contact (contact_id, user_id, contact_name, contact_company)
       SELECT 'contact-' || job_id, user_id, 'Person ' || job_id, company FROM job_application;
     INSERT INTO interview (interview_id, user_id, job_id, stage, location, interview_date)
       SELECT 'interview-' || job_id, user_id, job_id, 'screening', '', '2025-02-01' FROM job_application;`,
);

const hostAt = (path) =>
    startHost({ args: [path], localAppData: process.env.LOCALAPPDATA, env: { QM_TEST_ICON_ORIGIN: 'http://127.0.0.1:9' } });

// The page's keystrokes, timed in the page: "qz" then "qzr", and "no match" then `all`, a letter every row has.
function keystrokes(all) {
    const box = document.querySelector('input[placeholder="Start typing to search ..."]');
    const rows = () => [...document.querySelectorAll('tbody tr')].filter((tr) => tr.cells.length);
    // The rows and spacers in the document: a keystroke that changes the list changes this.
    const shape = () => [...document.querySelectorAll('tbody tr')].map((tr) => tr.cells.length ? tr.textContent : tr.style.height).join('|');
    const type = (text, done) =>
        new Promise((resolve, reject) => {
            const before = shape();
            // A keystroke whose rows never show fails the figure rather than holding the bench.
            const late = setTimeout(() => reject(new Error(`no matching rows 10 s after typing "${text}"`)), 10000);
            const start = performance.now();
            const check = () => {
                if (shape() === before || !done(rows())) return;
                document.removeEventListener('ui-batch', check);
                clearTimeout(late);
                requestAnimationFrame(() => resolve(performance.now() - start));
            };
            document.addEventListener('ui-batch', check);
            box.value = text;
            box.dispatchEvent(new Event('input', { bubbles: true }));
        });
    const allMatch = (text) => (shown) => shown.length > 0 && shown.every((tr) => tr.textContent.toLowerCase().includes(text));
    return (async () => {
        const search = [];
        const allRows = [];
        for (let i = 0; i < 8; i++) {
            await type('qz', allMatch('qz'));
            const time = await type('qzr', allMatch('qzr'));
            if (i > 0) search.push(time);
        }
        for (let i = 0; i < 6; i++) {
            await type('no such row', (shown) => shown.length === 0);
            const time = await type(all, (shown) => shown.length > 0);
            if (i > 0) allRows.push(time);
        }
        return { search, allRows };
    })();
}

// A page of a new host at `path`, in a window of a common size.
async function openAt(browser, path) {
    const host = await hostAt(path);
    const page = await browser.newPage();
    await page.setViewportSize({ width: 1280, height: 720 });
    await page.goto(host.url);
    await page.waitForSelector('input[placeholder="Start typing to search ..."]');
    return { host, page };
}

const browser = await launchBrowser();
let host;
try {
    // Every contact's name and every application's title ("Engineer n") has an "e".
    for (const [name, path] of [
        ['jobs', '/usr/job/application_list'],
        ['contacts', '/usr/contact_list'],
        ['interviews', '/usr/job/interview_list'],
    ]) {
        const list = await openAt(browser, path);
        const { search, allRows } = await list.page.evaluate(keystrokes, 'e');
        console.log(`${name}.search_keystroke_chromium_ms ${median(search).toFixed(1)} ms`);
        console.log(`${name}.all_rows_keystroke_chromium_ms ${median(allRows).toFixed(1)} ms`);
        await list.page.close();
        await list.host.stop();
    }
    const opened = await openAt(browser, '/usr/job/application_list');
    host = opened.host;
    const page = opened.page;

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
    await host?.stop();
}

await import('./list_memory.mjs');
