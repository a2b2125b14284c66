// The job application form in Chromium: its markup, the field rules, the save with its toast and what follows it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { browserFixture, jobsDb } from '../support/test_host.mjs';

const app = browserFixture({ ready: '#main-content > div' });

// A fresh database with two contacts of the test user.
const seededFolder = () =>
    app.folderWith(
        jobsDb,
        `INSERT INTO contact (contact_id, user_id, contact_name, contact_company) VALUES
           ('c1', 'test-user', 'Ann', 'Acme'), ('c2', 'test-user', 'Bob', '');`,
    );

const control = (page, caption, tag = 'input') =>
    page.locator(
        `xpath=(//form[@id="JobApplicationForm"]//label[text()="${caption}"]/following-sibling::*/descendant-or-self::${tag})[1]`,
    );
const toast = (page) => page.locator('.toast-container');

// Types into a field and commits it (the change event), as leaving the field does.
async function enter(locator, text) {
    await locator.fill(text);
    await locator.dispatchEvent('change');
}

// The value a control shows once the page re-rendered it.
async function shows(locator, expected, message) {
    for (let i = 0; i < 100 && (await locator.inputValue()) !== expected; i++)
        await new Promise((r) => setTimeout(r, 20));
    assert.equal(await locator.inputValue(), expected, message);
}

async function waitForToast(page, pattern) {
    await page.waitForFunction(
        (p) => new RegExp(p).test(document.querySelector('.toast-container')?.textContent ?? ''),
        pattern.source,
    );
    return toast(page).textContent();
}

const expectedForm = [
    '<form id="JobApplicationForm">',
    '<div class="mb-3"><label class="form-label required-label">Company</label><input class="form-control" required="true" autofocus="true"></div>',
    '<div class="mb-3"><label class="form-label required-label">Title</label><input class="form-control" required="true"></div>',
    '<div class="mb-3 row"><div class="col-md-3"><label class="form-label required-label">Status</label><select class="form-select mb-3 col-md-3" required="true">',
    '<option value="accepted">Accepted</option><option value="applied">Applied</option><option value="contacted">Contacted</option>',
    '<option value="dropped">Dropped</option><option value="interviewing">Interviewing</option><option value="noanswer">No Answer</option>',
    '<option value="offer">Offer</option><option value="pending">Pending</option><option value="rejected">Rejected</option>',
    '<option value="waiting">Waiting</option></select></div>',
    '<div class="mb-3 col-md-3"><label class="form-label">Application Date</label><input type="date" class="form-control"></div></div>',
    '<div class="mb-3 row"><div class="col-md-6"><label class="form-label">Contact</label>',
    '<button class="btn" name="Refresh Contact List" type="button">🔄</button><select class="form-select mb-3 col-md-3">',
    '<option value="None"></option><option value="c1">Ann - Acme</option><option value="c2">Bob - </option></select></div>',
    '<div class="col-md-6"><label class="form-label">Referrer</label>',
    '<button class="btn" name="Refresh Referrer List" type="button">🔄</button><select class="form-select mb-3 col-md-3">',
    '<option value="None"></option><option value="c1">Ann - Acme</option><option value="c2">Bob - </option></select></div></div>',
    '<div class="mb-3"><label class="form-label">Job Link</label><div class="row"><div class="col-md-11">',
    `<input type="url" class="form-control" pattern="^(https?|ftp|file):\\/\\/([\\w\\-]+(\\.[\\w\\-]+)+)(\\/[\\w\\-._~:\\/?#\\[\\]@!$&amp;'\\(\\)*+,;=]*)?$"></div>`,
    // No web address yet: the 🔗 is text, no link.
    '<div class="col-md-1">🔗</div></div></div>',
    '<div class="mb-3"><label class="form-label">Resume Link</label><div class="mb-3 d-flex align-items-center"><div class="col-md-3">',
    '<label for="fileUpload" class="btn btn-primary">Choose File</label>',
    '<input type="file" id="fileUpload" class="form-control" style="display: none;"></div><span class="ps-2">No file selected</span></div></div>',
    '<div class="mb-3"><label class="form-label">Job Description</label><textarea class="form-control" rows="20"></textarea></div>',
    '<div class="mb-3 col-md-3"><label class="form-label">Requested Salary</label>',
    '<input type="text" class="form-control currSign" inputmode="numeric" min="0" placeholder="0.00" pattern="^(?:0|[1-9]\\d*)(?:\\.\\d{1,2})?$"></div>',
    '<div class="text-center"><div class="text-left mb-4"><button class="btn btn-primary w-25" type="submit">🗣️ Interviews</button></div>',
    '<button class="btn btn-primary  w-100" type="submit">Save Job</button></div>',
    '</form>',
].join('');

// The contact pickers opened, as a user does to pick: each holds every contact once it has the focus.
async function openPickers(page) {
    for (const caption of ['Contact', 'Referrer']) {
        const picker = control(page, caption, 'select');
        await picker.focus();
        await picker.locator('option[value="c2"]').waitFor({ state: 'attached' });
    }
}

// Picks `value` in a contact picker as a user does, the picker opened first (out of view it held its one option).
async function pick(page, caption, value) {
    const picker = control(page, caption, 'select');
    await picker.focus();
    await picker.selectOption(value);
}

// The add form on a seeded folder, its pickers opened: `check` runs on it, and the app is closed after.
async function onAddForm(check) {
    const folder = await seededFolder();
    const { page, close } = await app.openAt(folder, '/usr/job/job_application');
    try {
        await openPickers(page);
        await check(page, folder);
    } finally {
        await close();
    }
}

test('the add form: its markup, a blank record with status Pending, and its picker options', () =>
    onAddForm(async (page) => {
        assert.equal(await page.locator('#JobApplicationForm').evaluate((f) => f.outerHTML), expectedForm);
        assert.equal(await page.locator('.form-container > form').count(), 1);
        assert.equal(await control(page, 'Status', 'select').inputValue(), 'pending');
        assert.equal(await control(page, 'Requested Salary').inputValue(), '0.00');
        assert.equal(await control(page, 'Contact', 'select').inputValue(), 'None');
    }));

test('field rules: trimming, salary reading, "None" picks, the link pattern; Save Job then shows a new blank form', () =>
    onAddForm(async (page, folder) => {
        const company = control(page, 'Company');
        await enter(company, '  Acme Corp \t');
        await shows(company, 'Acme Corp');
        await enter(control(page, 'Title'), ' Engineer ');
        await control(page, 'Status', 'select').selectOption('applied');
        const date = control(page, 'Application Date');
        await enter(date, '2025-01-02');
        await enter(date, '');
        await pick(page, 'Contact', 'c1');
        await pick(page, 'Contact', 'None');
        await pick(page, 'Referrer', 'c2');
        await enter(control(page, 'Job Description', 'textarea'), '\n  The posting.  \n');
        await shows(control(page, 'Job Description', 'textarea'), 'The posting.');

        const salary = control(page, 'Requested Salary');
        for (const [typed, shown] of [
            ['12.5', '12.50'],
            ['abc', '0.00'],
            ['12,5', '0.00'],
            ['', '0.00'],
            ['85000', '85000.00'],
        ]) {
            await enter(salary, typed);
            await shows(salary, shown, typed);
        }

        // A link that is a URL but not of the pattern's form stops the submit before the page hears of it.
        const link = control(page, 'Job Link');
        await enter(link, '  https://localhost/jobs  ');
        await shows(link, 'https://localhost/jobs');
        await page.click('text=Save Job');
        assert.equal(await page.locator('#JobApplicationForm').evaluate((f) => f.checkValidity()), false);
        await page.waitForTimeout(300);
        assert.equal(await toast(page).count(), 0);
        assert.deepEqual(jobsDb.sql(folder, 'SELECT job_id FROM job_application;'), []);

        await enter(link, 'https://jobs.example/acme?id=1');
        await page.click('text=Save Job');
        assert.match(await waitForToast(page, /successfuly/), /Job Application successfuly saved \(Code:3\)/);
        // A blank form for the next application.
        await page.waitForFunction(() => document.querySelector('#JobApplicationForm input').value === '');
        assert.equal(await control(page, 'Status', 'select').inputValue(), 'pending');
        assert.equal(await control(page, 'Job Description', 'textarea').inputValue(), '');
        assert.equal(await salary.inputValue(), '0.00');

        const [row] = jobsDb.sql(
            folder,
            `SELECT a.user_id, a.company, a.title, a.application_date, a.contact_id, a.referrer_id, a.job_link,
                    a.requested_salary, s.status, r.raw_job
             FROM job_application a JOIN job_status s USING (job_id) JOIN raw_job_application r USING (job_id);`,
        );
        assert.deepEqual(row, {
            user_id: 'test-user',
            company: 'Acme Corp',
            title: 'Engineer',
            application_date: '',
            contact_id: null,
            referrer_id: 'c2',
            job_link: 'https://jobs.example/acme?id=1',
            requested_salary: 85000.0,
            status: 'applied',
            raw_job: 'The posting.',
        });

        // The blank form has an id of its own: saving it adds a second application. The first save's toast is
        // closed first, so the toast waited for below can only be the second save's.
        await page.click('button.btn-close');
        await page.locator('[role=alert]').waitFor({ state: 'detached' });
        await enter(company, 'Beta');
        await enter(control(page, 'Title'), 'Analyst');
        await page.click('text=Save Job');
        assert.match(await waitForToast(page, /Code:3/), /\(Code:3\)/);
        assert.equal(jobsDb.sql(folder, 'SELECT job_id FROM job_application;').length, 2);
    }));

test('a refresh button reloads the picker options and neither saves nor shows a toast', () =>
    onAddForm(async (page, folder) => {
        await enter(control(page, 'Company'), 'Acme');
        await enter(control(page, 'Title'), 'Engineer');
        jobsDb.sql(
            folder,
            `INSERT INTO contact (contact_id, user_id, contact_name) VALUES ('c3', 'test-user', 'Cid');`,
        );
        for (const name of ['Refresh Contact List', 'Refresh Referrer List']) {
            jobsDb.sql(folder, `UPDATE contact SET contact_name = '${name}' WHERE contact_id = 'c3';`);
            await page.click(`button[name="${name}"]`);
            await page.waitForFunction(
                (n) => document.querySelector('option[value="c3"]')?.textContent === `${n} - `,
                name,
            );
        }
        await page.waitForTimeout(300);
        assert.equal(await toast(page).count(), 0);
        assert.deepEqual(jobsDb.sql(folder, 'SELECT job_id FROM job_application;'), []);
    }));

test('"🗣️ Interviews" keeps a failed save on the form with its error, and opens the interviews after a save', () =>
    onAddForm(async (page, folder) => {
        await enter(control(page, 'Company'), 'Acme');
        await enter(control(page, 'Title'), 'Engineer');
        await pick(page, 'Contact', 'c1');
        // The contact goes away before the save: its foreign key fails and nothing is written.
        jobsDb.sql(folder, `DELETE FROM contact WHERE contact_id = 'c1';`);
        await page.click('text=🗣️ Interviews');
        assert.match(await waitForToast(page, /Error/), /^Error saving Job Application\. Error: .*FOREIGN KEY/);
        assert.equal(await page.textContent('#header-title'), '📥 Add Job');
        assert.deepEqual(
            jobsDb.sql(folder, 'SELECT job_id FROM job_application UNION ALL SELECT job_id FROM job_status;'),
            [],
        );

        // Any key in the form closes the error.
        await control(page, 'Title').press('Shift');
        await toast(page).waitFor({ state: 'detached' });

        await pick(page, 'Contact', 'None');
        await page.click('text=🗣️ Interviews');
        await page.waitForFunction(
            () => document.querySelector('#header-title')?.textContent === '🗣\uFE0F Edit Interview',
        );
        const [saved] = jobsDb.sql(folder, 'SELECT job_id, contact_id FROM job_application;');
        assert.equal(saved.contact_id, null);
        assert.equal(await page.evaluate(() => document.querySelector('#main-content > div').id), 'interviews');
    }));

test('an edited job loads with its newest status and trimmed posting, and an unchanged save writes 2 rows', async () => {
    const folder = await seededFolder();
    jobsDb.sql(
        folder,
        `INSERT INTO job_application (job_id, user_id, company, title, job_link, application_date, requested_salary, contact_id)
           VALUES ('j1', 'test-user', 'Acme', 'Engineer', 'https://jobs.example/1', '2025-02-03', 1234.5, 'c2');
         INSERT INTO job_status (job_id, status, status_timestamp) VALUES
           ('j1', 'applied', '2025-02-03T10:00:00+00:00'), ('j1', 'interviewing', '2025-02-03T10:00:00.5+00:00');
         INSERT INTO raw_job_application (job_id, user_id, raw_job) VALUES ('j1', 'test-user', '  The posting.  ');`,
    );
    const { page, close } = await app.openAt(folder, '/usr/job/job_application/j1');
    try {
        await page.waitForFunction(() => document.querySelector('#JobApplicationForm input').value === 'Acme');
        // The stored contact shows before the picker is opened.
        await page.waitForSelector('option[value="c2"]', { state: 'attached' });
        assert.equal(await control(page, 'Status', 'select').inputValue(), 'interviewing');
        await shows(control(page, 'Job Description', 'textarea'), 'The posting.');
        assert.equal(await control(page, 'Application Date').inputValue(), '2025-02-03');
        assert.equal(await control(page, 'Requested Salary').inputValue(), '1234.50');
        assert.equal(await control(page, 'Contact', 'select').inputValue(), 'c2');
        assert.equal(await page.locator('a[target="_blank"]').getAttribute('href'), 'https://jobs.example/1');

        await page.click('text=Save Job');
        assert.match(await waitForToast(page, /successfuly/), /\(Code:2\)$/);
        assert.equal(await control(page, 'Company').inputValue(), 'Acme');
        assert.equal(jobsDb.sql(folder, `SELECT 1 FROM job_status WHERE job_id = 'j1';`).length, 2);
    } finally {
        await close();
    }
});
