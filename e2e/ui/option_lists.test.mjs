// Selects of a shared option list in Chromium: each shows its value at once with that option alone, holds every
// option once it is used (focused or pressed), also of a list that arrives meanwhile, keeps its value through both,
// and holds its one option again out of view and unfocused.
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

test('a select unused shows its value with that option alone', async () => {
    assert.deepEqual(await shown('near'), { options: ['a'], value: 'a', text: 'Ann' });
    assert.deepEqual(await shown('far'), { options: ['c'], value: 'c', text: 'Cy' });
});

test('a pressed select holds every option and keeps its value; out of view it holds its one option again', async () => {
    await t.page.$eval('#near', (select) => select.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true })));
    await holding('near', 3);
    assert.deepEqual(await shown('near'), { options: ['a', 'b', 'c'], value: 'a', text: 'Ann' });
    await scrollTo(3000);
    await holding('near', 1);
    assert.deepEqual(await shown('near'), { options: ['a'], value: 'a', text: 'Ann' });
    await scrollTo(0);
});

test('a focused select holds every option, a pick reaches the program, and the focus gone it empties', async () => {
    await t.page.$eval('#far', (select) => select.focus({ preventScroll: true }));
    await holding('far', 3);
    assert.deepEqual(await shown('far'), { options: ['a', 'b', 'c'], value: 'c', text: 'Cy' });
    await t.page.$eval('#far', (select) => {
        select.value = 'b';
        select.dispatchEvent(new Event('change', { bubbles: true }));
    });
    await t.page.waitForFunction(() => document.querySelector('#far-value').textContent === 'b');
    await t.page.$eval('#far', (select) => select.blur());
    await holding('far', 1);
    assert.deepEqual(await shown('far'), { options: ['b'], value: 'b', text: 'Bob' });
});

test('another list replaces the options, every one of them in a select in use, and keeps a value it still holds', async () => {
    await t.page.$eval('#near', (select) => select.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true })));
    await holding('near', 3);
    await t.page.click('#fewer');
    await t.page.waitForFunction(() => document.querySelector('#far').options.length === 0);
    assert.deepEqual(await shown('near'), { options: ['a', 'c'], value: 'a', text: 'Ann' });
    assert.deepEqual(await shown('far'), { options: [], value: '', text: undefined });
});
