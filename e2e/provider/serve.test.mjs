// `make run`'s provider: started by the sourced script, it writes settings that point at itself.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';

import { freePort } from '../signin/signin_probe.mjs';

const run = promisify(execFile);

test('the run script starts the provider and exports matching settings', async () => {
    const state = mkdtempSync(path.join(tmpdir(), 'signin-run-'));
    try {
        const env = { ...process.env, QM_PROVIDER_PORT: String(await freePort()), QM_REDIRECT_PORTS: '8471,8472' };
        const script = `source scripts/signin_provider.sh && signin_provider_start "$1" &&
      printf '%s\\n---\\n%s\\n---\\n' "$ZELVORA_OAUTH_SETTINGS" "$ZELVORA_TOKEN_KEYS" &&
      node -e 'fetch(process.argv[1]).then((r) => r.text()).then((t) => process.stdout.write(t))' \
        "http://127.0.0.1:$QM_PROVIDER_PORT/.well-known/openid-configuration"; status=$?;
      signin_provider_stop; exit $status`;
        const { stdout } = await run('bash', ['-c', script, 'run', state], { env });
        const [settings, keys, metadata] = stdout.split('\n---\n');
        assert.match(settings, new RegExp(`metadata_endpoint: "http://127\\.0\\.0\\.1:${env.QM_PROVIDER_PORT}/`));
        assert.match(settings, /redirect_port: "8471,8472"/);
        assert.match(keys, /^prod:\n {2}oauthtoken: "[\w-]{43}"$/);
        assert.equal(JSON.parse(metadata).issuer, `http://127.0.0.1:${env.QM_PROVIDER_PORT}`);
        assert.equal(statSync(path.join(state, 'token_keys')).mode & 0o777, 0o600);
    } finally {
        rmSync(state, { recursive: true, force: true });
    }
});
