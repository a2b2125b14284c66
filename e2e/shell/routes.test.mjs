// Every route shows its titled container inside the navigation bar's layout; the menus open on hover.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { browserFixture } from '../support/test_host.mjs';

const soon = 'TBA. Comming Soon.';
const contactForm = 'NameCompanyTitlePhone NumberEmailSave Contact';
const routes = [
    ['/', '⌂ Home', null, null],
    ['/usr/contact_list', '📇 Contact List', 'contacts', 'EditNameCompanyTitleEmailPhone Number'],
    ['/usr/contact/abc', '📇 Edit Contact', 'newcontact', contactForm],
    ['/usr/contact/', '📇 Add Contact', 'newcontact', contactForm],
    ['/usr/job/application_list', '🗃\uFE0F Job List', 'jobs', { selector: '#search_status' }],
    ['/usr/job/job_application', '📥 Add Job', 'newjob', { selector: '#JobApplicationForm' }],
    ['/usr/job/job_application/j1', '📥 Edit Job', 'newjob', { selector: '#JobApplicationForm' }],
    ['/usr/job/interview_list', '🗣\uFE0F Interview List', 'interviews', { selector: '#search_stage' }],
    ['/usr/job/interview/j1', '🗣\uFE0F Edit Interview', 'interviews', { selector: '#interviewForm' }],
    ['/usr/job/interview/edit/i1', '🗣\uFE0F Edit Interview', 'interviews', { selector: '#InterviewForm' }],
    ['/usr/profile/contacts_info', '🪪 Contact Information', 'contact', null],
    ['/usr/profile/job_experience', '💼 Experience', 'experience', null],
    ['/usr/profile/education', '🎓 Education', 'education', soon],
    ['/usr/profile/certifications', '📜 Licenses & Certifications', 'certifications', soon],
    ['/usr/profile/skills', '💡 Skills', 'skills', soon],
    ['/usr/profile/patents', '🔬 Patents', 'patents', soon],
    ['/usr/profile/publications', '📑 Publications', 'publications', soon],
    ['/usr/profile/courses', '📖 Courses', 'courses', soon],
    ['/usr/profile/presentations', '🎤 Presentations', 'presentations', 'TBA. Comming Soon'],
    ['/usr/profile/languages', '🌐 Languages', 'languages', soon],
    ['/usr/profile/links', '🔗 Links', 'links', null],
    ['/theme_colors', '🖌\uFE0F Theme Settings', null, null],
];

const app = browserFixture();
const folder = app.folder();

test('each of the 22 routes shows its title, pane and body inside the layout', async () => {
    for (const [path, title, paneId, body] of routes) {
        const { page, close } = await app.openAt(folder, path);
        try {
            await page.waitForFunction((t) => document.querySelector('#header-title')?.textContent === t, title);
            assert.equal(await page.textContent('#header-title'), title, path);
            assert.equal(await page.title(), 'Zelvora', path);
            assert.equal(await page.locator('.sidebar .nav-link').count(), 4, path);
            if (paneId) {
                const pane = page.locator('#main-content > div');
                assert.equal(await pane.getAttribute('id'), paneId, path);
                assert.equal(await pane.getAttribute('class'), 'tab-pane fade show active', path);
                assert.equal(await pane.getAttribute('role'), 'tabpanel', path);
                // A page with content is named by one of its elements, an empty pane by its text; the profile
                // pages show forms of their own, which their tests look at.
                if (typeof body === 'string') assert.equal(await pane.textContent(), body, path);
                else if (body !== null) assert.equal(await pane.locator(body.selector).count(), 1, path);
            }
        } finally {
            await close();
        }
    }
});

test('hover opens one submenu at a time and the menu links navigate', async () => {
    const { page, close } = await app.openAt(folder, '/');
    try {
        const jobs = page.locator('#submenu-jobs');
        const settings = page.locator('#submenu-settings');
        assert.equal(await jobs.isVisible(), false);
        await page.hover('[data-menu="jobs"]');
        await jobs.waitFor({ state: 'visible' });
        await page.hover('[data-menu="settings"]');
        await settings.waitFor({ state: 'visible' });
        await jobs.waitFor({ state: 'hidden' });
        await page.hover('[data-menu="home"]');
        await settings.waitFor({ state: 'hidden' });
        await page.hover('[data-menu="jobs"]');
        await jobs.waitFor({ state: 'visible' });
        await page.mouse.move(900, 400);
        await jobs.waitFor({ state: 'hidden' });

        const links = [
            ['jobs', 'Job List', '🗃\uFE0F Job List'],
            ['jobs', 'Add Job', '📥 Add Job'],
            ['jobs', 'Interviews', '🗣\uFE0F Interview List'],
            ['jobs', 'Contact List', '📇 Contact List'],
            ['jobs', 'Add Contact', '📇 Add Contact'],
            ['settings', 'Theme Settings', '🖌\uFE0F Theme Settings'],
        ];
        for (const [menu, label, title] of links) {
            await page.hover(`[data-menu="${menu}"]`);
            await page.click(`#submenu-${menu} a:text-is("${label}")`);
            await page.waitForFunction((t) => document.querySelector('#header-title').textContent === t, title);
        }
        await page.click('[data-menu="home"]');
        await page.waitForFunction(() => document.querySelector('#header-title').textContent === '⌂ Home');
        assert.equal(await page.locator('.center-grid a').count(), 37);
    } finally {
        await close();
    }
});

test('logout asks the window to close once the stored sign-in is cleared', async () => {
    const { host, page, close } = await app.openAt(folder, '/');
    try {
        await page.click('[data-menu="logout"]');
        const deadline = Date.now() + 20000;
        while (!host.stderr().includes('close-window') && Date.now() < deadline) await page.waitForTimeout(100);
        assert.match(host.stderr(), /close-window/);
    } finally {
        await close();
    }
});
