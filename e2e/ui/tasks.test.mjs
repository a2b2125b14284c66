// Resources and tasks in Chromium.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { openTestPage } from './harness.mjs';

let t;
before(async () => {
    t = await openTestPage('tasks');
    await t.page.waitForFunction(() => document.querySelector('#result')?.textContent === 'result for first');
});
after(async () => t?.done());

const text = (selector) => t.page.$eval(selector, (element) => element.textContent);

test('a resource whose signal changes twice quickly shows only the newer result', async () => {
    await t.page.fill('#query', 'slow');
    await t.page.fill('#query', 'fast');
    await t.page.waitForFunction(() => document.querySelector('#result').textContent === 'result for fast');
    await sleep(600);
    assert.equal(await text('#result'), 'result for fast');
    assert.equal(await text('#state'), 'ready');
});

test('a task still running when its page is left ends and writes nothing', async () => {
    await t.page.click('#start');
    await t.page.click('#toggle');
    await t.page.waitForFunction(() => !document.querySelector('#worker'));
    await sleep(600);
    assert.equal(await text('#late-writes'), '0');
    // The same task left to finish does write.
    await t.page.click('#toggle');
    await t.page.click('#start');
    await t.page.waitForFunction(() => document.querySelector('#late-writes').textContent === '1');
});
