// Stored texts that are not UTF-8 (written by another tool, an import, a damaged file) show as a browser decodes them,
// U+FFFD in place of each ill-formed part, in the job list and the job's form, in Chromium over the test host's HTTP
// channel and in WebKitGTK through the window's own channels; the searches after them show what they match. And a batch
// the window's page fails on is followed by the whole tree, so the page goes on showing what the program has.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { browserFixture, jobsDb, launchBrowser, noIcons, startHost } from '../support/test_host.mjs';
import { startWebKit, windowPage } from '../support/webkit_page.mjs';

const app = browserFixture();
let folder;

const bytes = (...parts) => Buffer.concat(parts.map((part) => Buffer.from(part)));
const cases = [
    { id: 'ff', title: 'Alpha', stored: bytes('Bad ', [0xff, 0xfe], ' bytes'), shown: 'Bad \uFFFD\uFFFD bytes' },
    { id: 'surrogate', title: 'Bravo', stored: bytes('Acme ', [0xed, 0xa0, 0x80]), shown: 'Acme \uFFFD\uFFFD\uFFFD' },
    { id: 'overlong', title: 'Charlie', stored: bytes('Slash ', [0xc0, 0xaf], '!'), shown: 'Slash \uFFFD\uFFFD!' },
    { id: 'cut', title: 'Delta', stored: bytes('Euro ', [0xe2, 0x82]), shown: 'Euro \uFFFD' },
    { id: 'separators', title: 'Echo', stored: bytes('Line\u2028Para\u2029end'), shown: 'Line\u2028Para\u2029end' },
];
const plain = { id: 'plain', title: 'Foxtrot', shown: 'Plain Co' };

before(async () => {
    const rows = cases.map(
        (c) =>
            `('${c.id}', 'test-user', CAST(X'${c.stored.toString('hex')}' AS TEXT), '${c.title} Engineer', '', '2025-01-02')`,
    );
    rows.push(`('${plain.id}', 'test-user', '${plain.shown}', '${plain.title} Engineer', '', '2025-01-02')`);
    folder = await app.folderWith(
        jobsDb,
        `INSERT INTO job_application (job_id, user_id, company, title, job_link, application_date) VALUES ${rows.join(', ')};`,
    );
});

// What the test reads and does in the page, the same in both engines.
const probe = `window.probe ??= {
    listShown: () => Boolean(document.querySelector('input[placeholder="Start typing to search ..."]')),
    search(text) {
        const box = document.querySelector('input[placeholder="Start typing to search ..."]');
        box.value = text;
        box.dispatchEvent(new Event('input', { bubbles: true }));
    },
    // Each row as its job id and company.
    rows: () => [...document.querySelectorAll('tbody tr')].filter((row) => row.querySelector('a.btn')).map((row) =>
        [row.querySelector('a.btn').getAttribute('href').split('/').pop(), row.cells[1].textContent]),
    edit: () => document.querySelector('tbody a.btn').click(),
    company() {
        const path = '(//form[@id="JobApplicationForm"]//label[text()="Company"]/following-sibling::*/descendant-or-self::input)[1]';
        const input = document.evaluate(path, document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;
        return input ? input.value : null;
    },
    toList: () => [...document.querySelectorAll('#submenu-jobs a')].find((a) => a.textContent === 'Job List').click(),
}; null`;

const engines = [
    {
        name: 'Chromium over the HTTP channel',
        async open() {
            const host = await startHost({ args: ['/usr/job/application_list'], localAppData: folder, env: noIcons });
            const browser = await launchBrowser();
            const page = await browser.newPage();
            await page.goto(host.url);
            return {
                evaluate: (expression) => page.evaluate(expression),
                async close() {
                    await browser.close();
                    await host.stop();
                },
            };
        },
    },
    {
        name: "WebKitGTK through the window's own channels",
        async open() {
            const webkit = await startWebKit();
            const page = await webkit.open(windowPage, { folder, path: '/usr/job/application_list' });
            return {
                evaluate: page.evaluate,
                async close() {
                    await page.close();
                    await webkit.close();
                },
            };
        },
    },
];

const closing = [];
after(async () => {
    for (const close of closing) await close();
});

// Waits up to 20 s (a loaded machine) for `expression` to give `expected`; the last value read otherwise.
async function becomes(page, expression, expected) {
    let value;
    for (const deadline = Date.now() + 20000; Date.now() < deadline; await new Promise((r) => setTimeout(r, 50))) {
        value = await page.evaluate(expression);
        if (JSON.stringify(value) === JSON.stringify(expected)) break;
    }
    return value;
}

// The job list in `engine`, with the probe in it, after a search that lists every stored job.
async function openListingAll(engine) {
    const page = await engine.open();
    closing.push(() => page.close());
    assert.ok(await becomes(page, `Boolean(document.querySelector('#main-content input'))`, true), 'the list');
    await page.evaluate(probe);
    await page.evaluate(`probe.search('Engineer')`);
    const all = [...cases, plain].map((c) => [c.id, c.shown]).sort();
    assert.deepEqual(await becomes(page, 'probe.rows().sort()', all), all);
    return page;
}

for (const engine of engines) {
    test(`stored texts that are not UTF-8 show with U+FFFD, and the pages go on, in ${engine.name}`, async () => {
        // One search that lists them all, then each alone, then a plain one: every batch after them applies.
        const page = await openListingAll(engine);
        for (const c of [...cases, plain]) {
            await page.evaluate(`probe.search('${c.title}')`);
            assert.deepEqual(await becomes(page, 'probe.rows()', [[c.id, c.shown]]), [[c.id, c.shown]], c.id);
        }

        // Each job's form shows its company as the list does.
        for (const c of cases) {
            await page.evaluate(`probe.search('${c.title}')`);
            assert.deepEqual(await becomes(page, 'probe.rows()', [[c.id, c.shown]]), [[c.id, c.shown]], c.id);
            await page.evaluate('probe.edit()');
            assert.equal(await becomes(page, 'probe.company()', c.shown), c.shown, `the form of ${c.id}`);
            await page.evaluate('probe.toList()');
            assert.ok(await becomes(page, 'probe.listShown()', true), `back to the list from ${c.id}`);
        }
    });
}

test("a batch the window's page fails on is followed by the whole tree", async () => {
    const page = await openListingAll(engines[1]);

    // The next batch changes texts: the first change throws, once, and the batch stops there.
    await page.evaluate(`(() => {
        const data = Object.getOwnPropertyDescriptor(CharacterData.prototype, 'data');
        Object.defineProperty(CharacterData.prototype, 'data', { configurable: true, get: data.get, set() {
            Object.defineProperty(CharacterData.prototype, 'data', data);
            throw new Error('the page failed on a batch');
        } });
    })()`);
    await page.evaluate(`probe.search('${plain.title}')`);
    assert.deepEqual(await becomes(page, 'probe.rows()', [[plain.id, plain.shown]]), [[plain.id, plain.shown]]);
    await page.evaluate(`probe.search('${cases[0].title}')`);
    assert.deepEqual(await becomes(page, 'probe.rows()', [[cases[0].id, cases[0].shown]]), [
        [cases[0].id, cases[0].shown],
    ]);
});
