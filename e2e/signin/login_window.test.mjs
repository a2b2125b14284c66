// The GTK login window under Xvfb: it opens on the provider's login page through the proxy settings of a machine
// without network, and the user closing it ends the program with exit status 0.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import { test } from 'node:test';

import { PUBLIC_CLIENT_ID, startProvider } from '../provider/provider.mjs';
import { startVirtualDisplay, until } from '../support/virtual_display.mjs';
import { freePort, makeHome, probePath, writeSettings } from './signin_probe.mjs';

const artifacts = path.resolve('e2e/artifacts');

test('the login window shows the login page and closing it ends the program with status 0', async () => {
    const display = await startVirtualDisplay();
    const port = await freePort();
    const provider = await startProvider({ redirectPorts: [port] });
    const home = makeHome();
    try {
        const files = writeSettings(home, { provider, clientId: PUBLIC_CLIENT_ID, ports: [0, 65536, 'x', port] });
        const loginPage = once(provider.events, 'page');
        const env = {
            ...home.env,
            DISPLAY: display.env.DISPLAY,
            GDK_BACKEND: 'x11',
            http_proxy: 'http://127.0.0.1:9',
            https_proxy: 'http://127.0.0.1:9',
            ALL_PROXY: 'http://127.0.0.1:9',
            no_proxy: '127.0.0.1,localhost',
        };
        const child = spawn(probePath, ['auto', files.settings, files.keys, 'gtk', path.join(home.root, 'web')], {
            env,
            stdio: ['ignore', 'pipe', 'pipe'],
        });
        const output = [];
        readline.createInterface({ input: child.stdout }).on('line', (line) => output.push(line));
        child.stderr.on('data', (chunk) => output.push(chunk.toString()));
        const exited = once(child, 'exit');

        const [pageName] = await loginPage;
        assert.equal(pageName, 'login');
        let windowId = '';
        await until(
            async () => {
                windowId = await display.xdotool('search', '--name', 'Zelvora Login').catch(() => '');
                return windowId !== '';
            },
            'the login window',
            30000,
        );
        // Give WebKit a moment to paint the page it loaded.
        await new Promise((resolve) => setTimeout(resolve, 1500));
        mkdirSync(artifacts, { recursive: true });
        await display.screenshot(path.join(artifacts, 'login-window.png'));

        await display.closeWindow(windowId.split('\n')[0], exited);
        const [code, signal] = await exited;
        assert.equal(signal, null, output.join('\n'));
        assert.equal(code, 0, output.join('\n'));
        assert.match(output.join('\n'), /Login Window Close and Exit Requested/);
    } finally {
        home.remove();
        await provider.close();
        await display.stop();
    }
});
