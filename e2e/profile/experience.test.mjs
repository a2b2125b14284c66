// The work experience page: its cards, the browser's checks that hold a submit back, saves and deletes by entry,
// the months and the table's date check, and the toasts; what is stored is read back from the profile database.
import assert from 'node:assert/strict';
import { beforeEach, test } from 'node:test';
import { browserFixture, profileDb, user } from '../support/test_host.mjs';
import { dismissToast, expectBlocked, expectToast } from './support.mjs';

const path = '/usr/profile/job_experience';
const add = 'button[name=add_job]';
const save = 'button[name=submit]';

const app = browserFixture({ ready: '#main-content form' });
let folder;
beforeEach(() => {
    folder = app.folder();
});

function card(page, index) {
    const block = page.locator('.job-card').nth(index);
    const field = (name) => block.locator(`[name=${name}]`);
    return { block, field, remove: field('delete') };
}

// Fills the named inputs of a card; a month or text is committed by leaving its input.
async function fillCard(page, index, values) {
    for (const [name, value] of Object.entries(values)) {
        const input = card(page, index).field(name);
        await input.fill(value);
        await input.press('Tab');
    }
}

const required = { job_title: 'Engineer', company: 'Acme', city: 'Austin', state: 'TX' };

async function addCard(page) {
    const before = await page.locator('.job-card').count();
    await page.click(add);
    await page.locator('.job-card').nth(before).waitFor();
}

function storedJobs() {
    return profileDb.sql(
        folder,
        'SELECT job_id, job_title, company, ini_date, end_date, responsibilities FROM job_history ORDER BY company;',
    );
}

async function seed(jobs) {
    await app.createDatabase(profileDb, folder);
    for (const [id, company, ini, end] of jobs)
        profileDb.sql(
            folder,
            `INSERT INTO job_history (job_id, user_id, job_title, company, city, state, ini_date, end_date) ` +
                `VALUES ('${id}', '${user}', 'Engineer', '${company}', 'Austin', 'TX', ${ini ? `'${ini}'` : 'NULL'}, ${end ? `'${end}'` : 'NULL'});`,
        );
}

async function shownCompanies(page) {
    return page.locator('input[name=company]').evaluateAll((inputs) => inputs.map((i) => i.value));
}

test('an empty page, the card markup and the checks that hold a submit back', async () => {
    await app.withPage(folder, path, async (page) => {
        assert.equal(await page.locator('#jobCardForm .container').count(), 1);
        assert.equal(await page.locator('.job-card').count(), 0);
        assert.equal(await page.textContent(add), '➕ Add Work Experience');
        assert.equal(await page.locator('.text-center.mb-4 > .text-left.mb-4 > button[name=add_job]').count(), 1);

        await addCard(page);
        const c = card(page, 0);
        assert.equal(await c.block.getAttribute('id'), '0');
        assert.equal(await c.remove.getAttribute('class'), 'btn btn-secundary float-end');
        assert.equal(await c.remove.getAttribute('title'), 'Delete Job');
        assert.deepEqual(await c.block.locator('label').allTextContents(), [
            'Job Title',
            'Company',
            'City',
            'State',
            'Initial Date (MM/YYYY)',
            'End Date (MM/YYYY)',
            'Responsibilities',
        ]);
        for (const name of ['job_title', 'company', 'city', 'state']) {
            assert.equal(await c.field(name).getAttribute('type'), 'text', name);
            assert.equal(await c.field(name).getAttribute('required'), '', name);
        }
        assert.equal(await c.field('job_title').getAttribute('autofocus'), '');
        for (const name of ['ini_date', 'end_date']) assert.equal(await c.field(name).getAttribute('type'), 'month');
        const text = c.block.locator('[id="0-responsibilities"] > textarea[name=responsibilities]');
        assert.equal(await text.getAttribute('class'), 'form-control responsibility-group');
        assert.equal(await text.getAttribute('rows'), '5');
        assert.equal(await text.getAttribute('placeholder'), 'Describe responsibility...');

        // Neither button submits while a required input of any card is empty.
        await expectBlocked(page, '#jobCardForm', add);
        await fillCard(page, 0, { job_title: 'Engineer', company: 'Acme', city: 'Austin' });
        await expectBlocked(page, '#jobCardForm', save);
        assert.equal(await page.locator('.job-card').count(), 1);
        await fillCard(page, 0, { state: 'TX' });
        await addCard(page);
    });
    assert.deepEqual(storedJobs(), []);
});

test('a new card is saved with NULL for what was not touched; its lines and months are kept', async () => {
    await app.withPage(folder, path, async (page) => {
        await addCard(page);
        await fillCard(page, 0, required);
        await page.click(save);
        await expectToast(page, 'success', 'Job History successfully saved 1');
        const [stored] = storedJobs();
        assert.match(stored.job_id, /^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}$/);
        assert.deepEqual(
            { ...stored, job_id: undefined },
            {
                job_id: undefined,
                job_title: 'Engineer',
                company: 'Acme',
                ini_date: null,
                end_date: null,
                responsibilities: null,
            },
        );
        await dismissToast(page, '#jobCardForm input[name=city]');

        await fillCard(page, 0, { ini_date: '2021-05', responsibilities: 'Built things\nFixed things' });
        await page.click(save);
        await expectToast(page, 'success', 'Job History successfully saved 1');
    });
    const [stored] = storedJobs();
    assert.equal(stored.ini_date, '2021-05');
    assert.equal(stored.responsibilities, 'Built things\nFixed things');
});

test('dates that break the check fail the save and stay marked; an emptied end month is stored as NULL', async () => {
    await seed([['current', 'Acme', '2020-01', '2021-01']]);
    await app.withPage(folder, path, async (page) => {
        await card(page, 0).block.waitFor();
        assert.equal(await card(page, 0).field('end_date').inputValue(), '2021-01');

        // The job is still held: its end month is cleared.
        await fillCard(page, 0, { end_date: '' });
        // A new card whose end comes before its start: nothing of it may be stored.
        await addCard(page);
        await fillCard(page, 1, { ...required, company: 'Beta', ini_date: '2022-06', end_date: '2021-01' });
        await page.click(save);
        await expectToast(page, 'danger', 'Error saving Job History Link');
        assert.deepEqual(
            storedJobs().map((j) => [j.company, j.end_date]),
            [['Acme', null]],
        );
        await dismissToast(page, '#jobCardForm input[name=city]');

        // Only the card that failed is still marked.
        profileDb.sql(folder, "UPDATE job_history SET job_title = 'Changed' WHERE job_id = 'current';");
        await fillCard(page, 1, { end_date: '2023-01' });
        await page.click(save);
        await expectToast(page, 'success', 'Job History successfully saved 1');
    });
    assert.deepEqual(
        storedJobs().map((j) => [j.company, j.job_title, j.ini_date, j.end_date]),
        [
            ['Acme', 'Changed', '2020-01', null],
            ['Beta', 'Engineer', '2022-06', '2023-01'],
        ],
    );
});

test('Enter in the second card deletes nothing: it submits as "➕ Add Work Experience", the first submit button', async () => {
    await seed([
        ['a', 'Alpha', '2022-01', null],
        ['b', 'Beta', '2021-01', null],
    ]);
    const before = storedJobs();
    await app.withPage(folder, path, async (page) => {
        await card(page, 1).block.waitFor();
        await card(page, 1).field('city').press('Enter');
        await card(page, 2).block.waitFor();
        assert.deepEqual(await shownCompanies(page), ['Alpha', 'Beta', '']);
        assert.equal(await page.locator('[role=alert]').count(), 0);
    });
    assert.deepEqual(storedJobs(), before);
});

test('deleting the first of three cards renumbers the rest, and a later save writes the card that was edited', async () => {
    await seed([
        ['a', 'Alpha', '2022-01', null],
        ['b', 'Beta', '2021-01', null],
        ['c', 'Gamma', '2020-01', null],
    ]);
    await app.withPage(folder, path, async (page) => {
        await card(page, 2).block.waitFor();
        assert.deepEqual(await shownCompanies(page), ['Alpha', 'Beta', 'Gamma']);
        await fillCard(page, 2, { job_title: 'Lead' });
        await card(page, 0).remove.dblclick();
        await expectToast(page, 'success', 'Job successfuly deleted');
        await page.waitForFunction(() => document.querySelectorAll('.job-card').length === 2);
        assert.deepEqual(await shownCompanies(page), ['Beta', 'Gamma']);
        assert.deepEqual(await page.locator('.job-card').evaluateAll((cards) => cards.map((c) => c.id)), ['0', '1']);
        assert.equal(await page.locator('[id="1-responsibilities"]').count(), 1);
        await dismissToast(page, '#jobCardForm input[name=city]');

        await page.click(save);
        await expectToast(page, 'success', 'Job History successfully saved 1');
        // A card never saved is deleted all the same.
        await addCard(page);
        await card(page, 2).remove.click();
        await page.waitForFunction(() => document.querySelectorAll('.job-card').length === 2);
    });
    assert.deepEqual(
        storedJobs().map((j) => [j.job_id, j.job_title]),
        [
            ['b', 'Engineer'],
            ['c', 'Lead'],
        ],
    );
});
