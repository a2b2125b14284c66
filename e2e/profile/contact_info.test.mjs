// The contact information page: its form, the browser's checks that hold a submit back, the first save and the
// later ones, the lists against the stored record, and the toasts.
import assert from 'node:assert/strict';
import { beforeEach, test } from 'node:test';
import { browserFixture, profileDb, user } from '../support/test_host.mjs';
import { dismissToast, expectBlocked, expectToast } from './support.mjs';

const path = '/usr/profile/contacts_info';
const save = '#contactForm button[type=submit]';

const app = browserFixture({ ready: '#main-content form' });
let folder;
beforeEach(() => {
    folder = app.folder();
});

async function fill(page, values) {
    for (const [id, value] of Object.entries(values)) {
        await page.fill(`#${id}`, value);
        await page.press(`#${id}`, 'Tab');
    }
}

const required = {
    firstName: 'Ada',
    lastName: 'Lovelace',
    zip: '10001',
    city: 'New York',
    phoneNumber: '555-0100',
    email: 'ada@example.com',
};

function stored() {
    return profileDb.sql(folder, 'SELECT * FROM contact_info;');
}

async function selectedText(page, id) {
    return page.$eval(`#${id}`, (select) => select.options[select.selectedIndex]?.textContent);
}

test('the form, its lists, and the checks that hold a submit back', async () => {
    await app.withPage(folder, path, async (page) => {
        const labels = await page.locator('#contactForm label').allTextContents();
        assert.deepEqual(labels, [
            'First Name',
            'Middle Name/Initial',
            'Last Name(s)/Surname(s)',
            'Street',
            'Zip Code',
            'City',
            'State',
            'Region or Major Metropolitan Area:',
            'Select Country:',
            'Phone Type',
            'Phone Number',
            'Email:',
        ]);
        assert.equal(await page.locator('#contactForm label.required-label').count(), 8);
        for (const id of ['firstName', 'lastName', 'zip', 'city', 'state', 'phoneType', 'phoneNumber', 'email'])
            assert.equal(await page.getAttribute(`#${id}`, 'required'), '', id);
        assert.equal(await page.getAttribute('#region', 'name'), null);
        assert.equal(await page.getAttribute('#phoneNumber', 'type'), 'tel');
        assert.equal(await page.getAttribute('#email', 'type'), 'email');
        assert.equal(await page.locator('#state option').count(), 56);
        assert.equal(await page.locator('#country option').count(), 53);
        assert.deepEqual(await page.locator('#phoneType option').allTextContents(), ['Cell', 'Home', 'Office']);
        assert.equal(await selectedText(page, 'state'), 'Select State');
        assert.equal(await selectedText(page, 'country'), 'Select Country');
        assert.equal(await page.getAttribute(save, 'class'), 'btn btn-primary w-100');

        await expectBlocked(page, '#contactForm', save);
        await fill(page, { ...required, email: 'not an address' });
        await expectBlocked(page, '#contactForm', save);
    });
    assert.deepEqual(stored(), []);
});

test('the first save stores the phone type the list shows; a later save rewrites the row', async () => {
    await app.withPage(folder, path, async (page) => {
        await fill(page, required);
        await page.click(save);
        await expectToast(page, 'success', 'Contact Information succesfully save');
        let [row] = stored();
        assert.equal(row.user_id, user);
        assert.equal(row.phone_type, 'cell');
        assert.equal(row.state, '');
        assert.equal(row.middle_name, '');
        assert.equal(row.update_timestamp, null);
        assert.ok(row.insert_timestamp);
        await dismissToast(page, '#city');

        await page.selectOption('#state', 'TX');
        await page.selectOption('#country', 'None');
        await page.selectOption('#phoneType', 'office');
        await fill(page, { city: 'Austin' });
        await page.click(save);
        await expectToast(page, 'success', 'Contact Information succesfully save');
        [row] = stored();
        assert.deepEqual([row.city, row.state, row.country, row.phone_type], ['Austin', 'TX', 'None', 'office']);
        assert.match(row.update_timestamp, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?\+00:00$/);
        assert.equal(row.sync_timestamp, null);
    });

    // The next visit shows the stored record.
    await app.withPage(folder, path, async (page) => {
        await page.waitForFunction(() => document.querySelector('#city').value === 'Austin');
        assert.equal(await page.inputValue('#firstName'), 'Ada');
        assert.equal(await selectedText(page, 'state'), 'Texas');
        assert.equal(await selectedText(page, 'country'), 'Select Country');
        assert.equal(await selectedText(page, 'phoneType'), 'Office');
    });
});

test('a stored state that is no code of the list shows the placeholder; a failed save says so', async () => {
    await app.createDatabase(profileDb, folder);
    profileDb.sql(
        folder,
        `INSERT INTO contact_info (user_id, first_name, last_names, postal_code, city, state, phone_type, phone_number, email)
                 VALUES ('${user}', 'Ada', 'Lovelace', '10001', 'Paris', 'XX', 'home', '1', 'ada@example.com');`,
    );
    profileDb.sql(
        folder,
        "CREATE TRIGGER read_only BEFORE UPDATE ON contact_info BEGIN SELECT RAISE(ABORT, 'read only'); END;",
    );
    await app.withPage(folder, path, async (page) => {
        await page.waitForFunction(() => document.querySelector('#city').value === 'Paris');
        assert.equal(await selectedText(page, 'state'), 'Select State');
        assert.equal(await selectedText(page, 'phoneType'), 'Home');
        await page.click(save);
        await expectToast(page, 'danger', 'Could not save Contact Information');
    });
    assert.equal(stored()[0].state, 'XX');
});
