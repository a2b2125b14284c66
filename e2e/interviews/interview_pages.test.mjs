// The interviews of a job and one interview by id: their forms, interviewer rows, removals and validation.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { browserFixture, jobsDb } from '../support/test_host.mjs';

const seed = `
INSERT INTO contact (contact_id, user_id, contact_name, contact_company) VALUES
  ('c1', 'test-user', 'Ann', 'Acme'), ('c2', 'test-user', 'Bob', ''), ('c3', 'test-user', 'Cy', 'Beta');
INSERT INTO job_application (job_id, user_id, company, title, job_link) VALUES ('j1', 'test-user', 'Acme', 'Engineer', '');
INSERT INTO interview (interview_id, user_id, job_id, stage, location, interview_date) VALUES
  ('i1', 'test-user', 'j1', 'technical', 'inpersonoffice', '2024-03-01');
INSERT INTO interviewer (interview_id, interviewer_id) VALUES ('i1', 'c1'), ('i1', 'c2');
`;

const app = browserFixture();
const freshFolder = () => app.folderWith(jobsDb, seed);

const pickers = 'select.form-select.mb-3';
const activeLinks = (folder) =>
    jobsDb
        .sql(
            folder,
            "SELECT interviewer_id FROM interviewer WHERE interview_id = 'i1' AND delete_timestamp IS NULL ORDER BY 1;",
        )
        .map((row) => row.interviewer_id);

async function pickedContacts(page) {
    return page.$$eval(pickers, (selects) => selects.map((s) => s.value));
}

async function waitForToast(page, text) {
    await page.waitForFunction((t) => document.querySelector('.toast-body')?.textContent === t, text);
}

test('the interviews of a job: markup, a new interview, and the date that blocks every submit', async () => {
    const folder = await freshFolder();
    const { page, close } = await app.openAt(folder, '/usr/job/interview/j1');
    try {
        await page.waitForFunction(() => document.querySelector('#stage')?.value === 'technical');
        await page.waitForFunction((s) => document.querySelectorAll(s).length === 2, pickers);
        assert.equal(await page.locator('.form-container.body-main > form#interviewForm').count(), 1);
        const stage = page.locator('#stage');
        assert.equal(await stage.getAttribute('name'), 'statege');
        assert.equal(await stage.getAttribute('required'), 'true');
        assert.deepEqual(await stage.locator('option').allTextContents(), [
            'Initial Screen',
            'Hiring Manager',
            'Technical',
            'Behavioral',
            'Workplace',
            'Panel',
            'Group',
            'Case',
            'Called Off',
        ]);
        assert.equal(await page.inputValue('#location'), 'inpersonoffice');
        assert.equal(await page.inputValue('input[type=date]'), '2024-03-01');
        assert.deepEqual(await pickedContacts(page), ['c1', 'c2']);
        // A picker holds every contact once it is used (focused or pressed), as before a pick.
        await page.locator(pickers).first().focus();
        await page.waitForFunction((s) => document.querySelector(s)?.options.length === 4, pickers);
        assert.deepEqual(await pickedContacts(page), ['c1', 'c2']);
        assert.deepEqual(await page.locator(pickers).first().locator('option').allTextContents(), [
            '',
            'Ann - Acme',
            'Bob - ',
            'Cy - Beta',
        ]);
        assert.equal(await page.locator(`${pickers} >> nth=0 >> option >> nth=0`).getAttribute('value'), 'None');
        assert.equal(
            await page.locator('label:text-is("Interviewer:")').first().getAttribute('class'),
            'form-label required-label  col-md-2',
        );
        const remove = page.locator('button[name=delete]').first();
        assert.deepEqual(
            [await remove.getAttribute('type'), await remove.getAttribute('title'), await remove.textContent()],
            ['button', 'Delete Interviews', '🗑'],
        );
        assert.equal(await page.locator('button:text-is("➕ Add Interviewer")').getAttribute('type'), 'button');
        const add = page.locator('button:text-is("➕ Add Interview")');
        assert.equal(await add.getAttribute('type'), null, 'it submits the form');
        assert.equal(await page.locator('button:text-is("Save")').getAttribute('type'), 'submit');

        await add.click();
        await page.waitForFunction(() => document.querySelectorAll('#stage').length === 2);
        const second = page.locator('#interviewForm .form-container.mt-4').nth(1);
        assert.equal(await second.locator('#stage').inputValue(), 'initialscreen');
        assert.equal(await second.locator('#location').inputValue(), 'remotevideo');
        assert.equal(await second.locator('input[type=date]').inputValue(), '');
        assert.equal(await second.locator(pickers).count(), 0);
        assert.equal(await second.locator('input[type=date]').evaluate((i) => i.validity.valueMissing), true);

        // While the new form has no date, neither button gets through to the page.
        await add.click();
        await page.click('button:text-is("Save")');
        await page.waitForTimeout(500);
        assert.equal(await page.locator('#stage').count(), 2);
        assert.equal(await page.locator('.toast-body').count(), 0);

        await second.locator('input[type=date]').fill('2024-04-02');
        await page.click('button:text-is("Save")');
        await waitForToast(page, 'Interview successfuly saved (Code: 1)');
        assert.deepEqual(
            jobsDb.sql(folder, "SELECT stage, location, interview_date FROM interview WHERE interview_id <> 'i1';"),
            [{ stage: 'initialscreen', location: 'remotevideo', interview_date: '2024-04-02' }],
        );
    } finally {
        await close();
    }
});

test('Enter in the date field removes no interviewer', async () => {
    const folder = await freshFolder();
    const { page, close } = await app.openAt(folder, '/usr/job/interview/j1');
    try {
        await page.waitForFunction((s) => document.querySelectorAll(s).length === 2, pickers);
        await page.focus('input[type=date]');
        await page.keyboard.press('Enter');
        await page.waitForTimeout(1000);
        assert.deepEqual(await pickedContacts(page), ['c1', 'c2']);
        assert.deepEqual(activeLinks(folder), ['c1', 'c2']);
    } finally {
        await close();
    }
});

test('interviewer rows: added, picked, removed at once, two quick removals, saved', async () => {
    const folder = await freshFolder();
    let opened = await app.openAt(folder, '/usr/job/interview/edit/i1');
    try {
        const { page } = opened;
        assert.equal(await page.locator('.form-container.mt-4 > form#InterviewForm').count(), 1);
        const save = page.locator('button:text-is("Save Interview")');
        assert.deepEqual(
            [await save.getAttribute('class'), await save.getAttribute('name'), await save.getAttribute('type')],
            ['btn btn-primary  w-100', 'submit save_interview', 'submit'],
        );
        await page.waitForFunction((s) => document.querySelectorAll(s).length === 2, pickers);

        await page.click('button:text-is("➕ Add Interviewer")');
        await page.click('button:text-is("➕ Add Interviewer")');
        await page.waitForFunction((s) => document.querySelectorAll(s).length === 4, pickers);
        assert.deepEqual(await pickedContacts(page), ['c1', 'c2', 'None', 'None']);
        await page.locator(pickers).nth(2).focus();
        await page.locator(pickers).nth(2).selectOption('c3');

        // Removed from the database at once, before any save.
        await page.locator('button[name=delete]').first().click();
        await page.waitForFunction((s) => document.querySelectorAll(s).length === 3, pickers);
        assert.deepEqual(await pickedContacts(page), ['c2', 'c3', 'None']);
        assert.deepEqual(activeLinks(folder), ['c2']);

        await save.click();
        await waitForToast(page, 'Interview successfuly saved (Code: 3)');
        assert.deepEqual(activeLinks(folder), ['c2', 'c3']);

        // Two removals before the page was drawn again: each drops its own row.
        await page.evaluate(() => {
            const buttons = document.querySelectorAll('button[name=delete]');
            buttons[0].click();
            buttons[1].click();
        });
        await page.waitForFunction((s) => document.querySelectorAll(s).length === 1, pickers);
        assert.deepEqual(await pickedContacts(page), ['None']);
        assert.deepEqual(activeLinks(folder), []);
    } finally {
        await opened.close();
    }
    opened = await app.openAt(folder, '/usr/job/interview/edit/i1');
    try {
        await opened.page.waitForFunction(() => document.querySelector('#stage')?.value === 'technical');
        await opened.page.waitForTimeout(500);
        assert.equal(await opened.page.locator(pickers).count(), 0, 'the removed interviewers stay removed');
    } finally {
        await opened.close();
    }
});
