// Local clients without the right to use a loopback server that try to wear it down, reconnecting whenever the
// server closes on them: the same three loads as the C++ tests (test_support/hostile_clients.hpp).
import net from 'node:net';

export const LOADS = [
    { kind: 'trickle', count: 8, name: 'clients trickling bytes' },
    { kind: 'refused', count: 8, name: 'keep-alive clients repeating refused requests' },
    { kind: 'idle', count: 500, name: 'idle connections' },
];

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Starts `count` clients of `kind` against 127.0.0.1:port; resolves to { stop() }. */
export function startHostileClients(kind, port, count) {
    let stopped = false;
    const sockets = new Set();
    const host = `Host: 127.0.0.1:${port}\r\n`;

    // One connection at a time per client: resolves when the server (or the connect) closed it.
    const connection = (onConnect) =>
        new Promise((resolve) => {
            const socket = net.connect({ host: '127.0.0.1', port });
            sockets.add(socket);
            socket.on('connect', () => onConnect(socket));
            socket.on('error', () => {});
            socket.on('close', () => {
                sockets.delete(socket);
                resolve();
            });
        });

    const loops = {
        // A header a byte every 20 ms that never ends.
        trickle: (socket) => {
            const header = `GET /?t=guess HTTP/1.1\r\n${host}X-Padding: ${'a'.repeat(4000)}`;
            let i = 0;
            const timer = setInterval(() => {
                if (stopped || i >= header.length || socket.destroyed) return clearInterval(timer);
                socket.write(header[i++]);
            }, 20);
            socket.on('close', () => clearInterval(timer));
        },
        // The same refused request again as soon as its answer came.
        refused: (socket) => {
            const request = `GET /?t=guess HTTP/1.1\r\n${host}Connection: keep-alive\r\n\r\n`;
            socket.on('data', () => !stopped && socket.write(request));
            socket.write(request);
        },
        idle: () => {},
    };

    const runs = Array.from({ length: count }, async () => {
        while (!stopped) {
            await connection(loops[kind]);
            await pause(10);
        }
    });
    return {
        async stop() {
            stopped = true;
            for (const socket of sockets) socket.destroy();
            await Promise.all(runs);
        },
    };
}
