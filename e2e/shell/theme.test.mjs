// The theme: fallback colours without a theme file, a dark theme file applied at start, every look-and-feel
// change applied and saved, and the reset.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { appFolderName, browserFixture } from '../support/test_host.mjs';

const app = browserFixture();

const themeFile = (folder) => join(folder, appFolderName, 'settings', 'my_personal_theme.json');

function colours(page) {
    return page.evaluate(() => {
        const css = (selector, property) => getComputedStyle(document.querySelector(selector))[property];
        return {
            menu: css('.sidebar', 'backgroundColor'),
            menuText: css('.sidebar .nav-link', 'color'),
            header: css('header', 'backgroundColor'),
            headerText: css('header', 'color'),
            page: css('.content', 'backgroundColor'),
            pageText: css('.content', 'color'),
            dark: document.body.classList.contains('dark-mode'),
            bootstrapDark: document.documentElement.getAttribute('data-bs-theme'),
        };
    });
}

async function settle(page, expected) {
    await page.waitForFunction((wanted) => document.body.classList.contains('dark-mode') === wanted, expected.dark);
    await page.waitForTimeout(400); // the stylesheet fades background colours in 0.3 s
    assert.deepEqual(await colours(page), expected);
}

const light = {
    menu: 'rgb(52, 58, 64)',
    menuText: 'rgb(255, 255, 255)',
    header: 'rgb(0, 123, 255)',
    headerText: 'rgb(255, 255, 255)',
    page: 'rgb(248, 249, 250)',
    pageText: 'rgb(0, 0, 0)',
    dark: false,
    bootstrapDark: null,
};

// A dark theme overrides the menu and header colours a theme file gives.
const dark = {
    menu: 'rgb(30, 30, 30)',
    menuText: 'rgb(255, 255, 255)',
    header: 'rgb(33, 37, 41)',
    headerText: 'rgb(255, 255, 255)',
    page: 'rgb(29, 28, 28)',
    pageText: 'rgb(255, 255, 255)',
    dark: true,
    bootstrapDark: 'dark',
};

test('no theme file: the stylesheet fallback colours', async () => {
    const folder = app.folder();
    const { page, close } = await app.openAt(folder, '/');
    try {
        await settle(page, light);
    } finally {
        await close();
    }
});

function writeTheme(folder, theme) {
    mkdirSync(join(folder, appFolderName, 'settings'), { recursive: true });
    writeFileSync(themeFile(folder), JSON.stringify(theme));
}

const rootProperty = (page, name) =>
    page.evaluate((property) => getComputedStyle(document.documentElement).getPropertyValue(property), name);

test('a dark theme file darkens the page and Bootstrap at start, and again after a reload', async () => {
    const folder = app.folder();
    writeTheme(folder, { dark_mode: true, colors: { MenuColor: '#ffffff', HeaderColor: '#00ff00' } });
    const { page, close } = await app.openAt(folder, '/');
    try {
        await settle(page, dark);
        assert.equal(await rootProperty(page, '--menu-bg'), '#ffffff');
        // The web view's context menu offers Reload: the new page gets the theme as well as the tree.
        await page.reload();
        await page.waitForSelector('#main-content');
        await settle(page, dark);
        assert.equal(await rootProperty(page, '--menu-bg'), '#ffffff');
    } finally {
        await close();
    }
});

test('theme colours reach the page as the exact texts, whatever characters they hold', async () => {
    // One colour per kind, each with a character that would end a script string or the script itself if it were
    // not escaped; the dark mode that follows them in the same script shows the script ran to its end.
    const cases = [
        ['BgColor', '--bg-color', `"it's"`],
        ['BgTxtColor', '--bg-txt', 'a\\62 c'],
        ['MenuColor', '--menu-bg', 'x\r\ny'],
        ['MenuTxtColor', '--menu-txt', 'a\u2028b'],
        ['HeaderColor', '--header-bg', '</script><b>'],
        ['HeaderTxtColor', '--header-txt', "');document.body.dataset.broken=('1"],
    ];
    const folder = app.folder();
    writeTheme(folder, { dark_mode: true, colors: Object.fromEntries(cases.map(([kind, , text]) => [kind, text])) });
    const { page, close } = await app.openAt(folder, '/');
    try {
        await page.waitForFunction(() => document.body.classList.contains('dark-mode'));
        for (const [kind, property, text] of cases) assert.equal(await rootProperty(page, property), text, kind);
        assert.equal(await page.evaluate(() => document.body.dataset.broken), undefined);
    } finally {
        await close();
    }
});

test('look-and-feel changes apply at once, are saved, and reset restores the defaults', async () => {
    const folder = app.folder();
    const { page, close } = await app.openAt(folder, '/theme_colors');
    try {
        assert.deepEqual(await page.$$eval('input[type=color]', (inputs) => inputs.map((i) => [i.id, i.value])), [
            ['bgColor', '#f8f9fa'],
            ['bgTxtColor', '#000000'],
            ['menuColor', '#343a40'],
            ['menuTxtColor', '#ffffff'],
            ['headerColor', '#007bff'],
            ['headerTxtColor', '#ffffff'],
        ]);
        await page.fill('#bgColor', '#000000');
        await page.waitForFunction(() => document.querySelector('#bgTxtColor').value === '#ffffff');
        await settle(page, { ...light, page: 'rgb(0, 0, 0)', pageText: 'rgb(255, 255, 255)' });
        assert.deepEqual(JSON.parse(readFileSync(themeFile(folder), 'utf8')), {
            dark_mode: false,
            colors: { BgColor: '#000000', BgTxtColor: '#FFFFFF' },
        });

        await page.fill('#headerTxtColor', '#ff0000');
        await page.waitForFunction(() => getComputedStyle(document.querySelector('header')).color === 'rgb(255, 0, 0)');

        await page.check('#darkModeSwitch');
        await settle(page, dark);
        assert.equal(JSON.parse(readFileSync(themeFile(folder), 'utf8')).dark_mode, true);

        await page.click('button:text-is("Reset Theme")');
        await page.waitForFunction(() => !document.querySelector('#darkModeSwitch').checked);
        await settle(page, light);
        const text = readFileSync(themeFile(folder), 'utf8');
        assert.deepEqual(JSON.parse(text), {
            dark_mode: false,
            colors: {
                BgColor: '#f8f9fa',
                MenuColor: '#343a40',
                HeaderColor: '#007bff',
                BgTxtColor: '#000000',
                MenuTxtColor: '#FFFFFF',
                HeaderTxtColor: '#FFFFFF',
            },
        });
        assert.ok(text.startsWith('{\n  "dark_mode": false,\n  "colors": {\n'), text);
    } finally {
        await close();
    }
});
