// The fields the forms ask the focus for (`autofocus`) take it when their page is built into the running window,
// as when a document loads with them: a form opened from the side menu of another page, or a card added to a page,
// takes the letters typed at once. In the program's own window (WebKitGTK), with the display's pointer and
// keyboard.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { browserFixture, profileDb, user } from '../support/test_host.mjs';
import { startWebKit, windowPage } from '../support/webkit_page.mjs';

const app = browserFixture();
let engine;
before(async () => (engine = await startWebKit()));
after(() => engine?.close());

// What the test reads in the page.
const probe = `window.probe ??= {
    // The middle of the first element of \`selector\`'s that reads \`text\` (any, for null), or null.
    centre(selector, text) {
        const element = [...document.querySelectorAll(selector)].find((e) => text === null || e.textContent === text);
        const box = element?.getBoundingClientRect();
        return box && box.width > 0 ? [box.left + box.width / 2, box.top + box.height / 2] : null;
    },
    // The control beside the last label that reads \`caption\` in the page's content, or null.
    field: (caption) =>
        [...document.querySelectorAll('#main-content label')]
            .filter((label) => label.textContent === caption)
            .at(-1)
            ?.parentElement.querySelector('input, textarea') ?? null,
    value: (caption) => probe.field(caption)?.value ?? null,
}; null`;

// Waits until `expression` holds in the page.
async function until(page, expression, what, ms = 30000) {
    for (const deadline = Date.now() + ms; !(await page.evaluate(expression)); ) {
        assert.ok(Date.now() < deadline, `${what} within ${ms} ms`);
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}

// Where the element of `selector`'s that reads `text` (any, for null) is, once it shows.
async function pointAt(page, selector, text, what) {
    const centre = `probe.centre(${JSON.stringify(selector)}, ${JSON.stringify(text)})`;
    await until(page, `${centre} !== null`, what);
    return page.evaluate(centre);
}

// Opens an item of the side menu's Jobs submenu, as a person does: over Jobs, then a click on the item.
async function openFromJobsMenu(page, item) {
    await page.hover(...(await pointAt(page, '[data-menu=jobs]', null, 'the Jobs menu')));
    await page.click(...(await pointAt(page, '#submenu-jobs a', item, `the item ${item}`)));
}

// Clicks the button that reads `text`.
async function press(page, text) {
    await page.click(...(await pointAt(page, 'button', text, text)));
}

// Opens the program's page at `path` on `folder` in a window, and runs `steps` one after the other in it: each opens
// a page or adds a card (`open`), waits until `shown` holds in the page, and types at once; the letters must land in
// the field that reads `field` (the last, where there are more).
async function typeAtOnce(t, folder, path, steps) {
    const page = await engine.open(windowPage, { folder, path });
    t.after(() => page.close());
    await until(page, `Boolean(document.querySelector('#main-content'))`, 'the page');
    await page.evaluate(probe);
    for (const [index, { what, open, shown, field }] of steps.entries())
        await t.test(`${field}, after ${what}`, async () => {
            await open(page);
            await until(page, `${shown} && probe.field(${JSON.stringify(field)}) !== null`, what);
            const typed = `Typed ${index}`;
            await page.type(typed);
            const value = `probe.value(${JSON.stringify(field)})`;
            await until(page, `${value} === ${JSON.stringify(typed)}`, `the letters in ${field}`, 5000).catch(() => {});
            assert.equal(await page.evaluate(value), typed);
        });
}

// A menu item, and the title of the page it opens.
const fromMenu = (item, title, field) => ({
    what: `${item} from the side menu`,
    open: (page) => openFromJobsMenu(page, item),
    shown: `document.querySelector('#header-title')?.textContent === ${JSON.stringify(title)}`,
    field,
});

// A browser focuses the first such field of a document only: the forms after it are the ones that show the fault.
test('forms opened one after another from the side menu take the letters typed at once', (t) =>
    typeAtOnce(t, app.folder(), '/usr/job/application_list', [
        fromMenu('Add Job', '📥 Add Job', 'Company'),
        fromMenu('Add Contact', '📇 Add Contact', 'Name'),
        fromMenu('Add Job', '📥 Add Job', 'Company'),
        fromMenu('Add Contact', '📇 Add Contact', 'Name'),
    ]));

// The stored card's field is the document's first; the card added after it is the one that shows the fault.
test('a card added to the experience page takes the letters typed at once', async (t) => {
    const folder = app.folder();
    await app.createDatabase(profileDb, folder);
    profileDb.sql(
        folder,
        `INSERT INTO job_history (job_id, user_id, job_title, company, city, state, ini_date)
         VALUES ('stored', '${user}', 'Engineer', 'Initech', 'Austin', 'TX', '2020-01');`,
    );
    await typeAtOnce(t, folder, '/usr/profile/job_experience', [
        {
            what: 'Add Work Experience',
            open: (page) => press(page, '➕ Add Work Experience'),
            shown: `document.querySelectorAll('.job-card').length === 2`,
            field: 'Job Title',
        },
    ]);
});
