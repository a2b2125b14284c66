// The home page's tiles: each site's icon found in the order favicon.ico, favicon.png, favicon service; files that
// are too small or HTML pages are passed over; the last fallback hands the service's address to the page.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { browserFixture } from '../support/test_host.mjs';
import { until } from '../support/virtual_display.mjs';
import { startServer } from './support.mjs';

const ico = Buffer.alloc(76, 1);
const png = Buffer.alloc(90, 2);
const service = Buffer.alloc(120, 3);
const dataUrl = (bytes) => 'data:image/png;base64,' + bytes.toString('base64');
const html = (doctype) => Buffer.from(`${doctype}<html><body>${' '.repeat(100)}</body></html>`);

const app = browserFixture();
let server;
before(async () => {
    server = await startServer({
        '/indeed.com/favicon.ico': [200, ico],
        '/glassdoor.com/favicon.ico': [200, html('<!DOCTYPE html>')],
        '/glassdoor.com/favicon.png': [200, png],
        '/monster.com/favicon.ico': [200, Buffer.alloc(75, 1)],
        '/monster.com/favicon.png': [200, html('<!doctype html>')],
        '/favicon-service?sz=64&domain=monster.com': [200, service],
    });
});
after(async () => {
    await server.close();
});

test('tiles show the first acceptable icon, and the service address when none is', async () => {
    const { page, close } = await app.openAt(app.folder(), '/', { env: { QM_TEST_ICON_ORIGIN: server.origin } });
    try {
        const src = (domain) => page.locator(`.center-grid img[alt="${domain}"]`).getAttribute('src');
        await page.waitForFunction(() =>
            [...document.querySelectorAll('.center-grid img')].every((img) => img.getAttribute('src')),
        );
        const cases = [
            ['indeed.com', dataUrl(ico)],
            ['glassdoor.com', dataUrl(png)],
            ['monster.com', dataUrl(service)],
            ['ziprecruiter.com', `${server.origin}/favicon-service?sz=64&domain=ziprecruiter.com`],
        ];
        for (const [domain, expected] of cases) assert.equal(await src(domain), expected, domain);
        const tile = page.locator('.center-grid a').first();
        assert.equal(await tile.getAttribute('href'), 'https://indeed.com');
        assert.equal(await tile.getAttribute('target'), '_blank');
        assert.equal(await page.locator('.center-grid a').count(), 37);
        assert.equal(server.hits.get('/glassdoor.com/favicon.png'), 1);

        // A second visit, after another page replaced Home, reads the cache: no request for a cached icon, while a
        // domain with nothing cached is asked again.
        const uncached = '/ziprecruiter.com/favicon.ico';
        assert.equal(server.hits.get(uncached), 1);
        await page.hover('[data-menu="settings"]');
        await page.click('#open-settings');
        await page.locator('.center-grid').waitFor({ state: 'detached' });
        await page.click('[data-menu="home"]');
        await page.waitForFunction(() => {
            const images = [...document.querySelectorAll('.center-grid img')];
            return images.length === 37 && images.every((img) => img.getAttribute('src'));
        });
        await until(() => server.hits.get(uncached) === 2, 'the uncached domain asked again');
        for (const [domain, expected] of cases.slice(0, 3)) assert.equal(await src(domain), expected, domain);
        for (const path of [
            '/indeed.com/favicon.ico',
            '/glassdoor.com/favicon.ico',
            '/glassdoor.com/favicon.png',
            '/monster.com/favicon.ico',
            '/monster.com/favicon.png',
            '/favicon-service?sz=64&domain=monster.com',
        ])
            assert.equal(server.hits.get(path), 1, path);
    } finally {
        await close();
    }
});
