// The page channel refuses requests without the token, or with a foreign Host or Origin, and keeps one stream.
import assert from 'node:assert/strict';
import http from 'node:http';
import { after, before, test } from 'node:test';
import { startBuiltProgram } from '../support/test_host.mjs';

let host;
let port;
let token;
before(async () => {
    host = await startBuiltProgram('platform/ui/ui_test_host', ['events']);
    const url = new URL(host.url);
    port = Number(url.port);
    token = url.searchParams.get('t');
});
after(async () => host?.stop());

function request({ method = 'GET', path, headers = {}, body }) {
    return new Promise((resolve, reject) => {
        const req = http.request({ host: '127.0.0.1', port, method, path, headers, agent: false }, (res) => {
            res.resume();
            resolve(res);
        });
        req.on('error', reject);
        if (body) req.write(body);
        req.end();
    });
}

test('requests without the token or with a foreign Host or Origin are refused', async () => {
    const host = `127.0.0.1:${port}`;
    const origin = `http://${host}`;
    const cases = [
        ['the page with its token', { path: `/?t=${token}`, headers: { Host: host } }, 200],
        ['no token', { path: '/', headers: { Host: host } }, 403],
        ['another token', { path: `/?t=${'0'.repeat(64)}`, headers: { Host: host } }, 403],
        ['a foreign Host', { path: `/?t=${token}`, headers: { Host: `attacker.test:${port}` } }, 403],
        ['localhost as Host', { path: `/?t=${token}`, headers: { Host: `localhost:${port}` } }, 403],
        [
            "a post from the page's origin",
            { method: 'POST', path: `/post?t=${token}`, headers: { Host: host, Origin: origin }, body: '[]' },
            204,
        ],
        [
            'a post without Origin',
            { method: 'POST', path: `/post?t=${token}`, headers: { Host: host }, body: '[]' },
            403,
        ],
        [
            'a post from a foreign Origin',
            {
                method: 'POST',
                path: `/post?t=${token}`,
                headers: { Host: host, Origin: 'http://attacker.test' },
                body: '[]',
            },
            403,
        ],
        ['the stream without token', { path: '/events', headers: { Host: host } }, 403],
    ];
    for (const [what, options, status] of cases) {
        const response = await request(options);
        assert.equal(response.statusCode, status, what);
    }
});

test('a newer event stream ends the older one', async () => {
    const headers = { Host: `127.0.0.1:${port}` };
    const first = await request({ path: `/events?t=${token}`, headers });
    const ended = new Promise((resolve) => first.on('close', resolve));
    const second = await request({ path: `/events?t=${token}`, headers });
    await ended;
    assert.equal(second.statusCode, 200);
    second.destroy();
});
