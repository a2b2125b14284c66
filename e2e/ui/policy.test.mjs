// The page's script policy in Chromium: the UI's own scripts and evals run; inline event attributes, "javascript:"
// addresses and scripts from any address do not.
import assert from 'node:assert/strict';
import http from 'node:http';
import { after, before, test } from 'node:test';
import { openTestPage, settled } from './harness.mjs';

let t;
let scriptServer;
let scriptRequests = 0;
let scriptUrl;
before(async () => {
    // Another origin on loopback that serves a script, and counts who asks for it.
    scriptServer = http.createServer((request, response) => {
        scriptRequests += 1;
        response.writeHead(200, { 'Content-Type': 'text/javascript' });
        response.end('window.foreignRan = true;');
    });
    await new Promise((resolve) => scriptServer.listen(0, '127.0.0.1', resolve));
    scriptUrl = `http://127.0.0.1:${scriptServer.address().port}/script.js`;

    t = await openTestPage('policy');
    await t.page.addInitScript(() => {
        window.violations = [];
        document.addEventListener('securitypolicyviolation', (e) => window.violations.push(e.effectiveDirective));
    });
    await t.page.reload();
    await t.page.waitForSelector('#script-address');
});
after(async () => {
    await t?.done();
    await new Promise((resolve) => scriptServer.close(resolve));
});

test("the page is served with a policy that names a nonce, and the UI's inline script runs once", async () => {
    const response = await t.page.reload();
    await t.page.waitForSelector('#script-address');
    const policy = response.headers()['content-security-policy'];
    assert.match(policy, /^script-src 'nonce-[0-9a-f]{32}' 'unsafe-eval'; object-src 'none'; base-uri 'none'$/);
    await t.page.waitForFunction(() => window.inlineScriptRuns === 1);
});

test('inline event attributes do not run', async () => {
    await t.page.click('#handler-button');
    await t.page.waitForFunction(() => window.violations.length >= 2);
    assert.equal(await t.page.evaluate(() => window.handlerRan), undefined);
    assert.ok((await t.page.evaluate(() => window.violations)).every((d) => d.startsWith('script-src')));
});

test('a javascript: link does not run', async () => {
    const before = await t.page.evaluate(() => window.violations.length);
    await t.page.click('#script-link');
    await t.page.waitForFunction((n) => window.violations.length > n, before);
    assert.equal(await t.page.evaluate(() => window.linkRan), undefined);
});

test('no script is loaded from an address, neither one the UI renders nor one inserted by other means', async () => {
    await t.page.fill('#script-address', scriptUrl);
    await t.page.press('#script-address', 'Tab');
    await t.page.waitForSelector('#addressed-script', { state: 'attached' });
    assert.equal(await t.page.$eval('#addressed-script', (s) => s.hasAttribute('src')), false);

    const before = await t.page.evaluate(() => window.violations.length);
    await t.page.evaluate((src) => {
        const unsigned = document.createElement('script');
        unsigned.src = src;
        document.head.append(unsigned);
        const inline = document.createElement('script');
        inline.textContent = 'window.unsignedRan = true;';
        document.head.append(inline);
    }, scriptUrl);
    await t.page.waitForFunction((n) => window.violations.length >= n + 2, before);
    await settled(t.page);
    assert.equal(await t.page.evaluate(() => window.foreignRan), undefined);
    assert.equal(await t.page.evaluate(() => window.unsignedRan), undefined);
    assert.equal(scriptRequests, 0);
});
