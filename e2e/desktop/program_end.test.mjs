// Ending the program ends its web processes, even one busy in a script (which would never notice its parent gone):
// after SIGTERM, SIGINT or a fatal error (SIGABRT), no process of the program's tree is left. The program's own
// window, run by the page runner on the program's pages.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';

import { until } from '../support/virtual_display.mjs';
import { startWebKit, windowPage } from '../support/webkit_page.mjs';

const folder = mkdtempSync(join(tmpdir(), 'program_end_'));
const webkit = await startWebKit();
after(async () => {
    await webkit.close();
    rmSync(folder, { recursive: true, force: true });
});

// Running, or stopped: anything but a zombie waiting to be reaped.
function running(pid) {
    try {
        const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
        return stat.slice(stat.lastIndexOf(')') + 2)[0] !== 'Z';
    } catch {
        return false;
    }
}

for (const signal of ['SIGTERM', 'SIGINT', 'SIGABRT']) {
    test(`${signal} ends the program and its busy web process`, async () => {
        const page = await webkit.open(windowPage, { folder, path: '/' });
        try {
            await page.evaluate('setTimeout(() => { for (;;); }, 0), true');
            const tree = page.pids();
            assert.ok(tree.length >= 2, `the web process is in the tree: ${tree}`);
            process.kill(tree[0], signal);
            await until(async () => tree.every((pid) => !running(pid)), 'no process of the tree left', 5000).catch(() =>
                assert.fail(`still running: ${tree.filter(running).join(', ')}`),
            );
        } finally {
            await page.close();
        }
    });
}
