// The job pages' figures in Chromium against the test host, and in WebKitGTK (the program's own main window, on a
// virtual display) with the pages served in the window's process through its own channels, as the program serves
// them; on the per-user folders given as arguments: 10,000 applications with an interview each, 10,000 contacts,
// 100,000 applications. page_timing.js, evaluated in the page by the engines, measures them; each is the median of
// its rounds after a warm-up round:
// - LIST.search_keystroke_ENGINE[_100000]_ms, LIST.all_rows_keystroke_ENGINE[_100000]_ms and
//   jobs.open_form_ENGINE[_100000]_ms for the job, contact and interview lists;
// - jobs.save_e2e_ms, in WebKitGTK: a click on Save Job in the Add Job form until its toast says saved.
// Beside the window's figures, the same window showing the test host's page over its loopback HTTP channel:
// jobs.search_keystroke_webkit_http_ms and jobs.save_e2e_http_ms.
// And jobs.list_rss_mb_100000: the program's resident memory with the job list showing all 100,000 applications,
// the window's processes added up (each counts the libraries it shares with the others).
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { setTimeout as sleep } from 'node:timers/promises';
import { launchBrowser, noIcons, startHost } from '../../e2e/support/test_host.mjs';
import { startVirtualDisplay } from '../../e2e/support/virtual_display.mjs';

const [jobs, contacts, scale] = process.argv.slice(2);
// QM_BENCH_FIGURES=REGEX measures only the figures whose names it finds.
const chosen = new RegExp(process.env.QM_BENCH_FIGURES ?? '');
const timing = readFileSync(new URL('./page_timing.js', import.meta.url), 'utf8');
const pageRunner = join(process.env.QM_BUILD_DIR, 'shell_test_host', 'webkit_page_run');
const maxRounds = 7;
const roundsBudgetMs = 15000; // fewer rounds where one takes seconds
const roundLimitMs = 60000; // a round this slow is reported, not waited for, and its page is given up
const loadLimitMs = 60000;
const windowPage = 'ui://page/'; // the address of the window's own page

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// /proc/PID/stat of every process: its parent.
function processes() {
    const found = [];
    for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
        try {
            const [, rest] = readFileSync(`/proc/${pid}/stat`, "utf8").match(/^\d+ \(.*\) (.*)$/s);
            const fields = rest.split(' ');
            found.push({ pid: Number(pid), parent: Number(fields[1]) });
        } catch {
            // ended meanwhile
        }
    }
    return found;
}

// The process and every process it started, and theirs.
function tree(root) {
    const all = processes();
    const pids = [root];
    for (let i = 0; i < pids.length; i++) pids.push(...all.filter((p) => p.parent === pids[i]).map((p) => p.pid));
    return pids;
}

const residentMb = (pids) =>
    pids.reduce((sum, pid) => {
        const kb = readFileSync(`/proc/${pid}/status`, 'utf8').match(/^VmRSS:\s+(\d+) kB/m);
        return sum + (kb ? Number(kb[1]) / 1024 : 0);
    }, 0);

// The test host at `path` on `folder`, and `show(host.url)`'s page, which closes both.
async function besideHost(folder, path, show) {
    const host = await startHost({ args: [path], localAppData: folder, env: noIcons });
    try {
        const page = await show(host.url);
        return {
            ...page,
            async close() {
                await page.close();
                await host.stop();
            },
        };
    } catch (error) {
        await host.stop();
        throw error;
    }
}

async function chromium() {
    const browser = await launchBrowser();
    return {
        name: 'chromium',
        open: (folder, path) =>
            besideHost(folder, path, async (url) => {
                const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
                await page.goto(url);
                return { evaluate: (expression) => page.evaluate(expression), close: () => page.close() };
            }),
        close: () => browser.close(),
    };
}

// The main window with the program's pages served in its process (`http` false), or showing the test host's page.
async function webkit({ http }) {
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
    // The page runner shows `url`, or with `path` the program's pages there, on `folder`.
    async function show(url, { folder, path } = {}) {
        const args = path ? ['--app', path] : [url];
        const child = spawn(pageRunner, args, {
            env: folder ? { ...env, ...noIcons, LOCALAPPDATA: folder } : env,
            stdio: ['pipe', 'pipe', 'pipe'],
        });
        let stderr = '';
        child.stderr.on('data', (chunk) => (stderr += chunk));
        const exited = new Promise((resolve) => child.once('exit', resolve));
        const answers = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
        let busy = false;
        const evaluate = async (expression) => {
            busy = true;
            child.stdin.write(`${JSON.stringify(expression)}\n`);
            const { value, done } = await answers.next();
            busy = false;
            if (done) throw new Error(`webkit_page_run ended: ${stderr}`);
            const answer = JSON.parse(value);
            if ('error' in answer) throw new Error(`${answer.error} ${stderr}`);
            return answer.value;
        };
        // Until it has loaded, an expression may run in the empty page before it.
        const deadline = Date.now() + loadLimitMs;
        const loaded = `location.href === ${JSON.stringify(url)} && document.readyState === 'complete'`;
        while (!(await evaluate(loaded).catch(() => false))) {
            if (Date.now() > deadline) throw new Error(`${url} did not load: ${stderr}`);
            await sleep(100);
        }
        return {
            evaluate,
            pids: () => tree(child.pid),
            async close() {
                // A page still busy with a round given up is not waited for.
                if (child.exitCode === null && !busy) child.stdin.end();
                else child.kill();
                await exited;
            },
        };
    }
    return {
        name: http ? 'webkit_http' : 'webkit',
        open: (folder, path) =>
            http ? besideHost(folder, path, (url) => show(url)) : show(windowPage, { folder, path }),
        async close() {
            await display.stop();
            // The engine's web process outlives its window briefly and may still be writing its caches here.
            rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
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
async function rounds(run) {
    await withinLimit(run(0));
    const times = [];
    const started = Date.now();
    while (times.length < maxRounds && (times.length === 0 || Date.now() - started < roundsBudgetMs))
        times.push(await withinLimit(run(times.length + 1)));
    return median(times);
}

// A figure timed in the page: `call(round)` is the expression that runs one round.
const timed = (name, call) => ({ name, unit: 'ms', measure: (page) => rounds((round) => page.evaluate(call(round))) });

// The figures of one list page in `engine`; the slowest last, since a page that gives up a round is given up with
// the figures left.
function listFigures(list, engine, { openForm = false, size = '' } = {}) {
    const name = (figure) => `${list}.${figure}_${engine}${size}_ms`;
    return [
        timed(name('search_keystroke'), () => 'pageTiming.searchKeystroke()'),
        ...(openForm ? [timed(name('open_form'), (round) => `pageTiming.openForm(${round})`)] : []),
        timed(name('all_rows_keystroke'), () => 'pageTiming.allRowsKeystroke()'),
    ];
}

// The resident memory of a program that just opened the list and showed all its records: the window's processes,
// since the rounds before would leave the engine's garbage in it.
const listMemory = {
    name: 'jobs.list_rss_mb_100000',
    unit: 'MB',
    async measure(page) {
        await withinLimit(page.evaluate('pageTiming.showAll()'));
        return residentMb(page.pids());
    },
};

const jobList = '/usr/job/application_list';
const saveFigure = (name) => timed(name, (round) => `pageTiming.saveForm(${round})`);
const pages = (engine) =>
    engine === 'webkit_http'
        ? [
              {
                  folder: jobs,
                  path: jobList,
                  figures: [timed('jobs.search_keystroke_webkit_http_ms', () => 'pageTiming.searchKeystroke()')],
              },
              { folder: jobs, path: jobList, figures: [saveFigure('jobs.save_e2e_http_ms')] },
          ]
        : [
    { folder: jobs, path: jobList, figures: listFigures('jobs', engine, { openForm: true }) },
    { folder: contacts, path: '/usr/contact_list', figures: listFigures('contacts', engine) },
    { folder: jobs, path: '/usr/job/interview_list', figures: listFigures('interviews', engine) },
    { folder: scale, path: jobList, figures: listFigures('jobs', engine, { openForm: true, size: '_100000' }) },
    ...(engine === 'webkit'
        ? [
              { folder: scale, path: jobList, figures: [listMemory] },
              // Last: it adds jobs to the first folder.
              { folder: jobs, path: jobList, figures: [saveFigure('jobs.save_e2e_ms')] },
          ]
        : []),
];

async function pageFigures(engine, { folder, path, figures }) {
    let page;
    try {
        page = await engine.open(folder, path);
        await page.evaluate(`${timing}\nnull;`);
        await withinLimit(page.evaluate('pageTiming.ready()'));
        let givenUp = false;
        for (const { name, unit, measure } of figures) {
            if (givenUp) {
                console.error(`${name}: not measured, its page was given up`);
                continue;
            }
            try {
                console.log(`${name} ${(await measure(page)).toFixed(1)} ${unit}`);
            } catch (error) {
                console.error(`${name}: not measured, ${error.message}`);
                // Too slow to measure is a result; anything else is a fault of the bench.
                givenUp = error instanceof TooSlow;
                if (!givenUp) process.exitCode = 1;
            }
        }
    } catch (error) {
        console.error(`${path}: ${figures.map((f) => f.name).join(', ')} not measured, ${error.message}`);
        process.exitCode = 1;
    } finally {
        await page?.close();
    }
}

for (const start of [chromium, () => webkit({ http: true }), () => webkit({ http: false })]) {
    const engine = await start();
    try {
        for (const page of pages(engine.name)) {
            const figures = page.figures.filter(({ name }) => chosen.test(name));
            if (figures.length > 0) await pageFigures(engine, { ...page, figures });
        }
    } finally {
        await engine.close();
    }
}
