// The job list in Chromium: the search loads the user's applications with their newest status, the column filters
// narrow what was loaded, and each row leads to its edit form.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';
import { browserFixture, jobsDb } from '../support/test_host.mjs';

const app = browserFixture({ ready: '#main-content > div' });
let folder;
before(async () => {
    folder = await app.folderWith(
        jobsDb,
        `INSERT INTO job_application (job_id, user_id, company, title, job_link, application_date, requested_salary) VALUES
           ('a', 'test-user', 'Acme Corp', 'Engineer', 'https://acme.example/1', '2025-01-02', 85000),
           ('b', 'test-user', 'acme labs', 'Analyst', 'https://labs.example/2', NULL, NULL),
           ('c', 'someone-else', 'Acme Corp', 'Engineer', 'https://acme.example/3', NULL, NULL),
           ('d', NULL, 'Zen', 'Acme Tester', '', NULL, 1234.5),
           ('e', 'test-user', 'Beta', 'Designer', 'https://beta.example/e', NULL, 12.5),
           ('f', 'test-user', 'Scripted', 'Engineer', 'javascript:window.linkRan=true', NULL, 100000);
         INSERT INTO job_status (job_id, status, status_timestamp) VALUES
           ('a', 'applied', '2025-01-02T09:00:00+00:00'), ('a', 'offer', '2025-01-02T09:00:00.001+00:00'),
           ('b', 'interviewing', '2025-01-03T00:00:00+00:00');`,
    );
});

// Each shown row as its cell texts, the Edit link's path first.
async function rows(page) {
    return page.$$eval('tbody tr', (trs) =>
        trs.map((tr) => [
            tr.querySelector('a').getAttribute('href'),
            ...[...tr.cells].slice(1).map((td) => td.textContent),
        ]),
    );
}

async function rowsBecome(page, expectedIds, message) {
    const ids = () =>
        page.$$eval('tbody tr a.btn', (links) => links.map((a) => a.getAttribute('href').split('/').pop()));
    for (let i = 0; i < 100 && JSON.stringify(await ids()) !== JSON.stringify(expectedIds); i++)
        await page.waitForTimeout(20);
    assert.deepEqual(await ids(), expectedIds, message);
}

test("the search lists the newest status of the user's applications, and each filter narrows them", async () => {
    const { page, close } = await app.openAt(folder, '/usr/job/application_list');
    try {
        const search = page.locator('input[placeholder="Start typing to search ..."]');
        assert.equal(await page.locator('tbody tr').count(), 0);
        await search.fill('   ');
        await page.waitForTimeout(300);
        assert.equal(await page.locator('tbody tr').count(), 0);

        await search.fill(' acme ');
        await rowsBecome(page, ['a', 'd', 'b']);
        assert.deepEqual(await rows(page), [
            [
                '/usr/job/job_application/a',
                'Acme Corp',
                'Engineer',
                'Offer',
                '2025-01-02',
                'https://acme.example/1',
                '85000.00',
            ],
            ['/usr/job/job_application/d', 'Zen', 'Acme Tester', 'Pending', '', '', '1234.50'],
            [
                '/usr/job/job_application/b',
                'acme labs',
                'Analyst',
                'Interviewing',
                '',
                'https://labs.example/2',
                '0.00',
            ],
        ]);
        const edit = page.locator('tbody tr a.btn').first();
        assert.equal(await edit.getAttribute('class'), 'btn btn-sm btn-primary');
        assert.equal(await edit.getAttribute('data-bs-target'), '#newjob');
        assert.equal(
            await page.locator('tbody tr td:nth-child(6) a').first().getAttribute('href'),
            'https://acme.example/1',
        );
        assert.equal(
            await page.locator('tbody tr td:nth-child(7)').first().getAttribute('style'),
            'text-align: right;',
        );

        // Blanks only: no query, the rows stay.
        await search.fill('  ');
        await page.waitForTimeout(300);
        await rowsBecome(page, ['a', 'd', 'b']);

        const statusOptions = await page.$$eval('#search_status option', (os) =>
            os.map((o) => [o.value, o.textContent]),
        );
        assert.deepEqual(statusOptions[0], ['', '']);
        assert.equal(statusOptions.length, 11);

        const filters = [
            ['#searchCompany', 'ACME', ['a', 'b']],
            ['#searchTitle', 'engineer', ['a']],
            ['#search_job_link', 'LABS', ['b']],
            ['#search_app_date', '2025-01-02', ['a']],
            ['#search_salary', '85000', ['a']],
            ['#search_salary', '85000.00', []],
            ['#search_salary', '0', ['a', 'b']],
            ['#search_salary', '1234.5', ['d']],
        ];
        for (const [selector, text, expected] of filters) {
            const filter = page.locator(selector);
            await filter.fill(text);
            await rowsBecome(page, expected, `${selector} ${text}`);
            await filter.fill('');
            await rowsBecome(page, ['a', 'd', 'b'], `${selector} cleared`);
        }
        // A company filter keeps its blanks.
        await page.locator('#searchCompany').fill(' corp');
        await rowsBecome(page, ['a']);
        await page.locator('#searchCompany').fill('corp ');
        await rowsBecome(page, []);
        await page.locator('#searchCompany').fill('');
        for (const [status, expected] of [
            ['offer', ['a']],
            ['pending', ['d']],
            ['', ['a', 'd', 'b']],
        ]) {
            await page.locator('#search_status').selectOption(status);
            await rowsBecome(page, expected, `status ${status}`);
        }

        await edit.click();
        await page.waitForFunction(() => document.querySelector('#JobApplicationForm input')?.value === 'Acme Corp');
        assert.equal(await page.textContent('#header-title'), '📥 Edit Job');
    } finally {
        await close();
    }
});

test('a stored link that is no web address shows as text, and a salary of 100000 passes the filter "100000"', async () => {
    const { page, close } = await app.openAt(folder, '/usr/job/application_list');
    try {
        await page.locator('input[placeholder="Start typing to search ..."]').fill('scripted');
        await rowsBecome(page, ['f']);
        const link = page.locator('tbody tr td:nth-child(6)');
        assert.equal(await link.textContent(), 'javascript:window.linkRan=true');
        assert.equal(await link.locator('a').count(), 0);
        await link.click();
        await page.waitForTimeout(200);
        assert.equal(await page.evaluate(() => window.linkRan), undefined);

        await page.locator('#search_salary').fill('100000');
        await rowsBecome(page, ['f']);
        await page.locator('#search_salary').fill('100001');
        await rowsBecome(page, []);
        await page.locator('#search_salary').fill('');
        await rowsBecome(page, ['f']);

        // The form's 🔗 beside the link is text too.
        await page.locator('tbody tr a.btn').click();
        await page.waitForFunction(() => document.querySelector('#JobApplicationForm input')?.value === 'Scripted');
        const beside = page.locator('#JobApplicationForm .col-md-1');
        assert.equal(await beside.textContent(), '🔗');
        assert.equal(await beside.locator('a').count(), 0);
    } finally {
        await close();
    }
});

test('a long list holds the rows near the screen, keeps its scroll height and reaches every row by scrolling', async () => {
    jobsDb.sql(
        folder,
        `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
         INSERT INTO job_application (job_id, user_id, company, title, job_link)
         SELECT printf('w%04d', i), 'test-user', printf('Windowed %04d', i), 'Clerk', '' FROM n;`,
    );
    const { page, close } = await app.openAt(folder, '/usr/job/application_list');
    try {
        await page.setViewportSize({ width: 1280, height: 720 });
        await page.locator('input[placeholder="Start typing to search ..."]').fill('windowed');
        await page.waitForSelector('tbody tr a.btn');
        // The first screen comes first; once the whole list is read, the spacers keep the height of all the rows,
        // which are at least 30 px each.
        await page.waitForFunction(() => document.querySelector('tbody').getBoundingClientRect().height > 3000 * 30);
        const seen = await page.evaluate(async () => {
            // The page's content scrolls in a container of its own, between the header and the footer.
            let scroller = document.querySelector('tbody');
            while (
                !['auto', 'scroll'].includes(getComputedStyle(scroller).overflowY) ||
                scroller.scrollHeight <= scroller.clientHeight
            )
                scroller = scroller.parentElement;
            const view = () => scroller.getBoundingClientRect();
            // The rows in the document cover the part of the list in view: no spacer shows there.
            const covered = () => {
                const box = document.querySelector('tbody').getBoundingClientRect();
                const ys = [Math.max(box.top, view().top) + 5, Math.min(box.bottom, view().bottom) - 5];
                return ys.every(
                    (y) =>
                        y <= box.top ||
                        y >= box.bottom ||
                        document.elementFromPoint(box.left + 5, y)?.closest('tbody td'),
                );
            };
            const settled = async () => {
                for (let i = 0; i < 200 && !covered(); i++) await new Promise((r) => setTimeout(r, 10));
                return covered();
            };
            const ids = new Set();
            const most = { rows: 0, height: scroller.scrollHeight };
            for (let y = 0; ; y += Math.floor(scroller.clientHeight * 0.8)) {
                scroller.scrollTo(0, y);
                if (!(await settled())) return { failedAt: y };
                for (const tr of document.querySelectorAll('tbody tr')) {
                    const box = tr.getBoundingClientRect();
                    if (tr.cells.length && box.bottom > view().top && box.top < view().bottom)
                        ids.add(tr.cells[1].textContent);
                }
                most.rows = Math.max(most.rows, document.querySelectorAll('tbody tr').length);
                if (scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1) break;
            }
            return { ids: [...ids], ...most };
        });
        assert.equal(seen.failedAt, undefined, `rows missing in view at ${seen.failedAt}`);
        assert.equal(seen.ids.length, 3000);
        assert.ok(seen.ids.includes('Windowed 3000'));
        assert.ok(seen.rows < 100, `${seen.rows} rows in the document`);
        assert.ok(seen.height > 3000 * 30, `scroll height ${seen.height}`);
    } finally {
        await close();
    }
});
