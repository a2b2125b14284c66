// The web links page: its rows, the browser's checks that hold a submit back, saves and deletes by row, and the
// toasts; what is stored is read back from the profile database.
import assert from 'node:assert/strict';
import { beforeEach, test } from 'node:test';
import { browserFixture, profileDb, user } from '../support/test_host.mjs';
import { dismissToast, expectBlocked, expectToast } from './support.mjs';

const path = '/usr/profile/links';
const add = 'text=➕ Add Website Link';
const save = 'button[name=submit]';

const app = browserFixture({ ready: '#main-content form' });
let folder;
beforeEach(() => {
    folder = app.folder();
});

function row(page, index) {
    const entry = page.locator('.url-entry').nth(index);
    return {
        kind: entry.locator('select[name=urlType]'),
        address: entry.locator('input[name=suteurl]'),
        remove: entry.locator('button[name=delete]'),
    };
}

async function fillRow(page, index, kind, address) {
    const r = row(page, index);
    if (kind !== null) await r.kind.selectOption(kind);
    await r.address.fill(address);
    await r.address.press('Tab');
}

async function addRow(page) {
    const before = await page.locator('.url-entry').count();
    await page.click(add);
    await page.locator('.url-entry').nth(before).waitFor();
}

function storedLinks() {
    return profileDb.sql(
        folder,
        'SELECT page_id, page_url, delete_timestamp IS NOT NULL AS deleted FROM links ORDER BY page_id;',
    );
}

// A first visit makes the database; then the given links are stored, as if saved on an earlier day.
async function seed(links) {
    await app.createDatabase(profileDb, folder);
    for (const [kind, address] of links)
        profileDb.sql(
            folder,
            `INSERT INTO links (user_id, page_id, page_url) VALUES ('${user}', '${kind}', '${address}');`,
        );
}

async function shownAddresses(page) {
    return page.locator('input[name=suteurl]').evaluateAll((inputs) => inputs.map((i) => i.value));
}

test('an empty page, the row markup and the checks that hold a submit back', async () => {
    await app.withPage(folder, path, async (page) => {
        assert.equal(await page.locator('#websiteLinkForm').count(), 1);
        assert.equal(await page.locator('.form-container.body-main').count(), 1);
        assert.equal(await page.locator('.url-entry').count(), 0);
        assert.equal(await page.getAttribute(add, 'class'), 'btn btn-outline-primary rounded-pill px-4');
        assert.equal(await page.getAttribute(save, 'class'), 'btn btn-primary w-100');

        await addRow(page);
        const block = page.locator('.col-md-10');
        assert.equal(await block.locator('label.form-label[for=urls]').textContent(), 'Links:');
        assert.equal(await block.locator('#url-list > .url-entry.d-flex.gap-2.mb-2').count(), 1);
        const r = row(page, 0);
        assert.equal(await r.kind.getAttribute('class'), 'form-select w-50');
        assert.deepEqual(
            await r.kind.locator('option').evaluateAll((options) => options.map((o) => [o.value, o.textContent])),
            [
                ['None', 'Add Page Link'],
                ['linkedin', 'LinkedIn'],
                ['github', 'GitHub'],
                ['company', 'Company Website'],
                ['portfolio', 'Portfolio'],
                ['other', 'Other'],
            ],
        );
        assert.equal(await r.kind.inputValue(), 'None');
        assert.equal(await r.address.getAttribute('type'), 'url');
        assert.equal(await r.address.getAttribute('placeholder'), 'Enter URL');
        assert.equal(await r.address.inputValue(), '');
        assert.equal(await r.remove.getAttribute('class'), 'btn btn-secundary float-end');
        assert.equal(await r.remove.getAttribute('title'), 'Delete Link');
        assert.equal(await r.remove.textContent(), '\u{1F5D1}');

        // Neither button submits while an address is empty or malformed.
        await expectBlocked(page, '#websiteLinkForm', add);
        assert.equal(await page.locator('.url-entry').count(), 1);
        await fillRow(page, 0, 'github', 'not a url');
        await expectBlocked(page, '#websiteLinkForm', save);
        await fillRow(page, 0, null, 'https://github.com/ada');
        await addRow(page);
        assert.equal(await page.locator('.url-entry').count(), 2);
    });
    assert.deepEqual(storedLinks(), []);
});

test('a save writes the edited rows, a second save without edits does nothing, and a key press hides the toast', async () => {
    await app.withPage(folder, path, async (page) => {
        await addRow(page);
        await fillRow(page, 0, 'github', 'https://github.com/ada');
        await page.click(save);
        await expectToast(page, 'success', 'Website Link successfuly saved 1');
        assert.deepEqual(storedLinks(), [{ page_id: 'github', page_url: 'https://github.com/ada', deleted: 0 }]);
        await dismissToast(page, '#websiteLinkForm input[name=suteurl]');

        // Nothing is marked now: the save runs no statement and shows no toast. The new row shows after it.
        profileDb.sql(folder, "UPDATE links SET page_url = 'https://changed.example';");
        await page.click(save);
        await addRow(page);
        assert.equal(await page.locator('[role=alert]').count(), 0);
        assert.equal(storedLinks()[0].page_url, 'https://changed.example');
    });
});

test('stored links load by kind; an edit, a deleted kind brought back, and two rows of one kind refused', async () => {
    await seed([
        ['linkedin', 'https://linkedin.com/in/ada'],
        ['company', 'https://ada.example'],
    ]);
    profileDb.sql(
        folder,
        `INSERT INTO links (user_id, page_id, page_url, delete_timestamp) VALUES ('${user}', 'github', 'https://old.example', 'x');`,
    );
    profileDb.sql(
        folder,
        "INSERT INTO links (user_id, page_id, page_url) VALUES ('someone-else', 'other', 'https://other.example');",
    );
    await app.withPage(folder, path, async (page) => {
        await page.locator('.url-entry').nth(1).waitFor();
        assert.equal(await page.locator('.url-entry').count(), 2);
        assert.deepEqual(await shownAddresses(page), ['https://ada.example', 'https://linkedin.com/in/ada']);
        assert.equal(await row(page, 0).kind.inputValue(), 'company');

        await fillRow(page, 1, null, 'https://linkedin.com/in/lovelace');
        await addRow(page);
        await fillRow(page, 2, 'github', 'https://github.com/one');
        await addRow(page);
        await fillRow(page, 3, 'github', 'https://github.com/two');
        // One address would be stored over the other: nothing is written until the kinds differ.
        await page.click(save);
        await expectToast(page, 'danger', 'Error saving Website Link: two links are of the kind GitHub.');
        await fillRow(page, 3, 'portfolio', 'https://github.com/two');
        await page.click(save);
        await expectToast(page, 'success', 'Website Link successfuly saved 3');
    });
    const links = storedLinks();
    assert.deepEqual(
        links.map((l) => [l.page_id, l.deleted]),
        [
            ['company', 0],
            ['github', 0],
            ['linkedin', 0],
            ['other', 0],
            ['portfolio', 0],
        ],
    );
    assert.equal(links[2].page_url, 'https://linkedin.com/in/lovelace');
    assert.equal(links[1].page_url, 'https://github.com/one');
    assert.equal(links[4].page_url, 'https://github.com/two');
    const revived = profileDb.sql(
        folder,
        "SELECT update_timestamp, sync_timestamp FROM links WHERE page_id = 'github';",
    )[0];
    assert.match(revived.update_timestamp, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?\+00:00$/);
    assert.equal(revived.sync_timestamp, null);
});

test('a save after a delete writes the row that was edited, never the one that moved into its place', async () => {
    await seed([
        ['company', 'https://ada.example'],
        ['github', 'https://github.com/ada'],
        ['linkedin', 'https://linkedin.com/in/ada'],
    ]);
    await app.withPage(folder, path, async (page) => {
        await page.locator('.url-entry').nth(2).waitFor();
        await fillRow(page, 2, null, 'https://linkedin.com/in/lovelace');
        await row(page, 0).remove.click();
        await expectToast(page, 'success', 'Website Link successfuly deleted');
        assert.deepEqual(await shownAddresses(page), ['https://github.com/ada', 'https://linkedin.com/in/lovelace']);
        await page.click(save);
        await expectToast(page, 'success', 'Website Link successfuly saved 1');
    });
    assert.deepEqual(storedLinks(), [
        { page_id: 'company', page_url: 'https://ada.example', deleted: 1 },
        { page_id: 'github', page_url: 'https://github.com/ada', deleted: 0 },
        { page_id: 'linkedin', page_url: 'https://linkedin.com/in/lovelace', deleted: 0 },
    ]);
});

test('Enter in the second row deletes nothing: it submits as "➕ Add Website Link", the first submit button', async () => {
    const links = [
        ['company', 'https://ada.example'],
        ['github', 'https://github.com/ada'],
    ];
    await seed(links);
    await app.withPage(folder, path, async (page) => {
        await page.locator('.url-entry').nth(1).waitFor();
        await row(page, 1).address.press('Enter');
        await page.locator('.url-entry').nth(2).waitFor();
        assert.deepEqual(await shownAddresses(page), ['https://ada.example', 'https://github.com/ada', '']);
        assert.equal(await page.locator('[role=alert]').count(), 0);
    });
    assert.deepEqual(
        storedLinks(),
        links.map(([page_id, page_url]) => ({ page_id, page_url, deleted: 0 })),
    );
});

test('a double click deletes only the clicked row; a row never saved deletes no stored link of its kind', async () => {
    await seed([
        ['company', 'https://ada.example'],
        ['github', 'https://github.com/ada'],
    ]);
    await app.withPage(folder, path, async (page) => {
        await page.locator('.url-entry').nth(1).waitFor();
        await row(page, 0).remove.dblclick();
        await expectToast(page, 'success', 'Website Link successfuly deleted');
        await page.waitForFunction(() => document.querySelectorAll('.url-entry').length === 1);
        assert.deepEqual(await shownAddresses(page), ['https://github.com/ada']);
        await dismissToast(page, '#websiteLinkForm input[name=suteurl]');

        // A new row of the kind "github", deleted before it was saved.
        await addRow(page);
        await fillRow(page, 1, 'github', 'https://github.com/someone');
        await row(page, 1).remove.click();
        await expectToast(page, 'success', 'Website Link successfuly deleted');
        assert.deepEqual(await shownAddresses(page), ['https://github.com/ada']);
    });
    assert.deepEqual(storedLinks(), [
        { page_id: 'company', page_url: 'https://ada.example', deleted: 1 },
        { page_id: 'github', page_url: 'https://github.com/ada', deleted: 0 },
    ]);
});

test('when some rows fail, the toast says so and only the failed rows are saved again', async () => {
    await seed([]);
    profileDb.sql(
        folder,
        "CREATE TRIGGER refuse_other BEFORE INSERT ON links WHEN NEW.page_id = 'other' BEGIN SELECT RAISE(ABORT, 'refused'); END;",
    );
    const opened = await app.openAt(folder, path);
    const page = opened.page;
    try {
        await addRow(page);
        await fillRow(page, 0, 'github', 'https://github.com/ada');
        await addRow(page);
        await fillRow(page, 1, 'other', 'https://ada.example/blog');
        await page.click(save);
        await expectToast(page, 'danger', 'Error saving Website Link.');
        assert.deepEqual(
            storedLinks().map((l) => l.page_id),
            ['github'],
        );
        await dismissToast(page, '#websiteLinkForm input[name=suteurl]');

        profileDb.sql(folder, 'DROP TRIGGER refuse_other;');
        profileDb.sql(folder, "UPDATE links SET page_url = 'https://changed.example' WHERE page_id = 'github';");
        await page.click(save);
        await expectToast(page, 'success', 'Website Link successfuly saved 1');
    } finally {
        await opened.close();
    }
    // The github row was not written again: it left the marked rows with its first save.
    assert.deepEqual(
        storedLinks().map((l) => [l.page_id, l.page_url]),
        [
            ['github', 'https://changed.example'],
            ['other', 'https://ada.example/blog'],
        ],
    );
});

test('addresses other than http and https are stored as typed but never become links or requests', async () => {
    const requests = [];
    await app.withPage(folder, path, async (page) => {
        page.on('request', (request) => requests.push(request.url()));
        await addRow(page);
        await fillRow(page, 0, 'other', 'javascript:alert(1)');
        await addRow(page);
        await fillRow(page, 1, 'portfolio', 'file:///etc/passwd');
        await page.click(save);
        await expectToast(page, 'success', 'Website Link successfuly saved 2');
        assert.equal(await page.locator('#main-content a').count(), 0);
    });
    assert.deepEqual(
        storedLinks().map((l) => l.page_url),
        ['javascript:alert(1)', 'file:///etc/passwd'],
    );
    await app.withPage(
        folder,
        '/',
        async (page) => {
            page.on('request', (request) => requests.push(request.url()));
            assert.equal(await page.locator('a[href^="javascript:"], a[href^="file:"]').count(), 0);
        },
        { ready: '.center-grid a' },
    );
    assert.deepEqual(
        requests.filter((url) => !url.startsWith('http')),
        [],
    );
});
