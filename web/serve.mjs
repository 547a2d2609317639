// Serves the browser build's site folder on 127.0.0.1 as a production static server would, and
// prints the address:
//
// - the types a browser needs (application/wasm streams the program's compile while it
//   arrives; the manifest, the service worker, the icons);
// - the precompressed copies beside a file (NAME.br, NAME.gz, made by web/site.mjs) when the
//   browser accepts that encoding, with Content-Encoding and Vary: Accept-Encoding;
// - validators (ETag, Last-Modified) and 304 for a request that still has the file;
// - files whose names carry their content's hash (NAME.<16 hex digits>.EXT) kept by browsers for
//   a year (immutable); everything else (the page, the service worker, the manifest, the icons)
//   revalidated on every use (no-cache).
//
// Usage: node web/serve.mjs DIR [PORT] [--encodings br,gzip|gzip|none] [--log]
// (PORT 0: any free port; --encodings: those it may send, br and gzip by default; --log: one line
// a request on standard output). Only files inside DIR are served; nothing is listed.
import {createServer} from 'node:http';
import {createReadStream, statSync} from 'node:fs';
import {extname, join, resolve, sep} from 'node:path';

const args = process.argv.slice(2);
const flags = {encodings: 'br,gzip', log: false};
const positional = [];
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--encodings') flags.encodings = args[++i] || '';
  else if (args[i] === '--log') flags.log = true;
  else positional.push(args[i]);
}
const root = resolve(positional[0] || '.');
const port = Number(positional[1] || 8080);
const offered = flags.encodings === 'none' ? [] : flags.encodings.split(',').filter((e) => e === 'br' || e === 'gzip');
const suffix = {br: '.br', gzip: '.gz'};
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
};
const immutable = /\.[0-9a-f]{16}\.[a-z]+$/;

// The encodings the request accepts, best first (q=0 refuses one).
function accepted(header) {
  const out = new Map();
  for (const part of (header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = params.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find(Boolean);
    out.set(name, q ? Number(q[1]) : 1);
  }
  return offered.filter((e) => (out.has(e) ? out.get(e) : out.get('*') || 0) > 0);
}

const stat = (file) => {
  const st = statSync(file, {throwIfNoEntry: false});
  return st && st.isFile() ? st : null;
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
  const done = (status, encoding, bytes) => {
    if (flags.log) console.log(`${req.method} ${path} ${status} ${encoding || 'identity'} ${bytes}`);
  };
  if ((file !== root && !file.startsWith(root + sep)) || !(st = stat(file))) {
    res.writeHead(404, {'Content-Type': 'text/plain; charset=utf-8'}).end('not found\n');
    done(404, null, 0);
    return;
  }
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, {Allow: 'GET, HEAD'}).end();
    done(405, null, 0);
    return;
  }
  // The compressed copy the browser accepts, if there is one.
  let body = file, encoding = null;
  for (const e of accepted(req.headers['accept-encoding'])) {
    const s = stat(file + suffix[e]);
    if (s) {
      body = file + suffix[e];
      encoding = e;
      st = s;
      break;
    }
  }
  const etag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
  const headers = {
    'Content-Type': types[extname(file)] || 'application/octet-stream',
    'Cache-Control': immutable.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
    ETag: etag,
    'Last-Modified': new Date(Math.floor(st.mtimeMs / 1000) * 1000).toUTCString(),
    'X-Content-Type-Options': 'nosniff',
  };
  // Every file has compressed copies or could have: caches keep one answer per encoding.
  if (offered.length) headers.Vary = 'Accept-Encoding';
  const inm = req.headers['if-none-match'];
  const ims = req.headers['if-modified-since'];
  const fresh = inm ? inm.split(',').map((t) => t.trim().replace(/^W\//, '')).some((t) => t === etag || t === '*')
                    : ims ? Date.parse(ims) >= Math.floor(st.mtimeMs / 1000) * 1000 : false;
  if (fresh) {
    res.writeHead(304, headers).end();
    done(304, encoding, 0);
    return;
  }
  if (encoding) headers['Content-Encoding'] = encoding;
  headers['Content-Length'] = st.size;
  res.writeHead(200, headers);
  if (req.method === 'HEAD') res.end();
  else createReadStream(body).pipe(res);
  done(200, encoding, req.method === 'HEAD' ? 0 : st.size);
});
server.on('error', (e) => {
  console.error(`serve: cannot serve on 127.0.0.1:${port}: ${e.message}`);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
