// Head elements, inline styles and scripts, SVG and evals in Chromium.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openTestPage } from './harness.mjs';

let t;
before(async () => {
    t = await openTestPage('document');
    await t.page.waitForSelector('#eval');
});
after(async () => t?.done());

test('title and link go into the head', async () => {
    assert.equal(await t.page.title(), 'Document test');
    assert.equal(
        await t.page.$eval('head link[rel=icon]', (link) => link.getAttribute('href')),
        'data:image/svg+xml,%3Csvg%3E%3C/svg%3E',
    );
});

test('inline styles apply in render order and an inline script runs once', async () => {
    assert.equal(await t.page.$eval('#styled', (p) => getComputedStyle(p).color), 'rgb(0, 128, 0)');
    assert.equal(await t.page.evaluate(() => window.scriptRuns), 1);
});

test('SVG is created in the SVG namespace and drawn', async () => {
    const icon = await t.page.$eval('#icon', (svg) => ({
        namespace: svg.namespaceURI,
        path: svg.firstElementChild.namespaceURI,
        width: svg.getBoundingClientRect().width,
    }));
    assert.deepEqual(icon, { namespace: 'http://www.w3.org/2000/svg', path: 'http://www.w3.org/2000/svg', width: 16 });
});

test("eval returns the script's value, an awaited promise, or the error's text", async () => {
    await t.page.click('#eval');
    await t.page.waitForSelector('#eval-results li');
    assert.deepEqual(await t.page.$$eval('#eval-results li', (items) => items.map((li) => li.textContent)), [
        'ok "Document test"',
        'error bad thing',
        'ok {"n":1}',
    ]);
});

test('evals run in the order sent', async () => {
    await t.page.click('#eval-order');
    await t.page.waitForFunction(() => (window.evalOrder || []).length === 4);
    assert.deepEqual(await t.page.evaluate(() => window.evalOrder), ['a', 'b', 'c', 'd']);
});

test('a reload gets the whole page again', async () => {
    await t.page.reload();
    await t.page.waitForSelector('#eval');
    assert.equal(await t.page.title(), 'Document test');
    assert.equal(await t.page.$$eval('#styled', (items) => items.length), 1);
});

test('contexts reach a child from the root and from a parent; a child with unchanged props is not re-rendered', async () => {
    assert.equal(await t.page.textContent('#context'), 'ui test host/green/same');
    await t.page.click('#rerender');
    await t.page.click('#rerender');
    await t.page.waitForFunction(() => document.querySelector('#parent-renders').textContent === '2');
    assert.equal(await t.page.textContent('#child-renders'), '1');
});

test('checked and selected are set as DOM properties', async () => {
    assert.equal(await t.page.$eval('#checked-box', (box) => box.checked), true);
    assert.equal(await t.page.$eval('#preselected', (select) => select.value), 'two');
});
