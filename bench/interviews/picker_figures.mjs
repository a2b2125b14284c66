// A job's interviews page in WebKitGTK (the program's own main window, its pages served in its process as the
// program serves them), over 3,500 contacts with 2 interviewers per interview; arguments: the seeded per-user
// folder and its job-search database file. Each figure is the median of its rounds after a warm-up round, each
// round in a window started afresh:
// - interviews.job_page_open_webkit[_N]_ms: from the document's start until every picker shows its stored
//   interviewer and that frame is drawn, for 10 interviews, and _1, _2 (a picker holds only its chosen option
//   until it is used); interviews.picker_press_to_full_webkit[_N]_ms: then a press on the first picker until it
//   holds every contact and that frame is drawn;
// - interviews.job_page_open_handwritten[_2]_ms: the same for a hand-written page that builds the selects of 10 (or
//   2) interviews with the DOM API (handwritten_pickers.html), and interviews.job_page_open_vs_handwritten, the
//   ratio for 10; the page of 2 tells how the machine compares with the one the 2-interview budget was set on;
// - interviews.job_page_click_answer_400_ms: with 400 interviews, a click on the first form's "➕ Add Interviewer"
//   made once the page shows (its first form drawn), until the new picker is drawn;
// - interviews.job_page_rss_mb_400: then the resident memory of the window's processes added up.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import http from 'node:http';
import { setTimeout as sleep } from 'node:timers/promises';
import { startWebKit, windowPage } from '../../e2e/support/webkit_page.mjs';
import { median, residentMb } from '../support/figures.mjs';

const [folder, database] = process.argv.slice(2);
// QM_BENCH_FIGURES=REGEX measures only the figures whose names it finds.
const chosen = new RegExp(process.env.QM_BENCH_FIGURES ?? '');
const rounds = 5;
const lateRetries = 10;
const roundLimitMs = 120000;

const sql = (query) => JSON.parse(execFileSync('sqlite3', ['-json', database, query], { encoding: 'utf8' }) || '[]');
// The pickers' options as the program lists them, and the stored interviewers of the job with `count` interviews.
const options = [
    ['None', ''],
    ...sql(
        "SELECT contact_id AS v, contact_name || ' - ' || contact_company AS t FROM contact " +
            'ORDER BY contact_name, contact_company, contact_title, contact_email;',
    ).map(({ v, t }) => [v, t]),
];
const picked = (count) => {
    const rows = sql(
        `SELECT interview_id AS i, interviewer_id AS c FROM interviewer WHERE interview_id LIKE 'job-${count}-interview-%' ` +
            'ORDER BY interview_id, rowid;',
    );
    const byInterview = new Map();
    for (const { i, c } of rows) byInterview.set(i, [...(byInterview.get(i) ?? []), c]);
    return [...byInterview.values()];
};

// In the page, from its first moments: the time of the frame drawn once every picker shows its stored interviewer
// (`shown`); then how long a press on the first picker takes until it holds every contact and that frame is drawn
// (`opened`). "late" when the pickers showed before the watch began, null while it is not our page yet.
const openProbe = (pickers) => `(() => {
    if (location.href !== ${JSON.stringify(windowPage)} || !document.body) return null;
    const all = () => document.querySelectorAll('select.form-select.mb-3');
    const shows = () =>
        all().length === ${pickers} &&
        [...all()].every((s) => s.selectedIndex >= 0 && s.value !== 'None' && s.selectedOptions[0].text !== '');
    if (shows()) return 'late';
    const drawn = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => resolve(performance.now()))));
    return new Promise((resolve) => {
        const watch = new MutationObserver(async () => {
            if (!shows()) return;
            watch.disconnect();
            const shown = await drawn();
            const first = all()[0];
            const pressed = performance.now();
            first.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }));
            if (first.options.length !== ${options.length}) return resolve({ shown, opened: NaN });
            resolve({ shown, opened: (await drawn()) - pressed });
        });
        watch.observe(document.body, { subtree: true, childList: true });
    });
})()`;

// With 400 interviews: once the first form is drawn, a click on its "➕ Add Interviewer" until the new picker is.
const clickProbe = `(() => {
    if (location.href !== ${JSON.stringify(windowPage)} || !document.body) return null;
    const first = () => document.querySelector('select.form-select.mb-3');
    if (first()) return 'late';
    const drawn = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    return new Promise((resolve) => {
        const shows = new MutationObserver(async () => {
            if (!first()) return;
            shows.disconnect();
            await drawn();
            const form = first().closest('.form-container.mt-4');
            const pickers = () => form.querySelectorAll('select.form-select.mb-3').length;
            const before = pickers();
            const shown = performance.now();
            const answered = new MutationObserver(async () => {
                if (pickers() === before) return;
                answered.disconnect();
                await drawn();
                resolve(performance.now() - shown);
            });
            answered.observe(form, { subtree: true, childList: true });
            [...form.querySelectorAll('button')].find((b) => b.textContent === '➕ Add Interviewer').click();
        });
        shows.observe(document.body, { subtree: true, childList: true });
    });
})()`;

// Polls `probe` in a window of the program showing `path` from the document's first moments; its answer, and the
// window's processes' memory, or null when the page was ready before the watch began.
async function inProgram(engine, path, probe) {
    const page = await engine.open(windowPage, { folder, path, waitForLoad: false });
    const deadline = Date.now() + roundLimitMs;
    try {
        while (Date.now() < deadline) {
            const answer = await page.evaluate(probe).catch(() => null);
            if (answer === 'late') return null;
            if (answer !== null) {
                await sleep(1000);
                return { value: answer, rssMb: residentMb(page.pids()) };
            }
            await sleep(5);
        }
        throw new Error(`${path} did not show its pickers within ${roundLimitMs} ms`);
    } finally {
        await page.close();
    }
}

// The median of `once()` over the rounds after the warm-up one; a round that began late is run again.
async function measured(once) {
    const values = [];
    for (let round = 0; round <= rounds; round++) {
        let result = null;
        for (let tries = 0; result === null && tries < lateRetries; tries++) result = await once();
        if (result === null) throw new Error('the page was ready before it could be watched');
        if (round > 0) values.push(result);
    }
    return values;
}

function serveHandwritten(count) {
    const html = readFileSync(new URL('./handwritten_pickers.html', import.meta.url), 'utf8').replace(
        '/* data */ null',
        JSON.stringify({ options, picked: picked(count) }),
    );
    const server = http.createServer((request, response) => {
        response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
        response.end(html);
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function handwritten(engine, url) {
    const page = await engine.open(url);
    const deadline = Date.now() + roundLimitMs;
    try {
        while (Date.now() < deadline) {
            const drawn = await page.evaluate('window.pickersDrawn ?? null');
            if (drawn !== null) return drawn;
            await sleep(20);
        }
        throw new Error(`the hand-written page did not draw its pickers within ${roundLimitMs} ms`);
    } finally {
        await page.close();
    }
}

const print = (name, value, unit) => {
    if (chosen.test(name)) console.log(`${name} ${value.toFixed(1)} ${unit}`);
};
const wanted = (...names) => names.some((name) => name && chosen.test(name));

const engine = await startWebKit();
try {
    const opened = {};
    for (const [count, size] of [
        [1, '_1'],
        [2, '_2'],
        [10, ''],
    ]) {
        const name = `interviews.job_page_open_webkit${size}_ms`;
        const press = `interviews.picker_press_to_full_webkit${size}_ms`;
        if (!wanted(name, press, 'interviews.job_page_open_vs_handwritten')) continue;
        const times = await measured(() => inProgram(engine, `/usr/job/interview/job-${count}`, openProbe(2 * count)));
        opened[count] = median(times.map(({ value }) => value.shown));
        print(name, opened[count], 'ms');
        print(press, median(times.map(({ value }) => value.opened)), 'ms');
    }
    for (const [count, size] of [
        [2, '_2'],
        [10, ''],
    ]) {
        const name = `interviews.job_page_open_handwritten${size}_ms`;
        const ratio = count === 10 ? 'interviews.job_page_open_vs_handwritten' : null;
        if (!wanted(name, ratio)) continue;
        const server = await serveHandwritten(count);
        try {
            const url = `http://127.0.0.1:${server.address().port}/`;
            const hand = median(await measured(() => handwritten(engine, url)));
            print(name, hand, 'ms');
            if (ratio && opened[count] !== undefined) print(ratio, opened[count] / hand, 'ratio');
        } finally {
            server.close();
        }
    }
    if (wanted('interviews.job_page_click_answer_400_ms', 'interviews.job_page_rss_mb_400')) {
        const results = await measured(() => inProgram(engine, '/usr/job/interview/job-400', clickProbe));
        print('interviews.job_page_click_answer_400_ms', median(results.map(({ value }) => value)), 'ms');
        print('interviews.job_page_rss_mb_400', median(results.map(({ rssMb }) => rssMb)), 'MB');
    }
} finally {
    await engine.close();
}
