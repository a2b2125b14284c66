// The contact form and the contact list in Chromium: their markup, adding and editing, the search box, the
// column filters, the browser's own form checks, the toast's key press and a name that looks like markup.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';
import { browserFixture } from '../support/test_host.mjs';

const markupName = '<img src=x onerror=alert(1)>';
const contacts = [
    { name: 'Ann Archer', company: 'Zeta Labs', title: 'Recruiter', phone: '555-0101', email: 'ann@zeta.io' },
    { name: 'Andy Banner', company: 'Acme', title: 'Hiring Manager', phone: '555-0102', email: 'andy@acme.io' },
    { name: 'Jane Doe', company: 'Zenith', title: 'Engineer', phone: '555-0103', email: 'jane@zenith.io' },
    { name: markupName, company: 'Evil Inc', title: '', phone: '', email: '' },
];

const app = browserFixture();
let page;
const dialogs = [];
before(async () => {
    ({ page } = await app.openAt(app.folder(), '/usr/contact/', { ready: '#ContactForm' }));
    page.on('dialog', (dialog) => {
        dialogs.push(dialog.message());
        dialog.dismiss();
    });
});

async function openFromMenu(label, title) {
    await page.hover('[data-menu="jobs"]');
    await page.click(`#submenu-jobs a:text-is("${label}")`);
    await page.waitForFunction((t) => document.querySelector('#header-title').textContent === t, title);
    await page.mouse.move(900, 600);
}

const formInputs = () => page.locator('#ContactForm input');
const formValues = () => formInputs().evaluateAll((inputs) => inputs.map((i) => i.value));
const toast = () => page.locator('[role=alert]');

async function fillForm(values) {
    const inputs = formInputs();
    const order = [values.name, values.company, values.title, values.phone, values.email];
    for (let i = 0; i < order.length; ++i) await inputs.nth(i).fill(order[i]);
}

async function save() {
    await page.click('#ContactForm button:text-is("Save Contact")');
    await page.waitForFunction(() =>
        document.querySelector('[role=alert] .toast-body')?.textContent.startsWith('Contacts'),
    );
    return page.textContent('[role=alert] .toast-body');
}

async function shownRows() {
    return page.$$eval('table tbody tr', (rows) =>
        rows.map((row) => [...row.cells].slice(1).map((cell) => cell.textContent)),
    );
}

test('the form: its markup, a required name, adding contacts and closing the toast with a key', async () => {
    const outer = page.locator('#newcontact > div');
    assert.equal(await outer.getAttribute('class'), 'form-container mt-4');
    const form = page.locator('#newcontact > div > form');
    assert.equal(await form.getAttribute('id'), 'ContactForm');
    const groups = await form.locator('> div').evaluateAll((divs) =>
        divs.map((div) => ({
            cls: div.className,
            label: div.querySelector('label').textContent,
            labelClass: div.querySelector('label').getAttribute('class'),
            input: Object.fromEntries([...div.querySelector('input').attributes].map((a) => [a.name, a.value])),
        })),
    );
    const pattern = '^[a-zA-Z0-9._%+\\-]+@[a-zA-Z0-9.\\-]+\\.[a-zA-Z]{2,}$';
    assert.deepEqual(groups, [
        {
            cls: 'mb-3',
            label: 'Name',
            labelClass: 'form-label required-label',
            input: { class: 'form-control', type: 'text', required: 'true', autofocus: 'true' },
        },
        { cls: 'mb-3', label: 'Company', labelClass: null, input: { class: 'form-control' } },
        { cls: 'mb-3', label: 'Title', labelClass: null, input: { class: 'form-control' } },
        { cls: 'mb-3', label: 'Phone Number', labelClass: null, input: { class: 'form-control', type: 'tel' } },
        { cls: 'mb-3', label: 'Email', labelClass: null, input: { class: 'form-control', type: 'email', pattern } },
    ]);
    // "Save Contact" is the form's last child and submits it; the toast comes after the form.
    const last = await form.evaluate(({ lastElementChild: e }) => [e.tagName, e.className, e.textContent, e.type]);
    assert.deepEqual(last, ['BUTTON', 'btn btn-primary mb-3', 'Save Contact', 'submit']);
    const focused = () => document.activeElement === document.querySelector('#ContactForm input');
    assert.equal(await page.evaluate(focused), true);

    // The e-mail pattern is in force: the browser compiles it (with the "v" flag) and refuses what it refuses.
    const email = formInputs().nth(4);
    const addresses = ['a@b', 'ann@zeta', 'ann@zeta.i', 'ann@zeta_corp.io', 'ann@zeta.io', 'a-b_c%d+e@x-y.co.uk'];
    const verdicts = await email.evaluate((input, list) => {
        const mismatched = list.map((address) => ((input.value = address), input.validity.patternMismatch));
        input.value = '';
        return mismatched;
    }, addresses);
    assert.deepEqual(verdicts, [true, true, true, true, false, false]);

    // The browser keeps an empty name, or a malformed e-mail, from reaching the page.
    const malformed = ['ann at zeta.io', 'ann@zeta'];
    for (const values of [{ ...contacts[0], name: '' }, ...malformed.map((email) => ({ ...contacts[0], email }))]) {
        await fillForm(values);
        await page.click('#ContactForm button');
        await page.click('#ContactForm button'); // a second round trip: a toast would be there by now
        assert.equal(await toast().count(), 0, JSON.stringify(values));
        assert.equal(await form.evaluate((f) => f.checkValidity()), false);
    }

    for (const contact of contacts) {
        await fillForm(contact);
        assert.equal(await save(), 'Contacts successfuly saved 1');
        assert.deepEqual(await outer.evaluate((o) => [...o.children].map((c) => c.tagName + '.' + c.className)), [
            'FORM.',
            'DIV.toast-container position-fixed bottom-0 end-0 p-3',
        ]);
        assert.deepEqual(await formValues(), ['', '', '', '', '']);
        await page.focus('#ContactForm input');
        await page.keyboard.press('Shift');
        await toast().waitFor({ state: 'detached' });
    }
});

test('the list: its markup, the search, each filter, and Edit opening the contact', async () => {
    await openFromMenu('Contact List', '📇 Contact List');
    const search = page.locator('input[placeholder="Start typing to search ..."]');
    const place = (i) => [
        i.className,
        i.parentNode.className,
        i.parentNode.parentNode.className,
        i.hasAttribute('value'),
    ];
    assert.deepEqual(await search.evaluate(place), ['form-control', 'col-md-6', 'row mb-5', false]);
    assert.equal(await page.locator('#contacts > div').getAttribute('class'), 'container mt-4');
    assert.equal(await page.locator('.table-responsive-sm > table').getAttribute('class'), 'table table-bordered');
    const headers = await page.$$eval('table thead th', (cells) =>
        cells.map((cell) => {
            const input = cell.querySelector('input');
            return [cell.textContent, input && [input.className, input.id, input.placeholder].join('|')];
        }),
    );
    assert.deepEqual(headers, [
        ['Edit', null],
        ['Name', 'form-control|searchName|Name'],
        ['Company', 'form-control|searchCompany|Company'],
        ['Title', 'form-control|searchTitle|Title'],
        ['Email', 'form-control|searchEmail|Email'],
        ['Phone Number', 'form-control|searchPhone|Phone'],
    ]);
    assert.deepEqual(await shownRows(), []);

    await search.pressSequentially('an');
    await page.waitForFunction(() => document.querySelectorAll('table tbody tr').length === 3);
    assert.deepEqual(await shownRows(), [
        ['Andy Banner', 'Acme', 'Hiring Manager', 'andy@acme.io', '555-0102'],
        ['Ann Archer', 'Zeta Labs', 'Recruiter', 'ann@zeta.io', '555-0101'],
        ['Jane Doe', 'Zenith', 'Engineer', 'jane@zenith.io', '555-0103'],
    ]);

    const filters = [
        ['#searchName', 'ANN', ['Andy Banner', 'Ann Archer']],
        ['#searchCompany', 'z', ['Ann Archer', 'Jane Doe']],
        ['#searchTitle', 'engin', ['Jane Doe']],
        ['#searchEmail', 'ACME', ['Andy Banner']],
        ['#searchPhone', '0101', ['Ann Archer']],
    ];
    for (const [id, text, names] of filters) {
        await page.fill(id, text);
        await page.waitForFunction((n) => document.querySelectorAll('table tbody tr').length === n, names.length);
        assert.deepEqual(
            (await shownRows()).map((row) => row[0]),
            names,
            id,
        );
        await page.fill(id, '');
        await page.waitForFunction(() => document.querySelectorAll('table tbody tr').length === 3);
    }

    // Clearing the search keeps the rows; the markup name is a text.
    await search.fill('');
    await page.waitForTimeout(100);
    assert.equal((await shownRows()).length, 3);
    await search.fill('<img');
    await page.waitForFunction(() => document.querySelectorAll('table tbody tr').length === 1);
    assert.deepEqual((await shownRows())[0].slice(0, 2), [markupName, 'Evil Inc']);
    assert.equal(await page.locator('table img').count(), 0);

    await search.fill('Ann Archer');
    await page.waitForFunction(() => document.querySelector('tbody td:nth-child(2)')?.textContent === 'Ann Archer');
    const edit = page.locator('table tbody tr a');
    assert.equal(await edit.getAttribute('class'), 'btn btn-sm btn-primary');
    assert.equal(await edit.textContent(), 'Edit');
    assert.match(await edit.getAttribute('href'), /^\/usr\/contact\/[0-9a-f-]{36}$/);
    await edit.click();
    await page.waitForFunction(() => document.querySelector('#header-title').textContent === '📇 Edit Contact');
    await page.waitForFunction(() => document.querySelector('#ContactForm input').value === 'Ann Archer');
    assert.deepEqual(await formValues(), ['Ann Archer', 'Zeta Labs', 'Recruiter', '555-0101', 'ann@zeta.io']);

    // An edit stores the change under the same contact and empties the form.
    await formInputs().nth(2).fill('Head of Talent');
    assert.equal(await save(), 'Contacts successfuly saved 1');
    assert.deepEqual(await formValues(), ['', '', '', '', '']);
    await openFromMenu('Contact List', '📇 Contact List');
    await page.locator('input[placeholder="Start typing to search ..."]').fill('Archer');
    await page.waitForFunction(() => document.querySelectorAll('table tbody tr').length === 1);
    assert.deepEqual(await shownRows(), [['Ann Archer', 'Zeta Labs', 'Head of Talent', 'ann@zeta.io', '555-0101']]);
    assert.deepEqual(dialogs, []);
});
