// The whole flow a user follows, in the real program's window under Xvfb: sign in, add a contact, add a job
// with that contact, open its interviews, add an interview with that contact as interviewer, and find it in the
// interview list; after a restart it is all still there. Elements are found through the accessibility bus and
// used with the pointer and the keyboard, as a person would.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { accessibleProgram, startAccessibilityBus } from '../support/accessibility.mjs';
import { startDesktopWorld, startProgramFor, until, waitForWindow } from '../support/desktop_program.mjs';

const buildDir = process.env.QM_BUILD_DIR;
const artifacts = fileURLToPath(new URL('../artifacts/', import.meta.url));
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

function jobsDatabase(world) {
    const name = createHash('sha3-512').update('qm_JobApplication.db').digest('base64url');
    const appFolder = readdirSync(world.env.LOCALAPPDATA).find((entry) => entry.startsWith('zelvora'));
    return path.join(world.env.LOCALAPPDATA, appFolder, 'db', name);
}

const sql = (world, statement) =>
    execFileSync('sqlite3', [jobsDatabase(world), statement])
        .toString()
        .trim();

// A page of the Jobs menu; resolves once its title shows.
async function openFromJobsMenu(ui, item, title) {
    await ui.hover({ text: 'Jobs', match: 'contains' });
    await ui.click({ role: 'section', text: item });
    await ui.waitFor({ role: 'heading', text: title });
}

// The calendar of a date field: a click on the 1st of the month it shows.
async function pickFirstOfMonth(ui, world) {
    const calendar = await ui.waitFor({ role: 'calendar' });
    const now = new Date();
    const firstWeekday = new Date(now.getFullYear(), now.getMonth(), 1).getDay();
    // Below the month and weekday headers, six rows of seven days.
    const top = calendar.y + calendar.height * 0.27;
    const row = (calendar.height * 0.73) / 6;
    const x = Math.round(calendar.x + (firstWeekday + 0.5) * (calendar.width / 7));
    const y = Math.round(top + 0.5 * row);
    await world.display.xdotool('mousemove', '--sync', String(x), String(y));
    await world.display.xdotool('click', '1');
}

// A select moved on to its next option from the keyboard: its popup list is closed again first.
async function chooseNextOption(ui, query) {
    await ui.click(query);
    await pause(500);
    await ui.key('Escape');
    await pause(200);
    await ui.key('Down');
    await pause(500);
}

// The interview list, searched for the company; the first row's "Edit" opens the interview's own page. The
// accessibility tree does not follow the rows a search adds, so the row is clicked below the column's header.
async function openInterviewFromList(ui, world) {
    await openFromJobsMenu(ui, 'Interviews', '🗣️ Interview List');
    await ui.type({ role: 'entry', text: 'Start typing to search ...' }, 'Initech');
    await pause(1500);
    const header = await ui.waitFor({ role: 'column header', text: 'Edit' });
    const x = Math.round(header.x + header.width / 2);
    const y = Math.round(header.y + header.height + 22);
    await world.display.xdotool('mousemove', '--sync', String(x), String(y));
    await world.display.xdotool('click', '1');
    await ui.waitFor({ role: 'push button', text: 'Save Interview' });
}

test('a contact, a job with that contact, its interview with that interviewer, found again after a restart', async (t) => {
    const world = await startDesktopWorld();
    t.after(() => world.stop());
    const bus = await startAccessibilityBus(world);
    t.after(() => bus.stop());

    try {
        await flow(t, world);
    } catch (error) {
        // What the window showed when the step failed.
        mkdirSync(artifacts, { recursive: true });
        await world.display.screenshot(path.join(artifacts, 'interview-flow-failed.png')).catch(() => {});
        throw error;
    }
});

async function flow(t, world) {
    let program = startProgramFor(t, world, buildDir);
    let ui = accessibleProgram(world, program.child.pid);
    t.after(() => ui.close());

    // Sign in at the local provider through the login window.
    await ui.type({ role: 'entry', text: 'Name' }, 'Ann Example');
    await ui.key('Return');
    await ui.click({ role: 'push button', text: 'Allow' });
    await waitForWindow(world, program.child.pid, /^Zelvora$/);

    // A contact.
    await openFromJobsMenu(ui, 'Add Contact', '📇 Add Contact');
    await ui.type({ role: 'entry', nth: 0 }, 'Dora Lee');
    await ui.type({ role: 'entry', nth: 1 }, 'Initech');
    await ui.click({ role: 'push button', text: 'Save Contact' });
    await ui.waitFor({ text: 'Contacts successfuly saved 1' });

    // A job with that contact; its "Interviews" button saves it and opens its interviews.
    await openFromJobsMenu(ui, 'Add Job', '📥 Add Job');
    await ui.type({ role: 'entry', nth: 0 }, 'Initech');
    await ui.type({ role: 'entry', nth: 1 }, 'Engineer');
    await chooseNextOption(ui, { role: 'combo box', nth: 1 });
    await ui.click({ role: 'push button', text: '🗣️ Interviews' });
    await ui.waitFor({ role: 'heading', text: '🗣️ Edit Interview' });

    // An interview with that contact as its interviewer.
    await ui.click({ role: 'push button', text: '➕ Add Interview' });
    await ui.click({ role: 'push button', text: '➕ Add Interviewer' });
    await until(async () => (await ui.texts({ role: 'combo box' })).length === 3, 'the interviewer row');
    await chooseNextOption(ui, { role: 'combo box', nth: 2 });
    await ui.click({ role: 'spin button', text: 'month' });
    await pickFirstOfMonth(ui, world);
    await pause(500);
    await ui.key('Escape');
    await ui.click({ role: 'push button', text: 'Save' });
    await ui.waitFor({ text: 'Interview successfuly saved (Code: 2)' });

    const stored = sql(
        world,
        'SELECT c.contact_name, j.company FROM interview i JOIN job_application j ON j.job_id = i.job_id ' +
            'JOIN interviewer r ON r.interview_id = i.interview_id AND r.delete_timestamp IS NULL ' +
            'JOIN contact c ON c.contact_id = r.interviewer_id AND c.contact_id = j.contact_id;',
    );
    assert.equal(stored, 'Dora Lee|Initech');
    await openInterviewFromList(ui, world);

    // Closed and started again: the stored sign-in is reused and everything is still there.
    await world.display.xdotool('key', 'alt+F4');
    assert.equal(await program.exited, 0, program.output());
    ui.close();
    program = startProgramFor(t, world, buildDir);
    ui = accessibleProgram(world, program.child.pid);
    await waitForWindow(world, program.child.pid, /^Zelvora$/);
    await openInterviewFromList(ui, world);
    // The stored interview: its date as the date field shows it, and its interviewer among the picker's contacts.
    const [year, month, day] = sql(world, 'SELECT interview_date FROM interview;').split('-');
    await ui.waitFor({ role: 'section', text: `${month}/${day}/${year}` });
    await ui.waitFor({ role: 'menu item', text: 'Dora Lee - Initech' });
    await world.display.xdotool('key', 'alt+F4');
    assert.equal(await program.exited, 0, program.output());
}
