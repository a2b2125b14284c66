// What the shell's browser tests share beyond the test host: a loopback server for site icons and the user's picture.
import { createServer } from 'node:http';

// A loopback server: `routes` maps a path (query included) to [status, body]; every request the host makes (its
// downloads name the file cache as their agent) is counted, not those of the browser.
export async function startServer(routes) {
    const hits = new Map();
    const server = createServer((request, response) => {
        if ((request.headers['user-agent'] ?? '').includes('vo_redi_zivir/'))
            hits.set(request.url, (hits.get(request.url) ?? 0) + 1);
        const route = routes[request.url];
        if (!route) {
            response.writeHead(404);
            return response.end();
        }
        response.writeHead(route[0], { 'content-type': 'application/octet-stream' });
        response.end(route[1]);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return {
        origin: `http://127.0.0.1:${server.address().port}`,
        hits,
        close: () => new Promise((resolve) => server.close(resolve)),
    };
}
