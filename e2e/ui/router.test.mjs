// The router: layout and outlet, global title, links and navigation from tasks, in Chromium.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { openTestPage } from './harness.mjs';

let t;
before(async () => {
    t = await openTestPage('router', '/missing/path');
    await t.page.waitForSelector('#home');
});
after(async () => t?.done());

const text = (selector) => t.page.$eval(selector, (element) => element.textContent);

test('a path that does not parse goes to the error hook and shows /', async () => {
    assert.match(t.host.stderr(), /ui-error: Route did not match: \/missing\/path/);
    assert.equal(await text('#outlet'), 'home');
});

test('a layout reading the title its page writes on every render settles after one pass', async () => {
    await sleep(200);
    assert.equal(await text('#title'), 'Home page');
    assert.equal(await text('#layout-renders'), '2');
});

test('a link has its href, class and attributes and navigates in memory', async () => {
    const link = await t.page.$eval('#to-item', (a) => ({
        href: a.getAttribute('href'),
        cls: a.className,
        extra: a.dataset.extra,
    }));
    assert.deepEqual(link, { href: '/item/42', cls: 'nav-link', extra: 'x' });
    await t.page.click('#to-item');
    await t.page.waitForSelector('#item');
    assert.equal(await text('#item p'), 'item 42 (current)');
    assert.equal(new URL(t.page.url()).pathname, '/', 'the browser did not follow the href');
    await sleep(200);
    assert.equal(await text('#title'), 'Item 42');
    assert.equal(await text('#layout-renders'), '3');
});

test('a task that navigates after an await, unmounting its own page, leaves the program sound', async () => {
    await t.page.click('#leave-later');
    await t.page.waitForSelector('#home');
    await t.page.click('#to-item');
    await t.page.waitForSelector('#item');
    await t.page.click('#to-home');
    await t.page.waitForSelector('#home');
    assert.equal(await text('#title'), 'Home page');
});
