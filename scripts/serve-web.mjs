// Serves a built page folder on the loopback address: node serve-web.mjs DIR [PORT].
// Prints "serving http://127.0.0.1:PORT/" once listening; PORT 0 picks a free one.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const [root, port = '8080'] = process.argv.slice(2);
if (!root) {
    console.error('usage: serve-web.mjs DIR [PORT]');
    process.exit(2);
}
const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.wasm': 'application/wasm', // needed for streaming compilation
    '.data': 'application/octet-stream',
    '.png': 'image/png',
};

const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (path.includes('..')) {
        res.writeHead(400).end();
        return;
    }
    const file = join(root, path.endsWith('/') ? path + 'index.html' : path);
    try {
        const body = await readFile(file);
        res.writeHead(200, {
            'Content-Type': types[extname(file)] ?? 'application/octet-stream',
            'Cache-Control': 'no-cache',
        });
        res.end(body);
    } catch {
        res.writeHead(404).end('not found');
    }
});
server.listen(Number(port), '127.0.0.1', () => {
    console.log(`serving http://127.0.0.1:${server.address().port}/`);
});
