// Serves the test provider for `make run`: a public client for the given redirect ports, and the program's two
// sign-in settings texts written for it into the state folder (oauth_settings, token_keys; owner-only). The token
// key is made once and kept, so a stored sign-in stays readable from one run to the next.
//   node e2e/provider/serve.mjs --port 8470 --redirect-ports 8471,8472 --state build/run/signin
import { randomBytes } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { PUBLIC_CLIENT_ID, startProvider } from './provider.mjs';

const { values } = parseArgs({
    options: {
        port: { type: 'string', default: '8470' },
        'redirect-ports': { type: 'string', default: '8471,8472' },
        state: { type: 'string' },
    },
});
if (!values.state) throw new Error('--state <folder> is required');

const redirectPorts = values['redirect-ports'].split(',').map(Number);
const provider = await startProvider({ port: Number(values.port), redirectPorts });

mkdirSync(values.state, { recursive: true, mode: 0o700 });
const keyFile = path.join(values.state, 'token_key');
if (!existsSync(keyFile)) writeFileSync(keyFile, randomBytes(32).toString('base64url'), { mode: 0o600 });
const tokenKey = readFileSync(keyFile, 'utf8').trim();

const settings = [
    'prod:',
    `  redirect_port: "${redirectPorts.join(',')}"`,
    `  domain: "127.0.0.1:${provider.port}"`,
    `  metadata_endpoint: "${provider.metadataEndpoint}"`,
    `  client_id: "${PUBLIC_CLIENT_ID}"`,
    '  scope: "openid email profile"',
    '',
].join('\n');
writeFileSync(path.join(values.state, 'oauth_settings'), settings, { mode: 0o600 });
writeFileSync(path.join(values.state, 'token_keys'), `prod:\n  oauthtoken: "${tokenKey}"\n`, { mode: 0o600 });

console.log(JSON.stringify({ ready: provider.issuer }));
// Each login or consent page served, for tests that play the user without seeing the page.
provider.events.on('page', (name) => console.log(JSON.stringify({ page: name })));
const stop = async () => {
    await provider.close();
    process.exit(0);
};
process.on('SIGTERM', stop);
process.on('SIGINT', stop);
