// jobs.list_rss_mb_100000: the resident memory of the test host (the process that holds the list, as the
// program's window process would) with 100,000 applications, all shown by the job list's search.
import { readdirSync, readFileSync } from 'node:fs';
import { launchBrowser, removeFolder, temporaryFolder } from '../../e2e/shell/support.mjs';
import { createJobsDatabase, openAt, sql } from '../../e2e/jobs/support.mjs';

// The resident set in MiB of the host process in the process group `group`.
function hostResidentMb(group) {
    for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
        let stat;
        try {
            stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
        } catch {
            continue;
        }
        const [, comm, rest] = stat.match(/^\d+ \((.*)\) (.*)$/s) ?? [];
        if (comm !== 'shell_test_host' || Number(rest.split(' ')[2]) !== group) continue;
        const kb = readFileSync(`/proc/${pid}/status`, 'utf8').match(/^VmRSS:\s+(\d+) kB/m);
        return Number(kb[1]) / 1024;
    }
    throw new Error('list_memory: no test host found');
}

const folder = temporaryFolder();
const browser = await launchBrowser();
try {
    await createJobsDatabase(browser, folder);
    await sql(
        folder,
        `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999)
         INSERT INTO job_application (job_id, user_id, company, title, application_date, job_link, requested_salary)
           SELECT 'job-' || i, 'test-user', 'Company ' || i, 'Engineer ' || (i % 50), '2025-01-15',
                  'https://jobs.example/' || i, 50000 + i FROM n;
         INSERT INTO job_status (job_id, status, status_timestamp)
           SELECT job_id, 'applied', '2025-01-15T10:00:00+00:00' FROM job_application;`,
    );
    const { host, page, close } = await openAt(browser, folder, '/usr/job/application_list');
    try {
        await page.setViewportSize({ width: 1280, height: 720 });
        await page.locator('input[placeholder="Start typing to search ..."]').fill('e');
        await page.waitForSelector('tbody tr a.btn', { timeout: 60000 });
        // The spacer after the rows stands for the rest: the whole list is loaded.
        await page.waitForFunction(() => document.querySelector('tbody').getBoundingClientRect().height > 100000 * 30);
        console.log(`jobs.list_rss_mb_100000 ${hostResidentMb(host.group).toFixed(1)} MB`);
    } finally {
        await close();
    }
} finally {
    await browser.close();
    removeFolder(folder);
}
