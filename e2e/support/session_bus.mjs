// A private D-Bus session bus in a folder of the test's own, offering only the services it is given: nothing is
// activated behind the test's back (no keyring of the user's, no other service of the machine).
import { spawn } from 'node:child_process';
import { copyFile, mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';

/** Starts the bus in `env` with `services` (service files) to start on demand; resolves to { address, stop() }. */
export async function startSessionBus(folder, { env, services = [] }) {
    const serviceFolder = path.join(folder, 'services');
    await mkdir(serviceFolder, { recursive: true });
    for (const service of services) await copyFile(service, path.join(serviceFolder, path.basename(service)));
    const config = path.join(folder, 'session-bus.conf');
    await writeFile(
        config,
        `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=${folder}</listen>
  <servicedir>${serviceFolder}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
`,
    );
    const daemon = spawn('dbus-daemon', ['--nofork', '--print-address=1', `--config-file=${config}`], {
        env,
        stdio: ['ignore', 'pipe', 'ignore'],
    });
    const address = await new Promise((resolve, reject) => {
        let text = '';
        daemon.stdout.on('data', (chunk) => {
            text += chunk;
            if (text.includes('\n')) resolve(text.trim());
        });
        daemon.once('exit', (code) => reject(new Error(`dbus-daemon ended (${code})`)));
    });
    return {
        address,
        async stop() {
            if (daemon.exitCode !== null || daemon.signalCode !== null) return;
            const ended = new Promise((r) => daemon.once('exit', r));
            daemon.kill('SIGTERM');
            await ended;
        },
    };
}
