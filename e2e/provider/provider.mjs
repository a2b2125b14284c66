// A real OpenID Connect provider on 127.0.0.1 for the sign-in tests and for `make run`. Its login and consent
// pages are our own and load nothing from any other host.
import { generateKeyPairSync, randomBytes } from 'node:crypto';
import { EventEmitter } from 'node:events';
import { readFile } from 'node:fs/promises';
import http from 'node:http';
import { fileURLToPath } from 'node:url';

import Provider from 'oidc-provider';

export const PUBLIC_CLIENT_ID = 'zelvora-desktop-public';
export const CONFIDENTIAL_CLIENT_ID = 'zelvora-desktop-confidential';
export const REDIRECT_PATH = '/callback';

const picturePath = fileURLToPath(new URL('../../assets/default_picture.png', import.meta.url));

const escapeHtml = (text) =>
    String(text).replace(
        /[&<>"']/g,
        (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c],
    );

const page = (title, body) => `<!doctype html>
<html><head><meta charset="utf-8"><title>${escapeHtml(title)}</title>
<style>body{font-family:sans-serif;max-width:28rem;margin:4rem auto}input,button{font-size:1rem;margin:.3rem 0}</style>
</head><body><h1>${escapeHtml(title)}</h1>${body}</body></html>`;

const loginPage = (uid, clientId) =>
    page(
        'Sign in',
        `<p>Signing in to <b>${escapeHtml(clientId)}</b>. Any name will do.</p>
<form method="post" action="/interaction/${escapeHtml(uid)}/login">
<label>Name <input id="login" name="login" required autofocus></label><br>
<button id="sign-in" type="submit">Sign in</button>
<button id="decline" type="submit" formaction="/interaction/${escapeHtml(uid)}/abort" formnovalidate>Cancel</button>
</form>`,
    );

const consentPage = (uid, clientId, scopes) =>
    page(
        'Allow access',
        `<p><b>${escapeHtml(clientId)}</b> asks for: ${escapeHtml(scopes.join(', '))}.</p>
<form method="post" action="/interaction/${escapeHtml(uid)}/confirm"><button id="allow" type="submit">Allow</button></form>
<form method="post" action="/interaction/${escapeHtml(uid)}/abort"><button id="deny" type="submit">Deny</button></form>`,
    );

async function readForm(req) {
    const chunks = [];
    let size = 0;
    for await (const chunk of req) {
        size += chunk.length;
        if (size > 16 * 1024) throw new Error('form too large');
        chunks.push(chunk);
    }
    return new URLSearchParams(Buffer.concat(chunks).toString('utf8'));
}

// A subject derived from the login name, so the same name signs in as the same user on every run.
const subjectOf = (login) => `user-${Buffer.from(login.trim().toLowerCase()).toString('hex')}`;
const loginOf = (subject) => Buffer.from(subject.replace(/^user-/, ''), 'hex').toString('utf8');

/**
 * Starts the provider. Options:
 *   port: listening port on 127.0.0.1 (0 picks a free one)
 *   redirectPorts: loopback ports the clients may be redirected to
 *   clientSecret: secret of the confidential client (random when absent)
 *   accessTokenTtl: seconds an access token lives
 * Resolves to { issuer, port, metadataEndpoint, clientSecret, events, close() }; `events` emits 'page' with the
 * name of each interaction page served ('login' or 'consent').
 */
export async function startProvider({ port = 0, redirectPorts = [8080], clientSecret, accessTokenTtl = 3600 } = {}) {
    const secret = clientSecret ?? randomBytes(24).toString('base64url');
    const server = http.createServer();
    await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', resolve);
    });
    const boundPort = server.address().port;
    const origin = `http://127.0.0.1:${boundPort}`;
    const events = new EventEmitter();
    const signingKey = generateKeyPairSync('rsa', { modulusLength: 2048 }).privateKey.export({ format: 'jwk' });
    const redirectUris = redirectPorts.map((p) => `http://127.0.0.1:${p}${REDIRECT_PATH}`);

    const provider = new Provider(origin, {
        clients: [
            {
                client_id: PUBLIC_CLIENT_ID,
                application_type: 'native',
                token_endpoint_auth_method: 'none',
                grant_types: ['authorization_code'],
                response_types: ['code'],
                redirect_uris: redirectUris,
            },
            {
                client_id: CONFIDENTIAL_CLIENT_ID,
                client_secret: secret,
                application_type: 'native',
                token_endpoint_auth_method: 'client_secret_basic',
                grant_types: ['authorization_code'],
                response_types: ['code'],
                redirect_uris: redirectUris,
            },
        ],
        pkce: { required: () => true },
        scopes: ['openid', 'email', 'profile'],
        claims: { openid: ['sub'], email: ['email'], profile: ['name', 'picture'] },
        features: { devInteractions: { enabled: false } },
        interactions: { url: (_ctx, interaction) => `/interaction/${interaction.uid}` },
        cookies: { keys: [randomBytes(32).toString('base64url')] },
        jwks: { keys: [{ ...signingKey, use: 'sig', alg: 'RS256' }] },
        ttl: { AccessToken: accessTokenTtl },
        async findAccount(_ctx, sub) {
            return {
                accountId: sub,
                async claims() {
                    const login = loginOf(sub);
                    return {
                        sub,
                        email: `${login.replace(/[^A-Za-z0-9._-]/g, '_')}@zelvora.test`,
                        name: login,
                        picture: `${origin}/pictures/${sub}.png`,
                    };
                },
            };
        },
    });
    const providerCallback = provider.callback();

    async function interaction(req, res, uid, action) {
        const details = await provider.interactionDetails(req, res);
        if (details.uid !== uid) throw new Error('interaction mismatch');
        const clientId = details.params.client_id;
        if (req.method === 'GET' && !action) {
            const html =
                details.prompt.name === 'login'
                    ? loginPage(uid, clientId)
                    : consentPage(uid, clientId, String(details.params.scope ?? '').split(' '));
            res.writeHead(200, { 'content-type': 'text/html; charset=utf-8', 'cache-control': 'no-store' });
            res.end(html);
            events.emit('page', details.prompt.name);
            return;
        }
        if (req.method !== 'POST') {
            res.writeHead(405).end();
            return;
        }
        const form = await readForm(req);
        let result;
        if (action === 'login') {
            const login = (form.get('login') ?? '').trim();
            if (!login) {
                res.writeHead(400, { 'content-type': 'text/plain' }).end('A name is needed.');
                return;
            }
            result = { login: { accountId: subjectOf(login) } };
        } else if (action === 'confirm') {
            const grant = details.grantId
                ? await provider.Grant.find(details.grantId)
                : new provider.Grant({ accountId: details.session.accountId, clientId });
            const missing = details.prompt.details.missingOIDCScope;
            if (missing) grant.addOIDCScope(missing.join(' '));
            result = { consent: { grantId: await grant.save() } };
        } else if (action === 'abort') {
            result = { error: 'access_denied', error_description: 'End-User aborted interaction' };
        } else {
            res.writeHead(404).end();
            return;
        }
        await provider.interactionFinished(req, res, result, { mergeWithLastSubmission: false });
    }

    server.on('request', async (req, res) => {
        try {
            const url = new URL(req.url, origin);
            const match = url.pathname.match(/^\/interaction\/([\w-]+)(?:\/(login|confirm|abort))?$/);
            if (match) return await interaction(req, res, match[1], match[2]);
            if (/^\/pictures\/[\w-]+\.png$/.test(url.pathname) && req.method === 'GET') {
                res.writeHead(200, { 'content-type': 'image/png' });
                res.end(await readFile(picturePath));
                return;
            }
            return providerCallback(req, res);
        } catch (error) {
            if (!res.headersSent) res.writeHead(500, { 'content-type': 'text/plain' });
            res.end(`Interaction failed: ${error.message}`);
        }
    });

    return {
        issuer: origin,
        port: boundPort,
        metadataEndpoint: `${origin}/.well-known/openid-configuration`,
        clientSecret: secret,
        events,
        close: () =>
            new Promise((resolve) => {
                server.closeAllConnections();
                server.close(() => resolve());
            }),
    };
}
