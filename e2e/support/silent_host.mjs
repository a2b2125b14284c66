// A host on a network that drops packets: on loopback, it takes every connection and never answers.
import net from 'node:net';

async function startSilentHost() {
    const sockets = new Set();
    const server = net.createServer((socket) => {
        sockets.add(socket);
        socket.on('error', () => {});
        socket.on('close', () => sockets.delete(socket));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    let connections = 0;
    server.on('connection', () => connections++);
    return {
        origin: `http://127.0.0.1:${server.address().port}`,
        connections: () => connections,
        close: () => {
            for (const socket of sockets) socket.destroy();
            return new Promise((resolve) => server.close(resolve));
        },
    };
}

// The program in `world` asks its site icons of a silent host, closed after the test `t`.
export async function silentIcons(t, world) {
    const silent = await startSilentHost();
    t.after(() => silent.close());
    world.env.QM_TEST_ICON_ORIGIN = silent.origin;
    return silent;
}
