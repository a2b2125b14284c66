// The job, contact and interview lists with 3,000 rows each scroll as a table does, in Chromium and in WebKitGTK
// (the program's own window), driven by the keyboard, the wheel and the scroll bar as a person would: every row
// is reachable, the keys keep working once the clicked row scrolled away, a wheel notch moves the content by the
// same amount, the table stays within the page, a resize keeps the first row in view, the filters show their
// whole value and placeholder, one End shows the tall last row whole, and a page opened from deep in the list
// shows from its top. Later rows wrap to more lines than the first ones (long titles and names, a long word every
// 25th row), with accents and an emoji. And in 100,000 jobs, End pressed while the rest of a search is read ends
// on its last row.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { browserFixture, jobsDb, launchBrowser, noIcons, startHost } from '../support/test_host.mjs';
import { startWebKit } from '../support/webkit_page.mjs';

const count = 3000;
// Every tenth of these is tall and the only ones a search of "ab cd" finds.
const scale = 100000;
const scaleLastId = `k${scale}`;
const app = browserFixture();
let folder;
let scaleFolder;

// A text of about `length` characters made of words, for a cell that wraps.
const words = (length) => `substr(replace(hex(zeroblob(${length})), '00', 'ab cd é '), 1, ${length})`;
// The longer the later the row: short up to 1,000, a line or two up to 2,000, more after; every 25th row long.
const growing = (prefix) => `CASE WHEN i % 25 = 0 THEN '${prefix} ' || ${words(110)}
    WHEN i > 2000 THEN '${prefix} ' || ${words(70)} WHEN i > 1000 THEN '${prefix} ' || ${words(35)} ELSE '${prefix}' END`;
// A word no line breaks, every 25th row: an automatic table layout would widen its column past the page.
const longWord = `CASE WHEN i % 25 = 0 THEN ' Überlangegesellschaftsbezeichnungmitbeschränkterhaftungundnochmehr' ELSE '' END`;

before(async () => {
    folder = await app.folderWith(
        jobsDb,
        `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${count})
         INSERT INTO job_application (job_id, user_id, company, title, job_link, application_date, requested_salary)
         SELECT printf('j%04d', i), 'test-user',
                printf('Société %04d', i) || CASE WHEN i % 7 = 0 THEN ' 🚀' ELSE '' END || ${longWord},
                ${growing('Ingénieur')}, 'https://jobs.example/' || i || CASE WHEN i % 25 = 0 THEN hex(zeroblob(40)) ELSE '' END,
                '2025-01-02', 215000 FROM n;
         INSERT INTO job_status (job_id, status, status_timestamp) SELECT job_id, 'offer', '2025-01-03T00:00:00+00:00' FROM job_application;
         WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${count})
         INSERT INTO interview (interview_id, user_id, job_id, stage, location, interview_date)
         SELECT printf('v%04d', i), 'test-user', printf('j%04d', i), 'initialscreen', 'remotevideo', date('2030-01-01', printf('-%d days', i)) FROM n;
         WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${count})
         INSERT INTO contact (contact_id, user_id, contact_name, contact_company, contact_title, contact_email, contact_phone)
         SELECT printf('c%04d', i), 'test-user', printf('Zoë %04d', i) || CASE WHEN i % 7 = 0 THEN ' 🚀' ELSE '' END,
                printf('Société %04d', i) || ${longWord}, ${growing('Directrice')},
                printf('zoe%04d', i) || CASE WHEN i % 25 = 0 THEN hex(zeroblob(30)) ELSE '' END || '@example.com',
                '+1 555 0100' FROM n;`,
    );
    scaleFolder = await app.folderWith(
        jobsDb,
        `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${scale})
         INSERT INTO job_application (job_id, user_id, company, title, job_link, application_date, requested_salary)
         SELECT printf('k%06d', i), 'test-user', printf('Firma %06d', i),
                CASE WHEN i % 10 = 0 THEN 'Ingénieur ' || ${words(110)} ELSE 'Ingénieur' END,
                'https://jobs.example/' || i, '2025-01-02', 215000 FROM n;
         INSERT INTO job_status (job_id, status, status_timestamp) SELECT job_id, 'offer', '2025-01-03T00:00:00+00:00' FROM job_application;`,
    );
});

const lists = [
    { name: 'job list', path: '/usr/job/application_list', id: (i) => `j${String(i).padStart(4, '0')}` },
    { name: 'contact list', path: '/usr/contact_list', id: (i) => `c${String(i).padStart(4, '0')}` },
    { name: 'interview list', path: '/usr/job/interview_list', id: (i) => `v${String(i).padStart(4, '0')}` },
];

// What the test reads in the page, the same in both engines.
const probe = `window.probe ??= (() => {
    const scroller = () => document.querySelector('#main-content');
    const view = () => {
        const box = scroller().getBoundingClientRect();
        return { top: box.top, bottom: box.top + scroller().clientHeight, left: box.left, right: box.left + scroller().clientWidth };
    };
    const rows = () => [...(document.querySelector('tbody')?.rows ?? [])].filter((row) => row.cells.length);
    const idOf = (row) => row.querySelector('a.btn').getAttribute('href').split('/').pop();
    const inView = (row) => {
        const box = row.getBoundingClientRect();
        return box.bottom > view().top + 1 && box.top < view().bottom - 1;
    };
    const find = (id) => rows().find((row) => idOf(row) === id);
    let last = performance.now();
    const stir = () => (last = performance.now());
    document.addEventListener('ui-batch', stir);
    document.addEventListener('scroll', stir, true);
    return {
        // Once nothing has scrolled and no batch came for a while (an action just taken may not have shown yet),
        // or after 5 s of a list that never settles.
        settled: () => new Promise((resolve) => {
            const start = (last = performance.now());
            const poll = () => (performance.now() - last > 400 || performance.now() - start > 5000 ? resolve(true) : setTimeout(poll, 50));
            poll();
        }),
        search(text) {
            const box = document.querySelector('input[placeholder="Start typing to search ..."]');
            box.value = text;
            box.dispatchEvent(new Event('input', { bubbles: true }));
        },
        // The list's height, spacers included.
        extent: () => document.querySelector('tbody')?.getBoundingClientRect().height ?? 0,
        visible: (id) => { const row = find(id); return Boolean(row && inView(row)); },
        whole: (id) => {
            const box = find(id)?.getBoundingClientRect();
            return Boolean(box && box.top >= view().top - 1 && box.bottom <= view().bottom + 1);
        },
        // The note says that the rest of the search's rows is being read.
        reading: () => /while the rest are read/.test(document.querySelector('#list-note')?.textContent ?? ''),
        // The first row in view: its id and its top against the view.
        first() {
            const row = rows().find(inView);
            return row ? { id: idOf(row), top: row.getBoundingClientRect().top - view().top } : null;
        },
        // A row in the middle of the view, and where its top is.
        middle() {
            const shown = rows().filter(inView);
            const row = shown[Math.floor(shown.length / 2)];
            return { id: idOf(row), top: row.getBoundingClientRect().top };
        },
        top: (id) => find(id)?.getBoundingClientRect().top ?? null,
        // Once row ID left TOP (a notch of the wheel may take a while to arrive), or after 10 s.
        moved: (id, top) => new Promise((resolve) => {
            const start = performance.now();
            const poll = () => (find(id)?.getBoundingClientRect().top !== top || performance.now() - start > 10000 ? resolve(true) : setTimeout(poll, 20));
            poll();
        }),
        // A point inside the first row in view, on its second cell.
        cell() {
            const box = rows().find(inView).cells[1].getBoundingClientRect();
            const top = Math.max(box.top, view().top);
            return [box.left + box.width / 2, (top + Math.min(box.bottom, view().bottom)) / 2];
        },
        // The middle of the view, and the scroll bar's thumb at the top of its track.
        centre: () => [(view().left + view().right) / 2, (view().top + view().bottom) / 2],
        // The thumb's middle, but no lower than 22 px into it: a long list's thumb is short.
        thumb: () => {
            const s = scroller();
            const length = (s.clientHeight * s.clientHeight) / s.scrollHeight;
            const top = view().top + (s.scrollTop / s.scrollHeight) * s.clientHeight;
            return [s.getBoundingClientRect().right - 4, top + Math.min(22, Math.max(3, length / 2))];
        },
        below: () => [scroller().getBoundingClientRect().right - 4, innerHeight - 2],
        scrollTop: () => scroller().scrollTop,
        where: () => ({ top: scroller().scrollTop, height: scroller().scrollHeight, view: scroller().clientHeight }),
        scrollTo: (share) => { scroller().scrollTop = share * (scroller().scrollHeight - scroller().clientHeight); },
        // How far the table's right edge is past the page's (the view's); 0 or less within it.
        pastEdge: () => document.querySelector('table').getBoundingClientRect().right - view().right,
        // The filter controls that cannot show their whole value: a select any of its options, an input its
        // placeholder, a salary filter 215000 beside its spin buttons, the company filter a company.
        narrowFilters() {
            const context = document.createElement('canvas').getContext('2d');
            const room = (control) => {
                const style = getComputedStyle(control);
                context.font = style.font;
                return control.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
            };
            const narrow = [];
            for (const select of document.querySelectorAll('thead select'))
                for (const option of select.options)
                    if (context.measureText(option.text).width > room(select)) narrow.push(select.id + ' ' + option.text);
            for (const input of document.querySelectorAll('thead input:not([type=date])')) {
                const spin = input.type === 'number' ? 20 : 0;
                const texts = [input.placeholder, input.type === 'number' ? '215000' : '', input.id === 'searchCompany' ? 'Société 0001' : ''];
                for (const text of texts.filter(Boolean))
                    if (context.measureText(text).width + spin > room(input)) narrow.push(input.id + ' ' + text);
            }
            return narrow;
        },
        editInView: () => rows().find(inView).querySelector('a.btn').click(),
        formShown: () => Boolean(document.querySelector('#main-content form')),
    };
})(); null`;

async function chromiumEngine() {
    const browser = await launchBrowser({ scrollbars: true });
    return {
        async open(url) {
            const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
            await page.goto(url);
            return {
                evaluate: (expression) => page.evaluate(expression),
                key: (name) => page.keyboard.press(name),
                click: (x, y) => page.mouse.click(x, y),
                hover: (x, y) => page.mouse.move(x, y),
                async wheel(x, y, dy) {
                    await page.mouse.move(x, y);
                    await page.mouse.wheel(0, dy > 0 ? 100 : -100);
                },
                async drag(from, to, steps = 10) {
                    await page.mouse.move(...from);
                    await page.mouse.down();
                    await page.mouse.move(...to, { steps });
                    await page.mouse.up();
                },
                resize: (width, height) => page.setViewportSize({ width, height }),
                close: () => page.close(),
            };
        },
        close: () => browser.close(),
    };
}

async function webkitEngine() {
    const engine = await startWebKit();
    const keys = { PageDown: 'Next' };
    return {
        ...engine,
        async open(url) {
            const page = await engine.open(url);
            return { ...page, key: (name) => page.key(keys[name] ?? name) };
        },
    };
}

const engines = [
    { name: 'Chromium', start: chromiumEngine },
    { name: 'WebKitGTK', start: webkitEngine },
];
const started = new Map();
after(async () => {
    for (const engine of started.values()) await (await engine).close();
});
const engineNamed = (engine) => {
    if (!started.has(engine.name)) started.set(engine.name, engine.start());
    return started.get(engine.name);
};

// The list page at `path` on `folder` in `engine`, with the probe in it, closed after the test `t`; `call` runs
// a probe function in the page.
async function openList(t, engine, folder, path) {
    const host = await startHost({ args: [path], localAppData: folder, env: noIcons });
    t.after(() => host.stop());
    const page = await (await engineNamed(engine)).open(host.url);
    t.after(() => page.close());
    const call = (expression) => page.evaluate(`probe.${expression}`);
    // Whether `expression` holds within `ms`: a loaded machine may draw the rows later than `settled` waits.
    const eventually = async (expression, ms = 10000) => {
        for (const deadline = Date.now() + ms; ; await new Promise((r) => setTimeout(r, 100))) {
            if (await call(expression)) return true;
            if (Date.now() > deadline) return false;
        }
    };
    for (let i = 0; !(await page.evaluate(`Boolean(document.querySelector('#main-content input'))`)); i++) {
        assert.ok(i < 200, 'the page did not show');
        await new Promise((r) => setTimeout(r, 50));
    }
    await page.evaluate(probe);
    return { page, call, settled: () => call('settled()'), eventually };
}

for (const engine of engines) {
    // A search matching the tall rows finds its first screen at once and reads the rest for a while; End pressed
    // meanwhile takes the list to the end of what is shown, which must stay at its end as the rest arrives.
    test(`End pressed while a search of ${scale} jobs is read ends on its last row in ${engine.name}`, async (t) => {
        const { page, call, settled, eventually } = await openList(t, engine, scaleFolder, lists[0].path);
        // The pointer in the page first: it takes a while to come in the window, as long as the read on a quick
        // machine.
        await page.hover(...(await call('centre()')));
        await call(`search('ab cd')`);
        assert.ok(await eventually('reading()', 30000), 'the first rows are shown while the rest are read');
        await page.click(...(await call('cell()')));
        await page.key('End');
        // How quick the read is depends on the machine: an End after it must end on the last row all the same.
        if (!(await call('reading()'))) t.diagnostic('End came after the rest was read');
        assert.ok(await eventually('reading() === false', 120000), 'the rest was read');
        await settled();
        assert.ok(
            await eventually(`whole('${scaleLastId}')`),
            `End ends on the last row (${JSON.stringify(await call('where()'))})`,
        );
    });

    for (const list of lists) {
        test(`the ${list.name} of ${count} rows scrolls as a table does in ${engine.name}`, async (t) => {
            const { page, call, settled, eventually } = await openList(t, engine, folder, list.path);
            const [firstId, lastId] = [list.id(1), list.id(count)];
            await call(`search('Soci')`);
            // The whole list is read once its height stands for every row.
            for (let i = 0; (await call('extent()')) < count * 35; i++) {
                assert.ok(i < 400, 'the whole list was not read');
                await new Promise((r) => setTimeout(r, 50));
            }
            await settled();
            // How far past the page's edge the table ran, at each place the list was scrolled to.
            const pastEdge = [];
            const edge = async (where) => {
                const past = await call('pastEdge()');
                if (past > 0.5) pastEdge.push(`${Math.round(past)} px ${where}`);
            };

            await t.test('the filters show their whole value', async () => {
                assert.deepEqual(await call('narrowFilters()'), []);
            });

            // Its last row, far taller than those drawn before, is drawn for the first time once End took the list
            // to where the estimates put the end.
            await t.test('End after a fresh search shows the last row whole', async () => {
                await page.click(...(await call('cell()')));
                await page.key('End');
                await settled();
                assert.ok(
                    await eventually(`whole('${lastId}')`),
                    `one End shows the last row whole (${JSON.stringify(await call('where()'))})`,
                );
            });

            await t.test('End and Home show the last and the first row', async () => {
                await page.click(...(await call('cell()')));
                await page.key('End');
                await settled();
                assert.ok(await eventually(`visible('${lastId}')`), 'End shows the last row');
                await page.key('Home');
                await settled();
                assert.ok(await eventually(`visible('${firstId}')`), 'Home shows the first row');
            });

            await t.test('the thumb dragged to the bottom shows the last row', async () => {
                await page.drag(await call('thumb()'), await call('below()'));
                await settled();
                assert.ok(
                    await eventually(`visible('${lastId}')`),
                    `the thumb dragged to the bottom shows the last row (${JSON.stringify(await call('where()'))})`,
                );
            });

            await t.test('Page Down from a click on a cell moves the list at each press until the end', async () => {
                await call('scrollTo(0.85)');
                await settled();
                await page.click(...(await call('cell()')));
                let presses = 0;
                while (!(await call(`visible('${lastId}')`))) {
                    const before = await call('scrollTop()');
                    await page.key('PageDown');
                    await settled();
                    presses += 1;
                    assert.ok((await call('scrollTop()')) > before, `Page Down ${presses} moves the list`);
                    assert.ok(presses < 200, 'Page Down reaches the end');
                    await edge(`after Page Down ${presses}`);
                }
                assert.ok(presses > 5, `${presses} presses: the clicked row left the document on the way`);
            });

            // Turned up from the end, the wheel meets rows drawn for the first time above the view, whose estimated
            // heights are corrected.
            for (const [from, dy, where] of [
                ['Home', 1, 'down from the top'],
                ['End', -1, 'up from the end'],
            ])
                await t.test(`each of 40 wheel notches ${where} moves the content alike`, async () => {
                    await page.click(...(await call('cell()')));
                    await page.key(from);
                    await settled();
                    const notches = [];
                    const [x, y] = await call('centre()');
                    for (let notch = 0; notch < 40; notch++) {
                        const before = await call('middle()');
                        await page.wheel(x, y, dy);
                        await call(`moved('${before.id}', ${before.top})`);
                        await settled();
                        const after = await call(`top('${before.id}')`);
                        assert.notEqual(after, null, `row ${before.id} left the view at notch ${notch}`);
                        notches.push(Math.round((before.top - after) * dy));
                        await edge(`at notch ${notch}`);
                    }
                    assert.ok(Math.max(...notches) - Math.min(...notches) <= 4, `notches of ${notches.join(', ')} px`);
                    assert.ok(Math.min(...notches) > 0, `notches of ${notches.join(', ')} px`);
                });

            await t.test("the table's right edge stays within the page's while scrolling", () => {
                assert.deepEqual(pastEdge, []);
            });

            await t.test('a resize with the focus in the search box keeps the first row in view', async () => {
                // The box has the focus while the list is scrolled, as after a search and a turn of the wheel.
                await page.evaluate(
                    `document.querySelector('input[placeholder="Start typing to search ..."]').focus()`,
                );
                await call('scrollTo(0.5)');
                await settled();
                for (const [width, height] of [
                    [1000, 600],
                    [1280, 720],
                ]) {
                    const before = await call('first()');
                    await page.resize(width, height);
                    await settled();
                    const after = await call('first()');
                    assert.equal(after?.id, before.id, `the first row in view after a resize to ${width}×${height}`);
                }
            });

            await t.test("a row's page, opened from deep in the list, shows from its top", async () => {
                await call('scrollTo(0.5)');
                await settled();
                await page.evaluate('probe.editInView()');
                for (let i = 0; !(await call('formShown()')); i++) {
                    assert.ok(i < 200, 'the row page did not open');
                    await new Promise((r) => setTimeout(r, 50));
                }
                await settled();
                assert.equal(await call('scrollTop()'), 0);
            });
        });
    }
}
