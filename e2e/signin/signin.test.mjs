// The sign-in against a real OpenID provider on 127.0.0.1, with headless Chromium playing the user in the login
// window.
import assert from 'node:assert/strict';
import net from 'node:net';
import { after, before, describe, test } from 'node:test';

import { CONFIDENTIAL_CLIENT_ID, PUBLIC_CLIENT_ID, startProvider } from '../provider/provider.mjs';
import { LOADS, startHostileClients } from '../support/hostile_clients.mjs';
import { launchBrowser } from '../support/test_host.mjs';
import { freePort, makeHome, playUser, runProbe, writeSettings } from './signin_probe.mjs';

const now = () => Math.floor(Date.now() / 1000);
const ENTRY_KEYS = [
    'oauthtokennonce',
    'oauthtokenuser_info',
    'oauthtokenaccesstoken',
    'oauthtokenexpirationtimestamp',
    'oauthtokenscopes',
];

describe('sign-in against the test provider', () => {
    let provider;
    let ports;
    // Each case has a browser of its own, so no provider session carries over from another case.
    let browser;
    let context;

    before(async () => {
        ports = [await freePort(), await freePort()];
        provider = await startProvider({ redirectPorts: ports });
    });
    after(async () => {
        await provider?.close();
    });

    async function withHome(run) {
        const home = makeHome();
        browser = await launchBrowser();
        // One context per home: the provider's session lasts from one sign-in of the home to the next.
        context = await browser.newContext();
        try {
            await run(home);
        } finally {
            await browser.close();
            home.remove();
        }
    }

    const signIn = (home, files, user = {}) =>
        runProbe(home, ['auto', files.settings, files.keys], {
            onOpen: (url) => playUser(context, url, user),
        });

    test('first sign-in stores the state, a later start reuses it, a nearly expired one is renewed', async () => {
        // The first configured port is busy: the redirect goes to the second in both the request and the exchange.
        const busy = net.createServer();
        await new Promise((resolve) => busy.listen(ports[0], '127.0.0.1', resolve));
        try {
            await withHome(async (home) => {
                const files = writeSettings(home, {
                    provider,
                    clientId: CONFIDENTIAL_CLIENT_ID,
                    clientSecret: provider.clientSecret,
                    ports,
                });
                const first = await signIn(home, files, { login: 'Ada Lovelace' });
                assert.equal(first.code, 0, first.stderr);
                assert.equal(first.opens.length, 1);
                assert.equal(first.opens[0].title, 'Zelvora Login');
                const request = new URL(first.opens[0].open);
                assert.equal(request.searchParams.get('redirect_uri'), `http://127.0.0.1:${ports[1]}/callback`);
                assert.equal(request.searchParams.get('code_challenge_method'), 'S256');

                const { claims, access_token: accessToken } = first.result;
                assert.match(claims.sub, /^user-/);
                assert.equal(claims.name, 'ada lovelace');
                assert.equal(claims.email, 'ada_lovelace@zelvora.test');
                const picture = await fetch(claims.picture);
                assert.equal(picture.headers.get('content-type'), 'image/png');
                assert.ok(first.result.expiration_timestamp >= now() + 3500);
                assert.deepEqual(first.result.scopes.sort(), ['email', 'openid', 'profile']);

                const stored = (await runProbe(home, ['entries'])).result;
                for (const key of ENTRY_KEYS) assert.ok(stored[key], key);
                assert.ok(accessToken.length >= 32);
                assert.ok(!stored.oauthtokenaccesstoken.includes(accessToken), 'the stored access token is encrypted');
                assert.notEqual(stored.oauthtokennonce, 'RAW');
                assert.equal(JSON.parse(stored.oauthtokenuser_info).sub, claims.sub);

                const second = await signIn(home, files);
                assert.equal(second.code, 0, second.stderr);
                assert.equal(second.opens.length, 0, 'a valid stored sign-in opens no window');
                assert.equal(second.result.claims.sub, claims.sub);
                assert.equal(second.result.access_token, accessToken);

                await runProbe(home, ['save', 'oauthtokenexpirationtimestamp', String(now() + 590)]);
                const renewed = await signIn(home, files, { login: 'Ada Lovelace' });
                assert.equal(renewed.code, 0, renewed.stderr);
                assert.equal(renewed.opens.length, 1, 'a token valid for less than 600 seconds is renewed');
                assert.match(renewed.stderr, /Access Token is about to expire/);
                assert.notEqual(renewed.result.access_token, accessToken);
                assert.ok(renewed.result.expiration_timestamp >= now() + 3500);
            });
        } finally {
            await new Promise((resolve) => busy.close(resolve));
        }
    });

    test('the sign-in completes while local clients press the redirect server', async (t) => {
        for (const load of LOADS) {
            await t.test(load.name, async () => {
                await withHome(async (home) => {
                    const files = writeSettings(home, { provider, clientId: PUBLIC_CLIENT_ID, ports: [ports[0]] });
                    const hostile = startHostileClients(load.kind, ports[0], load.count);
                    try {
                        const run = await signIn(home, files, { login: 'dora' });
                        assert.equal(run.code, 0, run.stderr);
                        assert.equal(run.opens.length, 1);
                        assert.equal(run.result.claims.name, 'dora');
                    } finally {
                        await hostile.stop();
                    }
                });
            });
        }
    });

    test('failed logins give clear errors after at most eleven attempts', async (t) => {
        const cases = [
            {
                name: 'wrong client secret',
                settings: { clientId: CONFIDENTIAL_CLIENT_ID, clientSecret: 'not-the-secret' },
                user: {},
                error: /invalid_client/,
            },
            {
                name: 'user declines',
                settings: { clientId: PUBLIC_CLIENT_ID },
                user: { decline: true },
                error: /access_denied/,
            },
            {
                name: 'user denies the consent',
                settings: { clientId: PUBLIC_CLIENT_ID },
                user: { deny: true, login: 'bob' },
                error: /access_denied/,
            },
        ];
        for (const c of cases) {
            await t.test(c.name, async () => {
                await withHome(async (home) => {
                    const files = writeSettings(home, { provider, ports, ...c.settings });
                    const run = await signIn(home, files, c.user);
                    assert.equal(run.code, 1, run.stderr);
                    assert.equal(run.opens.length, 11);
                    assert.match(run.result.error, /Authentication Error: /);
                    assert.match(run.result.error, c.error);
                    const stored = (await runProbe(home, ['entries'])).result;
                    for (const key of ENTRY_KEYS) assert.equal(stored[key], null, key);
                });
            });
        }
    });

    test('a keys text without the token key fails before any login window', async () => {
        await withHome(async (home) => {
            const files = writeSettings(home, { provider, clientId: PUBLIC_CLIENT_ID, ports, tokenKey: null });
            const run = await signIn(home, files);
            assert.equal(run.code, 1);
            assert.equal(run.opens.length, 0);
            assert.match(run.result.error, /No OAuth Encryption Key in KEYS YAML file/);
        });
    });

    test('an unregistered redirect address shows the provider error; closing the window ends with status 0', async () => {
        await withHome(async (home) => {
            const files = writeSettings(home, {
                provider,
                clientId: PUBLIC_CLIENT_ID,
                ports,
                redirectPath: '/elsewhere',
            });
            let shown = '';
            const run = await runProbe(home, ['auto', files.settings, files.keys], {
                onOpen: async (url) => {
                    shown = await playUser(context, url);
                    return 'close';
                },
            });
            assert.match(shown, /redirect_uri/);
            assert.equal(run.code, 0, run.stderr);
            assert.equal(run.result, undefined);
            assert.match(run.stderr, /Login Window Close and Exit Requested/);
        });
    });

    test('logout clears every stored entry and closes the window', async () => {
        await withHome(async (home) => {
            const files = writeSettings(home, { provider, clientId: PUBLIC_CLIENT_ID, ports });
            assert.equal((await signIn(home, files, { login: 'carol' })).code, 0);
            await runProbe(home, ['save', 'user_uid', 'some-user-id']);
            const out = await runProbe(home, ['logout']);
            assert.equal(out.result.closed, true);
            for (const [key, value] of Object.entries(out.result.entries)) assert.equal(value, null, key);
        });
    });

    test('logout deletes the entries of a stored sign-in that no longer loads', async () => {
        await withHome(async (home) => {
            // No access-token entry: the record cannot be loaded, yet its other entries must go.
            await runProbe(home, ['save', 'oauthtokenscopes', '["openid"]']);
            await runProbe(home, ['save', 'oauthtokenexpirationtimestamp', String(now() + 3600)]);
            const out = await runProbe(home, ['logout']);
            assert.equal(out.result.closed, true);
            assert.match(out.stderr, /Error deleting stored id\. Error /);
            for (const [key, value] of Object.entries(out.result.entries)) assert.equal(value, null, key);
        });
    });
    test('ports held by other programs: named once without 0 configured; with 0 a free loopback port serves', async () => {
        const held = [net.createServer(), net.createServer()];
        for (const [i, server] of held.entries())
            await new Promise((resolve) => server.listen(ports[i], '127.0.0.1', resolve));
        try {
            await withHome(async (home) => {
                const fixed = writeSettings(home, { provider, clientId: PUBLIC_CLIENT_ID, ports });
                const refused = await signIn(home, fixed);
                assert.equal(refused.code, 1, refused.stderr);
                assert.equal(refused.opens.length, 0);
                assert.ok(
                    refused.result.error.endsWith(
                        `Another program holds 127.0.0.1:${ports[0]}, 127.0.0.1:${ports[1]}.`,
                    ),
                    refused.result.error,
                );
                // One attempt: the ports stay held, so asking again would only repeat it.
                assert.equal(refused.stderr.split('Unable to start local server').length - 1, 1, refused.stderr);
                // No line about a port that was never tried.
                assert.ok(!refused.stderr.includes('Could not initialize localserver'), refused.stderr);

                // The provider takes a loopback redirect on any port for a native client.
                const any = writeSettings(home, { provider, clientId: PUBLIC_CLIENT_ID, ports: [...ports, 0] });
                const signedIn = await signIn(home, any, { login: 'Grace Hopper' });
                assert.equal(signedIn.code, 0, signedIn.stderr);
                const redirect = new URL(new URL(signedIn.opens[0].open).searchParams.get('redirect_uri'));
                assert.equal(redirect.hostname, '127.0.0.1');
                assert.ok(!ports.includes(Number(redirect.port)), redirect.href);
                assert.match(signedIn.result.claims.sub, /^user-/);
            });
        } finally {
            for (const server of held) server.close();
        }
    });
});
