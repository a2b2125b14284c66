// Events, forms and lists of the UI layer in Chromium.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openTestPage, settled } from './harness.mjs';

let t;
before(async () => {
    t = await openTestPage('events');
    await t.page.waitForSelector('#log');
});
after(async () => t?.done());

const logLines = () => t.page.$$eval('#log li', (items) => items.map((item) => item.textContent));

async function logAfter(action) {
    const before = (await logLines()).length;
    await action();
    await settled(t.page);
    return (await logLines()).slice(before);
}

test('click re-renders what the handler changed', async () => {
    await t.page.click('#count-btn');
    await t.page.click('#count-btn');
    await t.page.waitForFunction(() => document.querySelector('#count').textContent === '2');
});

test('mounted fires once, after the first insertion', async () => {
    assert.equal((await logLines()).filter((line) => line === 'mounted').length, 1);
});

test("submit comes after the submit button's click and after the browser's validation", async () => {
    // Empty required field: the browser refuses, no submit reaches the page.
    assert.deepEqual(await logAfter(() => t.page.click('#add')), ['click:add']);
    await t.page.fill('#entry', 'Acme');
    await t.page.fill('#email', 'not-an-email');
    assert.deepEqual(await logAfter(() => t.page.click('#add')), ['click:add']);
    await t.page.fill('#email', 'a@b.c');
    await t.page.fill('#code', '12x');
    assert.deepEqual(await logAfter(() => t.page.click('#add')), ['click:add']);
    await t.page.fill('#code', '12');
    assert.deepEqual(await logAfter(() => t.page.click('#add')), ['click:add', 'submit']);
    assert.equal(new URL(t.page.url()).pathname, '/', 'the form did not navigate');
});

test("a click and the submit it starts travel in one post; a keystroke's post leaves within its own task", async () => {
    await settled(t.page);
    await t.page.evaluate(() => {
        window.posted = [];
        const native = window.fetch;
        window.fetch = (address, options) => {
            window.posted.push(JSON.parse(options.body).map((message) => message[3]));
            return native(address, options);
        };
    });
    // Posted by the time the event's dispatch returns: not held behind the page's next frame.
    const postedAtOnce = await t.page.evaluate(() => {
        const entry = document.querySelector('#entry');
        entry.value = 'Initech';
        entry.dispatchEvent(new Event('input', { bubbles: true }));
        return window.posted.length;
    });
    assert.equal(postedAtOnce, 1);
    await settled(t.page);
    await t.page.fill('#email', 'a@b.c');
    await t.page.fill('#code', '12');
    await settled(t.page);
    const before = await t.page.evaluate(() => window.posted.length);
    assert.deepEqual(await logAfter(() => t.page.click('#add')), ['click:add', 'submit']);
    assert.deepEqual(await t.page.evaluate((from) => window.posted.slice(from), before), [['click', 'submit']]);
});

test('user data typed into an input and shown in a table stays text', async () => {
    const hostile = '<img src=x onerror="window.pwned=1">';
    await t.page.fill('#entry', hostile);
    await logAfter(() => t.page.press('#entry', 'Enter'));
    const cell = await t.page.$eval('#entries tr:last-child td', (td) => ({
        text: td.textContent,
        html: td.innerHTML,
    }));
    assert.equal(cell.text, hostile);
    assert.equal(await t.page.$$eval('#entries img', (images) => images.length), 0);
    assert.equal(await t.page.$eval('#entries tr:last-child td[title]', (td) => td.getAttribute('title')), hostile);
    assert.equal(await t.page.evaluate(() => window.pwned), undefined);
});

test("change carries a checkbox's state and a select's value", async () => {
    assert.deepEqual(await logAfter(() => t.page.check('#agree')), ['change:true']);
    assert.deepEqual(await logAfter(() => t.page.uncheck('#agree')), ['change:false']);
    assert.deepEqual(await logAfter(() => t.page.selectOption('#pick', 'two')), ['pick:two']);
});

test('keydown bubbles from an inner input to its container', async () => {
    await t.page.fill('#inner', 'abc');
    assert.deepEqual(await logAfter(() => t.page.press('#inner', 'Enter')), ['key:Enter:abc']);
});

test('mouseenter and mouseleave', async () => {
    assert.deepEqual(
        await logAfter(async () => {
            await t.page.hover('#hover');
            await t.page.hover('#count-btn');
        }),
        ['enter', 'leave'],
    );
});

test("a file input reports the chosen files' names", async () => {
    const files = [
        { name: 'a.txt', mimeType: 'text/plain', buffer: Buffer.from('a') },
        { name: 'b b.pdf', mimeType: 'application/pdf', buffer: Buffer.from('b') },
    ];
    assert.deepEqual(await logAfter(() => t.page.setInputFiles('#file', files)), ['files:a.txt,b b.pdf']);
});

test('an input that raised an event shows its rendered value again, even an unchanged one', async () => {
    await t.page.fill('#salary', '12.5');
    await t.page.dispatchEvent('#salary', 'change');
    await settled(t.page);
    assert.equal(await t.page.inputValue('#salary'), '12.5');
    await t.page.fill('#salary', 'abc');
    await t.page.dispatchEvent('#salary', 'change');
    await settled(t.page);
    assert.equal(await t.page.inputValue('#salary'), '12.5');
});

test('keyed children keep their DOM nodes when moved and removed', async () => {
    await t.page.$eval('#keyed li[data-item=c]', (li) => (li.marked = true));
    await t.page.click('#reverse');
    await t.page.waitForFunction(() => document.querySelector('#keyed li').textContent === 'd');
    assert.deepEqual(await t.page.$$eval('#keyed li', (items) => items.map((li) => li.textContent)), [
        'd',
        'c',
        'b',
        'a',
    ]);
    await t.page.click('#drop-b');
    await t.page.waitForFunction(() => document.querySelectorAll('#keyed li').length === 3);
    assert.deepEqual(await t.page.$$eval('#keyed li', (items) => items.map((li) => li.textContent)), ['d', 'c', 'a']);
    assert.equal(await t.page.$eval('#keyed li[data-item=c]', (li) => li.marked), true);
});
