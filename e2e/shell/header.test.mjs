// The header shows the user's name (or e-mail) and picture; a picture that cannot be had gives the default one.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { browserFixture } from '../support/test_host.mjs';
import { startServer } from './support.mjs';

const picture = Buffer.alloc(300, 7);
const defaultPicture = readFileSync(new URL('../../assets/default_picture.png', import.meta.url));
const dataUrl = (bytes) => 'data:image/png;base64,' + bytes.toString('base64');

const app = browserFixture();
let server;
before(async () => {
    server = await startServer({ '/me.png': [200, picture] });
});
after(async () => {
    await server.close();
});

test('name, e-mail and picture, with the default picture on failure', async () => {
    const cases = [
        {
            name: 'Ada Lovelace',
            email: 'ada@example.test',
            picture: `${server.origin}/me.png`,
            shows: 'Ada Lovelace',
            src: dataUrl(picture),
        },
        {
            name: '',
            email: 'ada@example.test',
            picture: `${server.origin}/missing.png`,
            shows: 'ada@example.test',
            src: dataUrl(defaultPicture),
        },
        { name: '', email: '', picture: '', shows: '', src: dataUrl(defaultPicture) },
    ];
    for (const c of cases) {
        const { page, close } = await app.openAt(app.folder(), '/usr/profile/skills', {
            env: { QM_TEST_USER_NAME: c.name, QM_TEST_USER_EMAIL: c.email, QM_TEST_USER_PICTURE: c.picture },
        });
        try {
            const img = page.locator('#header-email img');
            await page.waitForFunction(() => document.querySelector('#header-email img')?.getAttribute('src'));
            assert.equal(await img.getAttribute('src'), c.src, JSON.stringify(c));
            assert.equal(await img.getAttribute('alt'), c.email);
            assert.equal(await img.getAttribute('title'), c.email);
            assert.equal(await page.textContent('#header-email'), `${c.shows} `);
        } finally {
            await close();
        }
    }
    assert.equal(server.hits.get('/me.png'), 1);
});
