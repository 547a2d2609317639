// Serves a folder on 127.0.0.1 (the browser build's site) with the types a browser needs to
// stream WebAssembly, and prints the address. Usage: node web/serve.mjs DIR [PORT] (0: any free
// port). Only files inside DIR are served; nothing is listed.
import {createServer} from 'node:http';
import {createReadStream, statSync} from 'node:fs';
import {extname, join, resolve, sep} from 'node:path';

const root = resolve(process.argv[2] || '.');
const port = Number(process.argv[3] || 8080);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
};

const server = createServer((req, res) => {
  let path;
  try {
    path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  } catch {
    res.writeHead(400).end();
    return;
  }
  if (path.endsWith('/')) path += 'index.html';
  const file = resolve(join(root, path));
  let st;
  if ((file !== root && !file.startsWith(root + sep)) || !(st = statSync(file, {throwIfNoEntry: false})) || !st.isFile()) {
    res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
    return;
  }
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, {Allow: 'GET, HEAD'}).end();
    return;
  }
  res.writeHead(200, {'Content-Type': types[extname(file)] || 'application/octet-stream', 'Content-Length': st.size,
                      'Cache-Control': 'no-cache'});
  if (req.method === 'HEAD') res.end();
  else createReadStream(file).pipe(res);
});
server.on('error', (e) => {
  console.error(`serve: cannot serve on 127.0.0.1:${port}: ${e.message}`);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
