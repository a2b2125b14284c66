// The list pages' figures in WebKitGTK (the program's own web view, in a window on a virtual display) and in
// Chromium, against the test host on the per-user folders given as arguments: 10,000 applications with an
// interview each, 10,000 contacts, 100,000 applications. Each figure, LIST.FIGURE_ENGINE[_SIZE]_ms, is the median
// of its rounds after a warm-up round; list_timing.js, evaluated in the page by both engines, measures them.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { launchBrowser, startHost } from '../../e2e/shell/support.mjs';
import { startVirtualDisplay } from '../../e2e/support/virtual_display.mjs';

const [jobs, contacts, scale] = process.argv.slice(2);
const timing = readFileSync(new URL('./list_timing.js', import.meta.url), 'utf8');
const pageRunner = join(process.env.QM_BUILD_DIR, 'bench', 'tools', 'webkit_page_run');
const maxRounds = 7;
const roundsBudgetMs = 20000; // fewer rounds where one takes seconds
const roundLimitMs = 60000; // a round this slow is reported, not waited for, and its page is given up

const lists = [
    { name: 'jobs', folder: jobs, path: '/usr/job/application_list', openForm: true, size: '' },
    { name: 'contacts', folder: contacts, path: '/usr/contact_list', size: '' },
    { name: 'interviews', folder: jobs, path: '/usr/job/interview_list', size: '' },
    { name: 'jobs', folder: scale, path: '/usr/job/application_list', openForm: true, size: '_100000' },
];

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function chromium() {
    const browser = await launchBrowser();
    return {
        name: 'chromium',
        async open(url) {
            const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
            await page.goto(url);
            return { evaluate: (expression) => page.evaluate(expression), close: () => page.close() };
        },
        close: () => browser.close(),
    };
}

async function webkit() {
    const display = await startVirtualDisplay();
    // Private folders and no session bus: the engine keeps nothing of the user's.
    const home = mkdtempSync(join(tmpdir(), 'webkit_bench_'));
    const env = {
        ...display.env,
        HOME: home,
        XDG_CACHE_HOME: join(home, 'cache'),
        XDG_CONFIG_HOME: join(home, 'config'),
        XDG_DATA_HOME: join(home, 'data'),
        XDG_RUNTIME_DIR: home,
        DBUS_SESSION_BUS_ADDRESS: 'disabled:',
        NO_AT_BRIDGE: '1',
    };
    return {
        name: 'webkit',
        async open(url) {
            const child = spawn(pageRunner, [url], { env, stdio: ['pipe', 'pipe', 'pipe'] });
            let stderr = '';
            child.stderr.on('data', (chunk) => (stderr += chunk));
            const exited = new Promise((resolve) => child.once('exit', resolve));
            let busy = false;
            const answers = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
            return {
                async evaluate(expression) {
                    busy = true;
                    child.stdin.write(`${JSON.stringify(expression)}\n`);
                    const { value, done } = await answers.next();
                    busy = false;
                    if (done) throw new Error(`webkit_page_run ended: ${stderr}`);
                    const answer = JSON.parse(value);
                    if ('error' in answer) throw new Error(answer.error);
                    return answer.value;
                },
                async close() {
                    // A page still busy with a round given up is not waited for.
                    if (child.exitCode === null && !child.stdin.writableEnded && !busy) child.stdin.end();
                    else child.kill();
                    await exited;
                },
            };
        },
        async close() {
            await display.stop();
            rmSync(home, { recursive: true, force: true });
        },
    };
}

class TooSlow extends Error {}

// What `promise` gives, unless it takes longer than a round may.
async function withinLimit(promise) {
    promise.catch(() => {}); // given up, it may still fail when its page closes
    let timer;
    const limit = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new TooSlow(`a round took over ${roundLimitMs} ms`)), roundLimitMs);
    });
    try {
        return await Promise.race([promise, limit]);
    } finally {
        clearTimeout(timer);
    }
}

// The median of `run(round)` over the rounds after the warm-up one.
async function measure(run) {
    await withinLimit(run(0));
    const times = [];
    const started = Date.now();
    while (times.length < maxRounds && (times.length === 0 || Date.now() - started < roundsBudgetMs))
        times.push(await withinLimit(run(times.length + 1)));
    return median(times);
}

async function listFigures(engine, list) {
    const host = await startHost({
        args: [list.path],
        localAppData: list.folder,
        env: { QM_TEST_ICON_ORIGIN: 'http://127.0.0.1:9' },
    });
    const page = await engine.open(host.url);
    try {
        await page.evaluate(`${timing}\nnull;`);
        await page.evaluate('listTiming.ready()');
        // The slowest last: a page that gives up a round is given up with the figures left.
        const figures = [
            ['search_keystroke', () => 'listTiming.searchKeystroke()'],
            ...(list.openForm ? [['open_form', (round) => `listTiming.openForm(${round})`]] : []),
            ['all_rows_keystroke', () => 'listTiming.allRowsKeystroke()'],
        ];
        let givenUp = false;
        for (const [figure, call] of figures) {
            const name = `${list.name}.${figure}_${engine.name}${list.size}_ms`;
            if (givenUp) {
                console.error(`${name}: not measured, its page was given up`);
                continue;
            }
            try {
                const ms = await measure((round) => page.evaluate(call(round)));
                console.log(`${name} ${ms.toFixed(1)} ms`);
            } catch (error) {
                console.error(`${name}: not measured, ${error.message}`);
                // Too slow to measure is a result; anything else is a fault of the bench.
                givenUp = error instanceof TooSlow;
                if (!givenUp) process.exitCode = 1;
            }
        }
    } finally {
        await page.close();
        await host.stop();
    }
}

for (const start of [webkit, chromium]) {
    const engine = await start();
    try {
        for (const list of lists) await listFigures(engine, list);
    } finally {
        await engine.close();
    }
}
