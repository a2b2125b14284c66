// A second start on the same user folder: on the same session it hands over to the running program, which brings
// its window back, and ends at once; from a session without that bus (another login on the same home) it ends
// with "already running" and status 1. The first program goes on answering either way.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';

import {
  loopbackPortsOf,
  signInToMainWindow,
  startDesktopWorld,
  startProgramFor,
  until,
  windowsOf,
} from '../support/desktop_program.mjs';

const buildDir = process.env.QM_BUILD_DIR;

// A session bus of the test's own that starts no services (no keyring is activated behind the test's back).
async function startSessionBus(folder) {
  const config = path.join(folder, 'session-bus.conf');
  await writeFile(
    config,
    `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=${folder}</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
`,
  );
  const daemon = spawn('dbus-daemon', [`--config-file=${config}`, '--nofork', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const address = await new Promise((resolve, reject) => {
    let text = '';
    daemon.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    daemon.once('exit', () => reject(new Error('dbus-daemon ended')));
  });
  return { address, stop: () => daemon.kill() };
}

const within = (promise, ms, what) =>
  Promise.race([promise, new Promise((_, reject) => setTimeout(() => reject(new Error(`${what} after ${ms} ms`)), ms))]);

test('a second start hands over to the running program, or says it is already running', async (t) => {
  const world = await startDesktopWorld();
  t.after(() => world.stop());
  const bus = await startSessionBus(path.join(world.home, 'runtime'));
  t.after(() => bus.stop());
  world.env.DBUS_SESSION_BUS_ADDRESS = bus.address;

  const first = startProgramFor(t, world, buildDir);
  const main = await signInToMainWindow(world, first.child.pid, 'Ann Example');
  await world.display.xdotool('windowminimize', '--sync', main);
  await until(async () => !(await windowsOf(world, first.child.pid)).includes(main), 'the window minimized', 10000);

  // Same session: handed over, and the running program shows its window again.
  const second = startProgramFor(t, world, buildDir);
  assert.equal(await within(second.exited, 5000, 'the second start still ran'), 0, second.output());
  await until(async () => (await windowsOf(world, first.child.pid)).includes(main), 'the window shown again', 10000);

  // Another session on the same home: the lock file of the user folder stops it.
  const otherSession = { ...world, env: { ...world.env, DBUS_SESSION_BUS_ADDRESS: 'disabled:' } };
  const third = startProgramFor(t, otherSession, buildDir);
  assert.equal(await within(third.exited, 5000, 'the start from another session still ran'), 1, third.output());
  const lines = third.output().trim().split('\n');
  assert.equal(lines.length, 1, third.output());
  assert.match(lines[0], / F zelvora_desktop_free::main::main\|>\|already running/);

  // The first program still answers: it runs, and its page channel listens.
  assert.equal(first.child.exitCode, null);
  assert.ok((await loopbackPortsOf(first.child.pid)).length > 0, 'the page channel still listens');
});
