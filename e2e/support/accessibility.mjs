// What the desktop program shows, read through the accessibility bus, and a person's pointer and keyboard
// (xdotool) to act on it: the desktop flow tests find an element by its role and text, then click or type there.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

import { startSessionBus } from './session_bus.mjs';
import { until } from './virtual_display.mjs';

const finder = fileURLToPath(new URL('./atspi.py', import.meta.url));

// A private session bus that offers only the accessibility bus (no keyring: the secure store keeps its files).
export async function startAccessibilityBus(world) {
    const bus = await startSessionBus(path.join(world.home, 'bus'), {
        services: ['/usr/share/dbus-1/services/org.a11y.Bus.service'],
        env: world.env,
    });
    world.env.DBUS_SESSION_BUS_ADDRESS = bus.address;
    return bus;
}

/** The elements of the program `pid` (its own windows and the web content in them). */
export function accessibleProgram(world, pid) {
    const child = spawn('/usr/bin/python3', [finder], { env: world.env, stdio: ['pipe', 'pipe', 'inherit'] });
    const replies = createInterface({ input: child.stdout });
    const waiting = [];
    replies.on('line', (line) => waiting.shift()?.(JSON.parse(line)));
    const ask = (request) =>
        new Promise((resolve) => {
            waiting.push(resolve);
            child.stdin.write(`${JSON.stringify({ pid, ...request })}\n`);
        });
    const { xdotool } = world.display;

    // Elements below the fold are scrolled into view, as a person would scroll to them.
    const find = (query) => ask({ op: 'find', scroll: true, ...query });
    async function waitFor(query, timeoutMs = 30000) {
        let element;
        await until(
            async () => {
                element = await find(query);
                return element.found && element.width > 0;
            },
            `${query.role ?? 'an element'} "${query.text ?? ''}"`,
            timeoutMs,
        );
        return element;
    }
    const centre = (e) => [String(Math.round(e.x + e.width / 2)), String(Math.round(e.y + e.height / 2))];

    return {
        find,
        waitFor,
        texts: async (query) => (await ask({ op: 'texts', ...query })).texts,
        dump: async () => (await ask({ op: 'dump' })).lines.join('\n'),
        async hover(query) {
            await xdotool('mousemove', '--sync', ...centre(await waitFor(query)));
        },
        async click(query) {
            await xdotool('mousemove', '--sync', ...centre(await waitFor(query)));
            await xdotool('click', '1');
        },
        // Clicks into the field and types as a person would.
        async type(query, text) {
            await this.click(query);
            await xdotool('type', '--delay', '30', text);
        },
        key: (...keys) => xdotool('key', ...keys),
        close() {
            child.stdin.end();
        },
    };
}
