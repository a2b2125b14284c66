// The job pages' figures in Chromium against the test host, and in WebKitGTK (the program's own main window, on a
// virtual display) with the pages served in the window's process through its own channels, as the program serves
// them; on the per-user folders given as arguments: 10,000 applications with an interview each, 10,000 contacts,
// 100,000 applications. page_timing.js, evaluated in the page by the engines, measures them; each is the median of
// its rounds after a warm-up round:
// - LIST.search_keystroke_ENGINE[_100000]_ms, LIST.all_rows_keystroke_ENGINE[_100000]_ms and
//   jobs.open_form_ENGINE[_100000]_ms for the job, contact and interview lists;
// - jobs.end_key_ENGINE_ms: End pressed at the top of the 10,000 applications until the last one is drawn in view;
// - jobs.save_e2e_ms, in WebKitGTK: a click on Save Job in the Add Job form until its toast says saved;
// - jobs.held_page_down_rest_ms, in WebKitGTK: Page Down held over the 10,000 applications (see heldPageDown).
// Beside the window's figures, the same window showing the test host's page over its loopback HTTP channel:
// jobs.search_keystroke_webkit_http_ms and jobs.save_e2e_http_ms.
// And jobs.list_rss_mb_100000: the program's resident memory with the job list showing all 100,000 applications,
// the window's processes added up (each counts the libraries it shares with the others).
import { readFileSync } from 'node:fs';
import { launchBrowser, noIcons, startHost } from '../../e2e/support/test_host.mjs';
import { startWebKit, windowPage } from '../../e2e/support/webkit_page.mjs';
import { median, residentMb } from '../support/figures.mjs';

const [jobs, contacts, scale] = process.argv.slice(2);
// QM_BENCH_FIGURES=REGEX measures only the figures whose names it finds.
const chosen = new RegExp(process.env.QM_BENCH_FIGURES ?? '');
const timing = readFileSync(new URL('./page_timing.js', import.meta.url), 'utf8');
const maxRounds = 7;
const roundsBudgetMs = 15000; // fewer rounds where one takes seconds
const roundLimitMs = 60000; // a round this slow is reported, not waited for, and its page is given up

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
    const engine = await startWebKit();
    return {
        name: http ? 'webkit_http' : 'webkit',
        open: (folder, path) =>
            http ? besideHost(folder, path, (url) => engine.open(url)) : engine.open(windowPage, { folder, path }),
        close: () => engine.close(),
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

// The median of `run(round)` over the rounds after the warm-up one: at least `least` of them.
async function rounds(run, least = 1) {
    await withinLimit(run(0));
    const times = [];
    const started = Date.now();
    while (times.length < maxRounds && (times.length < least || Date.now() - started < roundsBudgetMs))
        times.push(await withinLimit(run(times.length + 1)));
    return median(times);
}

// A figure timed in the page: `call(round)` is the expression that runs one round.
const timed = (name, call) => ({ name, unit: 'ms', measure: (page) => rounds((round) => page.evaluate(call(round))) });

// The figures of one list page in `engine`; the slowest last, since a page that gives up a round is given up with
// the figures left.
function listFigures(list, engine, { openForm = false, endKey = false, size = '' } = {}) {
    const name = (figure) => `${list}.${figure}_${engine}${size}_ms`;
    return [
        timed(name('search_keystroke'), () => 'pageTiming.searchKeystroke()'),
        ...(openForm ? [timed(name('open_form'), (round) => `pageTiming.openForm(${round})`)] : []),
        ...(endKey ? [timed(name('end_key'), () => 'pageTiming.endKey()')] : []),
        timed(name('all_rows_keystroke'), () => 'pageTiming.allRowsKeystroke()'),
    ];
}

// A held Page Down in the window, from the top of the list of every record: one press alone gives the place a
// press takes the list to, then 300 presses at 30 a second come from the display's keyboard; the figure runs from
// the last press until the list last moved. It is not measured unless every press reached the list and the list
// rests where that many presses take it.
const heldPresses = 300;
const heldPageDown = {
    name: 'jobs.held_page_down_rest_ms',
    unit: 'ms',
    measure: (page) =>
        rounds(async () => {
            await page.evaluate(`pageTiming.heldKeyReady('PageDown')`);
            await page.repeatKey('Next', 1, 0);
            const step = (await page.evaluate('pageTiming.heldKeyRest()')).top;
            await page.repeatKey('Next', heldPresses, 1000 / 30);
            const pressed = Date.now();
            const rest = await page.evaluate('pageTiming.heldKeyRest()');
            const place = step * (heldPresses + 1);
            if (rest.presses !== heldPresses + 1 || Math.abs(rest.top - place) > step / 2)
                throw new Error(
                    `${rest.presses} presses reached the list, which rests at ${rest.top} px, not ${place}`,
                );
            return Math.max(0, rest.moved - pressed);
        }, 3),
};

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
              { folder: jobs, path: jobList, figures: listFigures('jobs', engine, { openForm: true, endKey: true }) },
              { folder: contacts, path: '/usr/contact_list', figures: listFigures('contacts', engine) },
              { folder: jobs, path: '/usr/job/interview_list', figures: listFigures('interviews', engine) },
              {
                  folder: scale,
                  path: jobList,
                  figures: listFigures('jobs', engine, { openForm: true, size: '_100000' }),
              },
              ...(engine === 'webkit'
                  ? [
                        { folder: jobs, path: jobList, figures: [heldPageDown] },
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
