// The page's posts under failure: a post that fails goes again, ahead of newer ones, and the program handles each
// event once; a page that cannot reach the program says so and sends what it kept once it can.
import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';
import { openTestPage, settled } from './harness.mjs';

let t;
afterEach(async () => t?.done());

const logLines = () => t.page.$$eval('#log li', (items) => items.map((item) => item.textContent));
const count = () => t.page.$eval('#count', (span) => span.textContent);

test('failed posts are sent again in order, and one that reached the program before failing counts once', async () => {
    t = await openTestPage('events');
    await t.page.waitForSelector('#log');
    // Each kind of failure in turn, then a post that gets through: refused on the way, lost on the way back
    // (handled by the program, but the page sees a network error), answered with an error status.
    const failures = [
        (route) => route.abort(),
        async (route) => {
            await route.fetch();
            await route.abort();
        },
        (route) => route.fulfill({ status: 503, body: '' }),
    ];
    let posts = 0;
    await t.page.route('**/post?*', async (route) => {
        const fail = failures[posts++ % (failures.length + 1)];
        if (fail) await fail(route);
        else await route.continue();
    });
    for (let i = 0; i < 4; i += 1) await t.page.click('#count-btn');
    await t.page.focus('#inner');
    for (const key of 'abcdef') await t.page.keyboard.press(key);
    await t.page.waitForFunction(() => document.querySelector('#count').textContent === '4');
    await t.page.waitForFunction(() =>
        [...document.querySelectorAll('#log li')].some((li) => li.textContent.startsWith('key:f')),
    );
    await settled(t.page);
    assert.ok(posts > failures.length, 'posts failed on the way');
    assert.equal(await count(), '4');
    const keys = (await logLines()).filter((line) => line.startsWith('key:')).map((line) => line.split(':')[1]);
    assert.deepEqual(keys, ['a', 'b', 'c', 'd', 'e', 'f']);
});

test('a page that cannot reach the program says so, keeps its events and sends them once it can', async () => {
    t = await openTestPage('events');
    await t.page.waitForSelector('#log');
    await t.page.route('**/post?*', (route) => route.abort());
    for (let i = 0; i < 3; i += 1) await t.page.click('#count-btn');
    const notice = await t.page.waitForSelector('#ui-lost-program', { state: 'visible' });
    assert.match(await notice.textContent(), /Lost the connection to the program/);
    // The notice leaves the page usable: a click goes through it.
    await t.page.click('#count-btn', { timeout: 5000 });
    assert.equal(await count(), '0');
    await t.page.unroute('**/post?*');
    await t.page.waitForFunction(() => document.querySelector('#count').textContent === '4');
    await t.page.waitForSelector('#ui-lost-program', { state: 'detached' });
});

test("a post of the page before a reload that arrives late swallows none of the reloaded page's clicks", async () => {
    t = await openTestPage('events');
    await t.page.waitForSelector('#log');
    for (let i = 0; i < 5; i += 1) await t.page.click('#count-btn');
    await t.page.waitForFunction(() => document.querySelector('#count').textContent === '5');
    // The sixth click's post is held on its way, and the page reloaded meanwhile.
    let held;
    const holding = new Promise((resolve) => {
        t.page.route(
            '**/post?*',
            (route) => {
                held = route;
                resolve();
            },
            { times: 1 },
        );
    });
    await t.page.click('#count-btn');
    await holding;
    await t.page.reload();
    await t.page.waitForFunction(() => document.querySelector('#count')?.textContent === '5');
    // Only now does it reach the program, numbered beyond the reloaded page's first clicks.
    const late = await held.fetch();
    assert.equal(late.status(), 410, 'the old page is told not to send it again');
    for (let i = 0; i < 3; i += 1) await t.page.click('#count-btn');
    await t.page.waitForFunction(() => document.querySelector('#count').textContent === '8', null, {
        timeout: 5000,
    });
});

test('a page that a newer tab took over says it is no longer connected and takes no more input', async () => {
    t = await openTestPage('events');
    await t.page.waitForSelector('#log');
    await t.page.click('#count-btn');
    await t.page.waitForFunction(() => document.querySelector('#count').textContent === '1');
    const newer = await t.page.context().browser().newPage();
    await newer.goto(t.host.url);
    await newer.waitForFunction(() => document.querySelector('#count')?.textContent === '1');

    // The older tab's click is answered 410: it is not the program's any more.
    await t.page.click('#count-btn');
    const notice = await t.page.waitForSelector('#ui-lost-program', { state: 'visible' });
    assert.match(await notice.textContent(), /no longer connected to the program/);
    await assert.rejects(t.page.click('#count-btn', { timeout: 1000 }), 'the older tab takes a click');
    await newer.click('#count-btn');
    await newer.waitForFunction(() => document.querySelector('#count').textContent === '2');
});
