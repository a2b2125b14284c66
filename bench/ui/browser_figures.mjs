// The UI layer's end-to-end figures in Chromium, against the headless host whose address is the argument:
// the first render of a 1,000-row table page and one keystroke into its filter (event posted until the DOM is
// patched), each the median of its runs; and that first render divided by the first render of the same rows
// built by a hand-written DOM script (vanilla_rows.html, served from loopback too), loaded side by side.
// What the first render is made of, and how long a keystroke's post waits to start and to be answered, go to
// stderr.
import { readFileSync } from 'node:fs';
import http from 'node:http';
import { launchBrowser } from '../../e2e/support/test_host.mjs';
import { median } from '../support/figures.mjs';

const url = process.argv[2];
const runs = 7;

// The hand-written page, from a loopback server of our own.
const vanillaHtml = readFileSync(new URL('./vanilla_rows.html', import.meta.url));
const server = http.createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(vanillaHtml);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const vanillaUrl = `http://127.0.0.1:${server.address().port}/`;

const browser = await launchBrowser();
try {
    const page = await browser.newPage();
    // Time from navigation start until the batch that holds all rows is applied, and when each batch arrived and
    // how long applying it took.
    await page.addInitScript(() => {
        window.uiTimes = { batches: [] };
        const Native = window.EventSource;
        window.EventSource = function (address) {
            const source = new Native(address);
            window.uiTimes.streamOpened = performance.now();
            Object.defineProperty(source, 'onmessage', {
                set(handler) {
                    source.addEventListener('message', (event) => {
                        const arrived = performance.now();
                        handler(event);
                        window.uiTimes.batches.push({ arrived, applied: performance.now(), bytes: event.data.length });
                    });
                },
            });
            return source;
        };
        // The page's posts, the newest one's start and answer.
        const nativeFetch = window.fetch;
        window.fetch = (...args) => {
            const started = performance.now();
            return nativeFetch(...args).then((response) => {
                window.uiTimes.post = { started, answered: performance.now() };
                return response;
            });
        };
        document.addEventListener('ui-batch', () => {
            if (window.firstRender === undefined && document.querySelectorAll('#rows tr').length === 1000) {
                window.firstRender = performance.now();
            }
        });
    });

    const renders = [];
    const vanilla = [];
    const parts = [];
    const vanillaParts = [];
    for (let i = 0; i < runs; i++) {
        await page.goto(vanillaUrl);
        await page.waitForFunction(() => window.firstRender !== undefined);
        vanilla.push(await page.evaluate(() => window.firstRender));
        vanillaParts.push(
            await page.evaluate(() => ({
                document: performance.getEntriesByType('navigation')[0].responseEnd,
                start: window.scriptStarted - performance.getEntriesByType('navigation')[0].responseEnd,
                script: window.firstRender - window.scriptStarted,
            })),
        );

        await page.goto(url);
        await page.waitForFunction(() => window.firstRender !== undefined);
        renders.push(await page.evaluate(() => window.firstRender));
        parts.push(
            await page.evaluate(() => {
                const navigation = performance.getEntriesByType('navigation')[0];
                const rows = window.uiTimes.batches.find((batch) => batch.applied >= window.firstRender - 0.01);
                return {
                    document: navigation.responseEnd,
                    stream: window.uiTimes.streamOpened - navigation.responseEnd,
                    server: rows.arrived - window.uiTimes.streamOpened,
                    apply: rows.applied - rows.arrived,
                    bytes: rows.bytes,
                };
            }),
        );
    }

    const keystrokes = await page.evaluate(async () => {
        const input = document.querySelector('#filter');
        const word = 'company';
        const times = [];
        const posts = [];
        for (let i = 0; i < 50; i++) {
            const patched = new Promise((resolve) => document.addEventListener('ui-batch', resolve, { once: true }));
            input.value = word.slice(0, (i % 7) + 1);
            const start = performance.now();
            input.dispatchEvent(new Event('input', { bubbles: true }));
            await patched;
            const end = performance.now();
            times.push(end - start);
            const post = window.uiTimes.post;
            if (post && post.started >= start)
                posts.push({ wait: post.started - start, trip: post.answered - post.started });
            await new Promise((resolve) => requestAnimationFrame(resolve));
        }
        return { times, posts };
    });
    const postPart = (name) => median(keystrokes.posts.map((p) => p[name])).toFixed(2);
    console.error(
        `keystroke, medians: event to its post's start ${postPart('wait')} ms, post to its answer ${postPart('trip')} ms`,
    );

    const render = median(renders);
    console.log(`ui.keystroke_1000_rows.e2e_ms ${median(keystrokes.times).toFixed(2)} ms`);
    console.log(`ui.initial_render_1000_rows.e2e_ms ${render.toFixed(1)} ms`);
    console.log(`ui.initial_render_1000_rows.vs_vanilla ${(render / median(vanilla)).toFixed(2)} x`);
    const part = (name, of = parts) => median(of.map((p) => p[name])).toFixed(1);
    console.error(
        `first render, medians: vanilla ${median(vanilla).toFixed(1)} ms (document ${part('document', vanillaParts)} ms, ` +
            `script start ${part('start', vanillaParts)} ms, script ${part('script', vanillaParts)} ms); ` +
            `ours: document ${part('document')} ms, ` +
            `page script start ${part('stream')} ms, stream open to rows batch arrived (C++ render, encoding, ` +
            `transport) ${part('server')} ms, batch parse and apply ${part('apply')} ms (${part('bytes')} bytes)`,
    );
} finally {
    await browser.close();
    server.close();
}
