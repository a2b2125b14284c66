// Selects of a shared option list in Chromium: each shows its value at once, holds every option when it can be
// opened (near the view, focused) and only its chosen one otherwise, and keeps its value through both.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openTestPage } from './harness.mjs';

let t;
before(async () => {
    t = await openTestPage('option-lists');
    await t.page.waitForSelector('#far option', { state: 'attached' });
});
after(async () => t?.done());

// What a select holds and shows: its option values, its value and the text of its chosen option.
const shown = (id) =>
    t.page.$eval(`#${id}`, (select) => ({
        options: Array.from(select.options, (option) => option.value),
        value: select.value,
        text: select.selectedOptions[0]?.textContent,
    }));
const holding = (id, count) =>
    t.page.waitForFunction(([s, n]) => document.querySelector(s).options.length === n, [`#${id}`, count]);
const scrollTo = (y) => t.page.evaluate((top) => window.scrollTo(0, top), y);

test('a select in view holds every option, one out of view only its chosen one', async () => {
    await holding('near', 3);
    assert.deepEqual(await shown('near'), { options: ['a', 'b', 'c'], value: 'a', text: 'Ann' });
    assert.deepEqual(await shown('far'), { options: ['c'], value: 'c', text: 'Cy' });
});

test('scrolled into view a select is filled, and out of view emptied, keeping its value', async () => {
    await scrollTo(3000);
    await holding('far', 3);
    assert.deepEqual(await shown('far'), { options: ['a', 'b', 'c'], value: 'c', text: 'Cy' });
    await scrollTo(0);
    await holding('far', 1);
    assert.deepEqual(await shown('far'), { options: ['c'], value: 'c', text: 'Cy' });
});

test('a focused select out of view holds every option, and a pick reaches the program', async () => {
    await t.page.$eval('#far', (select) => select.focus({ preventScroll: true }));
    await holding('far', 3);
    await t.page.$eval('#far', (select) => {
        select.value = 'b';
        select.dispatchEvent(new Event('change', { bubbles: true }));
    });
    await t.page.waitForFunction(() => document.querySelector('#far-value').textContent === 'b');
    await t.page.$eval('#far', (select) => select.blur());
    await holding('far', 1);
    assert.deepEqual(await shown('far'), { options: ['b'], value: 'b', text: 'Bob' });
});

test('another list replaces the options and keeps a value it still holds', async () => {
    await t.page.click('#fewer');
    await holding('near', 2);
    assert.deepEqual(await shown('near'), { options: ['a', 'c'], value: 'a', text: 'Ann' });
    assert.deepEqual(await shown('far'), { options: [], value: '', text: undefined });
});
