// The interview list: the search box that queries and the per-column filters over what it found.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';
import { browserFixture, jobsDb } from '../support/test_host.mjs';

const seed = `
INSERT INTO job_application (job_id, user_id, company, title, application_date, job_link) VALUES
  ('j1', 'test-user', 'Acme', 'Engineer', '2024-01-10', ''),
  ('j2', 'test-user', 'ÉCOLE Nouvelle', 'Teacher', '2024-02-01', ''),
  ('j3', 'test-user', 'Acme', 'Architect', NULL, ''),
  ('j4', 'another-user', 'Acme', 'Hidden', '2024-01-01', '');
INSERT INTO job_status (job_id, status, status_timestamp) VALUES
  ('j1', 'applied', '2024-01-10T00:00:00+00:00'), ('j1', 'noanswer', '2024-02-10T00:00:00+00:00'),
  ('j2', 'interviewing', '2024-02-02T00:00:00+00:00');
INSERT INTO interview (interview_id, user_id, job_id, stage, location, interview_date) VALUES
  ('i1', 'test-user', 'j1', 'technical', 'remotevideo', '2024-03-01'),
  ('i2', 'test-user', 'j1', 'initialscreen', 'remotephone', '2024-02-20'),
  ('i3', 'test-user', 'j2', 'behavioral', 'inpersonoffice', '2024-03-01'),
  ('i4', 'test-user', 'j3', 'TECHNICAL', 'remotevideo', '2024-03-05'),
  ('i5', 'another-user', 'j4', 'panel', 'remotevideo', '2024-03-09');
`;

const app = browserFixture();
let folder;
before(async () => {
    folder = await app.folderWith(jobsDb, seed);
});

async function shownRows(page) {
    return page.$$eval('tbody tr', (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
}

async function waitForRows(page, count) {
    await page.waitForFunction((n) => document.querySelectorAll('tbody tr').length === n, count);
}

test('markup, the search and each column filter', async () => {
    const { page, close } = await app.openAt(folder, '/usr/job/interview_list');
    try {
        await page.waitForSelector('#search_stage');
        const search = page.locator('.container.mt-4 > .row.mb-5 > .col-md-6 > input.form-control');
        assert.equal(await search.getAttribute('placeholder'), 'Start typing to search ...');
        assert.equal(await page.locator('.table-responsive-sm > table.table.table-bordered').count(), 1);
        assert.deepEqual(await page.$$eval('thead th', (cells) => cells.map((c) => c.firstChild.textContent)), [
            'Edit',
            'Interview Date',
            'Stage',
            'Company',
            'Title',
            'Status',
            'Application Date',
        ]);
        const controls = await page.$$eval('thead th > *', (elements) =>
            elements.map((e) => [e.tagName, e.id, e.getAttribute('type'), e.getAttribute('placeholder'), e.className]),
        );
        assert.deepEqual(controls, [
            ['INPUT', 'search_inter_date', 'date', 'Interview Date', 'form-control'],
            ['SELECT', 'search_stage', null, null, 'form-select'],
            ['INPUT', 'searchCompany', 'text', 'Company', 'form-control'],
            ['INPUT', 'searchTitle', 'text', 'Title', 'form-control'],
            ['SELECT', 'search_status', null, null, 'form-select'],
            ['INPUT', 'search_app_date', 'date', 'Application Date', 'form-control'],
        ]);
        const stages = await page.$$eval('#search_stage option', (o) => o.map((x) => [x.value, x.textContent]));
        assert.equal(stages.length, 10);
        assert.deepEqual(
            [stages[0], stages[1], stages[9]],
            [
                ['', ''],
                ['initialscreen', 'Initial Screen'],
                ['calledoff', 'Called Off'],
            ],
        );
        const statuses = await page.$$eval('#search_status option', (o) => o.map((x) => [x.value, x.textContent]));
        assert.equal(statuses.length, 11);
        assert.deepEqual(
            [statuses[0], statuses[1], statuses[6], statuses[10]],
            [
                ['', ''],
                ['accepted', 'Accepted'],
                ['noanswer', 'No Answer'],
                ['waiting', 'Waiting'],
            ],
        );

        // Nothing is listed until something is searched; a filter alone loads nothing.
        await page.selectOption('#search_stage', 'technical');
        await page.waitForTimeout(300);
        assert.equal(await page.locator('tbody tr').count(), 0);

        await search.fill('acme');
        await waitForRows(page, 2);
        assert.deepEqual(await shownRows(page), [
            ['Edit', '2024-03-05', 'Technical', 'Acme', 'Architect', '', ''],
            ['Edit', '2024-03-01', 'Technical', 'Acme', 'Engineer', 'No Answer', '2024-01-10'],
        ]);
        const edit = page.locator('tbody tr >> nth=0 >> a');
        assert.deepEqual(
            [
                await edit.getAttribute('class'),
                await edit.getAttribute('data-bs-target'),
                await edit.getAttribute('href'),
            ],
            ['btn btn-sm btn-primary', '#newjob', '/usr/job/interview/edit/i4'],
        );

        await page.selectOption('#search_stage', '');
        await waitForRows(page, 3);
        await page.selectOption('#search_status', 'noanswer');
        await waitForRows(page, 2);
        assert.deepEqual(
            (await shownRows(page)).map((r) => r[1]),
            ['2024-03-01', '2024-02-20'],
        );
        await page.selectOption('#search_status', '');
        await page.fill('#search_inter_date', '2024-03-01');
        await waitForRows(page, 1);
        await page.fill('#search_inter_date', '');
        await page.fill('#search_app_date', '2024-01-10');
        await waitForRows(page, 2);
        await page.fill('#search_app_date', '');
        await page.fill('#searchTitle', 'ENGIN');
        await waitForRows(page, 2);
        await page.fill('#searchTitle', '');
        await waitForRows(page, 3);

        // A blank search keeps the rows; "%" finds every interview of the user, across companies.
        await search.fill('   ');
        await page.waitForTimeout(300);
        assert.equal(await page.locator('tbody tr').count(), 3);
        await search.fill('%');
        await waitForRows(page, 4);
        await page.fill('#searchCompany', 'éCOLE');
        await waitForRows(page, 1);
        assert.deepEqual(await shownRows(page), [
            ['Edit', '2024-03-01', 'Behavioral', 'ÉCOLE Nouvelle', 'Teacher', 'Interviewing', '2024-02-01'],
        ]);

        await page.click('tbody a:text-is("Edit")');
        await page.waitForFunction(() => document.querySelector('#InterviewForm #stage')?.value === 'behavioral');
        assert.equal(await page.inputValue('#location'), 'inpersonoffice');
        assert.equal(await page.inputValue('input[type=date]'), '2024-03-01');
    } finally {
        await close();
    }
});
