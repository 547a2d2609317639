// Makes the browser build's site folder from the program emcc made, the asset pack and the web
// app's icons, ready for any static web server:
//
//   index.html            the page, with what it loads named in it (names, sizes, SHA-256)
//   corvalis.<hash>.js    the program's script        } each name carries the first 16 hex digits
//   corvalis.<hash>.wasm  the program                 } of its content's SHA-256, so that a server
//   title.<hash>.data     the title's and the ad-loading screen's files   } may let browsers keep
//   levels.<hash>.data    every other asset file                          } them for a year
//   sw.js                 the service worker: the version's files cached for offline play
//   manifest.webmanifest  the web app's manifest; icons/ its icons and the favicon
//
// and beside each compressible file its brotli (.br) and gzip (.gz) forms, for a server that
// sends those when the browser accepts them (web/serve.mjs does).
//
// A data pack: 4 bytes, the little-endian length N of a JSON index [[name, size], ...], the
// index, then the files' bytes one after the other in the index's order.
//
// node web/site.mjs --program DIR --assets DIR --icons DIR --first-pack FILE --web DIR --out DIR
import {createHash} from 'node:crypto';
import {mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

const opts = {};
for (let i = 2; i < process.argv.length; i += 2) opts[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const k of ['program', 'assets', 'icons', 'first-pack', 'web', 'out']) {
  if (!opts[k]) {
    console.error(`site: --${k} is missing\nusage: node site.mjs --program DIR --assets DIR --icons DIR --first-pack FILE --web DIR --out DIR`);
    process.exit(2);
  }
}
const fail = (what) => { console.error('site: ' + what); process.exit(1); };
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

const out = opts.out;
rmSync(out, {recursive: true, force: true});
mkdirSync(join(out, 'icons'), {recursive: true});

// Files under a content-hashed name; returns what the page needs to know of one.
const written = [];
function hashed(stem, ext, bytes) {
  const digest = sha256(bytes);
  const url = `${stem}.${digest.slice(0, 16)}.${ext}`;
  writeFileSync(join(out, url), bytes);
  written.push(url);
  return {url, size: bytes.length, sha256: digest};
}

// The data packs.
const firstNames = readFileSync(opts['first-pack'], 'utf8').split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));
const assetNames = readdirSync(opts.assets).filter((n) => !n.startsWith('.') && statSync(join(opts.assets, n)).isFile()).sort();
for (const n of firstNames) if (!assetNames.includes(n)) fail(`${opts['first-pack']} names ${n}, which the asset pack has not`);
if (readdirSync(opts.assets).some((n) => statSync(join(opts.assets, n)).isDirectory())) fail('the asset pack has folders, which the packs do not carry');
function pack(names) {
  const files = names.map((n) => readFileSync(join(opts.assets, n)));
  const index = Buffer.from(JSON.stringify(names.map((n, i) => [n, files[i].length])));
  const head = Buffer.alloc(4);
  head.writeUInt32LE(index.length);
  return Buffer.concat([head, index, ...files]);
}
const packs = [
  {name: 'title', ...hashed('title', 'data', pack(firstNames)), count: firstNames.length},
  {name: 'levels', ...hashed('levels', 'data', pack(assetNames.filter((n) => !firstNames.includes(n)))),
   count: assetNames.length - firstNames.length},
];
const script = hashed('corvalis', 'js', readFileSync(join(opts.program, 'corvalis.js')));
const wasm = hashed('corvalis', 'wasm', readFileSync(join(opts.program, 'corvalis.wasm')));

// The icons keep their names (the manifest and installed apps refer to them) and are revalidated.
const icons = ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'favicon-32.png'];
for (const n of icons) writeFileSync(join(out, 'icons', n), readFileSync(join(opts.icons, n)));

const version = sha256([script, wasm, ...packs].map((f) => f.sha256).join(' ') +
                       readFileSync(join(opts.web, 'index.html'), 'utf8') + readFileSync(join(opts.web, 'sw.js'), 'utf8')).slice(0, 16);
const site = {version, script, wasm, packs};

const manifest = {
  name: 'Corvalis', short_name: 'Corvalis', description: 'Prepare the bride: a spa treatment, makeup and dress-up.',
  id: './', start_url: './', scope: './', display: 'fullscreen', display_override: ['fullscreen', 'standalone'],
  orientation: 'portrait', theme_color: '#e0507a', background_color: '#141419',
  icons: [
    {src: 'icons/icon-192.png', sizes: '192x192', type: 'image/png', purpose: 'any'},
    {src: 'icons/icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'any'},
    {src: 'icons/icon-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable'},
  ],
};
writeFileSync(join(out, 'manifest.webmanifest'), JSON.stringify(manifest, null, 1) + '\n');

const page = readFileSync(join(opts.web, 'index.html'), 'utf8');
if (!page.includes('/*CORVALIS_SITE*/null')) fail('web/index.html has no /*CORVALIS_SITE*/null to fill');
writeFileSync(join(out, 'index.html'), page.replace('/*CORVALIS_SITE*/null', JSON.stringify(site)));

// The service worker caches exactly this version's files; the page is kept under './'.
const offline = ['./', 'manifest.webmanifest', ...icons.map((n) => 'icons/' + n), ...written];
const worker = readFileSync(join(opts.web, 'sw.js'), 'utf8');
if (!worker.includes('/*CORVALIS_FILES*/null')) fail('web/sw.js has no /*CORVALIS_FILES*/null to fill');
writeFileSync(join(out, 'sw.js'), worker.replace('/*CORVALIS_VERSION*/null', JSON.stringify(version))
                                         .replace('/*CORVALIS_FILES*/null', JSON.stringify(offline)));

// Brotli at its best for what compresses (the program, the font in the title's pack); the
// levels' pack is PNG and MP3 already, for which a quicker setting does as well.
for (const name of ['index.html', 'sw.js', 'manifest.webmanifest', ...written]) {
  const bytes = readFileSync(join(out, name));
  const quality = name.startsWith('levels.') ? 9 : 11;
  const br = brotliCompressSync(bytes, {params: {[constants.BROTLI_PARAM_QUALITY]: quality, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length}});
  const gz = gzipSync(bytes, {level: 9});
  // Kept only where it saves something.
  if (br.length < bytes.length * 0.95) writeFileSync(join(out, name + '.br'), br);
  if (gz.length < bytes.length * 0.95) writeFileSync(join(out, name + '.gz'), gz);
}
const sizes = [script, wasm, ...packs].map((f) => `${f.url} ${f.size}`).join(', ');
console.log(`site: version ${version} in ${out}: ${sizes}`);
