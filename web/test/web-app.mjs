// The page as a phone player installs it, checked in browser contexts of their own (each starts
// cold: no HTTP cache, no service worker, no storage) against servers of its own:
//
// - serving: web/serve.mjs's encodings, types, caching and validators;
// - the first data pack: the title and the ad-loading screen played natively with its files alone;
// - a gzip-encoding server: one request for each file, the game playing; full screen on request;
// - the manifest and its icons, the service worker, a repeat visit's bytes, an offline start and
//   all three levels played offline;
// - a cold load at 1.6 Mbps with 150 ms latency (the title before the levels' files; the time
//   printed), its loading bar, and the ad-loading screen waiting for the levels' files;
// - every kind of load failure (missing, truncated, damaged, cut off; no SIMD) with its message
//   and a Retry that loads the game without a reload; damaged data met after the start;
// - on a phone: the installed app's view, the share through Web Share (emulated), a full
//   storage quota with the game's dialog, and the store tried again later.
import {spawn, spawnSync} from 'node:child_process';
import {cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createServer, get} from 'node:http';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {openGame, sleep, watchConsole} from './page.mjs';

const here = new URL('.', import.meta.url).pathname;

export default async function webAppChecks(t) {
  const {site, out, fail, say} = t;
  if (!site) {
    fail('CORVALIS_WEB_SITE does not name the site folder: the web app checks did not run');
    return;
  }
  const shots = join(out, 'app');
  mkdirSync(shots, {recursive: true});
  const servers = [];
  const ctx = {...t, shots, servers, files: siteFiles(site)};
  try {
    for (const [name, check] of [['serving', serving], ['first pack', firstPack], ['gzip server', gzipServer],
                                 ['installed and offline', installedAndOffline], ['new version', newVersion],
                                 ['throttled cold load', throttledColdLoad],
                                 ['load failures', loadFailures], ['phone: share and storage', phoneShareAndStorage]]) {
      // CORVALIS_WEB_APP_CHECKS=word,...: only the checks whose names hold one of the words.
      const only = (process.env.CORVALIS_WEB_APP_CHECKS || '').split(',').filter(Boolean);
      if (only.length && !only.some((w) => name.includes(w))) continue;
      const start = Date.now();
      try {
        await check(ctx);
      } catch (e) {
        fail(`${name}: ${e && e.stack || e}`);
      }
      say(`(${name}: ${((Date.now() - start) / 1000).toFixed(1)} s)`);
    }
  } finally {
    for (const s of servers) s.stop();
  }
}

// --- helpers ---------------------------------------------------------------------------------

// The site's versioned files as the page names them.
function siteFiles(site) {
  const page = readFileSync(join(site, 'index.html'), 'utf8');
  const m = /const SITE = (\{.*?\});\n/.exec(page);
  if (!m) throw new Error('the built index.html names no files');
  const s = JSON.parse(m[1]);
  return {site: s, all: [s.script, s.wasm, ...s.packs]};
}

// web/serve.mjs on a free port, its request lines kept.
async function serve(ctx, flags = []) {
  const child = spawn(process.execPath, [join(here, 'serve.mjs'), ctx.site, '0', '--log', ...flags], {stdio: ['ignore', 'pipe', 'inherit']});
  const lines = [];
  let buffered = '';
  let resolveUrl;
  const url = new Promise((r) => { resolveUrl = r; });
  child.stdout.on('data', (d) => {
    buffered += d;
    for (let i; (i = buffered.indexOf('\n')) >= 0;) {
      const line = buffered.slice(0, i);
      buffered = buffered.slice(i + 1);
      if (line.startsWith('http://')) resolveUrl(line);
      else lines.push(line);
    }
  });
  const server = {url: await url, lines, stop: () => child.kill()};
  ctx.servers.push(server);
  return server;
}
// Requests of the log: [{method, path, status, encoding, bytes}].
const requests = (lines) => lines.map((l) => {
  const [method, path, status, encoding, bytes] = l.split(' ');
  return {method, path, status: Number(status), encoding, bytes: Number(bytes)};
});

function rawGet(url, headers = {}) {
  return new Promise((resolve, reject) => {
    get(url, {headers}, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({status: res.statusCode, headers: res.headers, body: Buffer.concat(parts)}));
    }).on('error', reject);
  });
}

async function newContext(browser) {
  return browser.createBrowserContext();
}

// The game's page in `context`, its first frame waited for (or, with wait false, not).
async function open(context, url, options = {}) {
  const page = await context.newPage();
  if (options.viewport) await page.setViewport(options.viewport);
  const errors = [];
  const g = await openGame(null, url, {page, onConsoleError: (e) => errors.push(e), onConsoleWarning: (e) => errors.push('warning: ' + e),
                                     before: options.before, wait: options.wait});
  return {...g, errors};
}

const PLAY = [371, 113], CARD = [384, 512], NEXT = [717, 476];
const LEVELS = ['SpaView', 'MackUpView', 'DressUpView'];

// From the title to level `n` (1 to 3) through the ad-loading screen and level selection.
async function playToLevel(g, n) {
  await g.waitForScene('Main_Screen');
  await g.waitForGameTime(3.0);
  await g.tap(PLAY);
  const level = await g.waitForScene('Level_Screen');
  await g.waitForGameTime(level.t + 1.2);
  for (let i = 1; i < n; ++i) {
    await g.tap(NEXT);
    await g.waitForGameTime((await g.frameTime()) + 1.2);
  }
  await g.tap(CARD);
  return g.waitForScene(LEVELS[n - 1], level.t);
}

async function shot(g, ctx, name) {
  await g.page.screenshot({path: join(ctx.shots, name + '.png')});
}

// --- the checks ------------------------------------------------------------------------------

// The production server's answers: encodings, types, caching, validators.
async function serving(ctx) {
  const {fail, say} = ctx;
  const s = await serve(ctx);
  const wasm = ctx.files.site.wasm;
  const cases = [
    // [path, Accept-Encoding, encoding expected, type, cache]
    ['/', 'gzip, deflate, br', 'br', 'text/html; charset=utf-8', 'no-cache'],
    ['/' + wasm.url, 'gzip, deflate, br', 'br', 'application/wasm', 'public, max-age=31536000, immutable'],
    ['/' + wasm.url, 'gzip', 'gzip', 'application/wasm', 'public, max-age=31536000, immutable'],
    ['/' + wasm.url, 'br;q=0, gzip;q=0.5', 'gzip', 'application/wasm', 'public, max-age=31536000, immutable'],
    ['/' + wasm.url, '', undefined, 'application/wasm', 'public, max-age=31536000, immutable'],
    ['/sw.js', 'br', 'br', 'text/javascript; charset=utf-8', 'no-cache'],
    ['/manifest.webmanifest', 'br', 'br', 'application/manifest+json', 'no-cache'],
    ['/icons/icon-192.png', 'br', undefined, 'image/png', 'no-cache'],
  ];
  let bad = 0;
  for (const [path, accept, encoding, type, cache] of cases) {
    const r = await rawGet(s.url.replace(/\/$/, '') + path, accept ? {'accept-encoding': accept} : {});
    const h = r.headers;
    const problems = [];
    if (r.status !== 200) problems.push(`status ${r.status}`);
    if (h['content-encoding'] !== encoding) problems.push(`Content-Encoding ${h['content-encoding']}, not ${encoding}`);
    if (h['content-type'] !== type) problems.push(`Content-Type ${h['content-type']}`);
    if (h['cache-control'] !== cache) problems.push(`Cache-Control ${h['cache-control']}`);
    if (!h.etag || !h['last-modified']) problems.push('no validators');
    if (h.vary !== 'Accept-Encoding') problems.push(`Vary ${h.vary}`);
    if (Number(h['content-length']) !== r.body.length) problems.push('Content-Length is not the body\'s');
    if (path === '/' + wasm.url && !encoding && r.body.length !== wasm.size) problems.push('the identity body is not the file');
    // Revalidated: 304 without a body.
    const again = await rawGet(s.url.replace(/\/$/, '') + path, {...(accept ? {'accept-encoding': accept} : {}), 'if-none-match': h.etag || ''});
    if (again.status !== 304 || again.body.length) problems.push(`revalidation answered ${again.status}`);
    if (problems.length) {
      ++bad;
      fail(`serving ${path} (Accept-Encoding "${accept}"): ${problems.join('; ')}`);
    }
  }
  const missing = await rawGet(s.url + 'nothing-here.wasm');
  if (missing.status !== 404) fail(`a missing file answered ${missing.status}`);
  if (!bad) say(`serving: ${cases.length} answers with the right encoding, type, caching and validators, 304 on revalidation`);
}

// The title's pack holds what the title and the ad-loading screen need: played natively with
// its files alone, nothing is missing before level selection.
async function firstPack(ctx) {
  const {fail, say, nativeProgram} = ctx;
  const bytes = readFileSync(join(ctx.site, ctx.files.site.packs[0].url));
  const n = bytes.readUInt32LE(0);
  const index = JSON.parse(bytes.subarray(4, 4 + n).toString('utf8'));
  const dir = mkdtempSync(join(tmpdir(), 'corvalis-first-pack-'));
  try {
    let at = 4 + n;
    for (const [name, size] of index) {
      writeFileSync(join(dir, name), bytes.subarray(at, at + size));
      at += size;
    }
    writeFileSync(join(dir, 'play.script'), '3.0 tap 371 113\n');
    const r = spawnSync(nativeProgram, ['--headless', '--ads', 'none', '--script', join(dir, 'play.script'), '--trace', '-',
                                        '--assets', dir + '/', '--writable', join(dir, 'w'), '--until', '9'],
                        {encoding: 'utf8', env: {...process.env, SDL_AUDIODRIVER: 'dummy'}});
    if (r.status !== 0) throw new Error(`the native run failed (${r.status}): ${r.stderr}`);
    const events = r.stdout.split('\n').filter(Boolean).map((l) => JSON.parse(l));
    // Level selection's own files are the levels' pack's: what is missing when it enters is not
    // the title's.
    const level = events.find((e) => e.ev === 'scene' && e.name === 'Level_Screen');
    const before = events.filter((e) => !level || e.t < level.t);
    const errors = before.filter((e) => e.ev === 'error');
    if (!before.some((e) => e.ev === 'scene' && e.name === 'loading_add' && e.phase === 'running')) fail('first pack: the native run never reached the ad-loading screen');
    else if (errors.length) fail('first pack: the title and the ad-loading screen miss files: ' + errors.map((e) => e.text).join('; '));
    else say(`first pack: ${index.length} files, ${(bytes.length / 1e6).toFixed(2)} MB: the title and the ad-loading screen need nothing else`);
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}

// Every versioned file requested once from the server (the page's download and the service
// worker's cache share it).
function oncePerFile(ctx, lines, what) {
  const reqs = requests(lines).filter((r) => r.method === 'GET');
  const counts = ctx.files.all.map((f) => [f.url, reqs.filter((r) => r.path === '/' + f.url).length]);
  const wrong = counts.filter(([, c]) => c !== 1);
  if (wrong.length) ctx.fail(`${what}: requests per file: ${wrong.map(([u, c]) => `${u} ${c}`).join(', ')} (one each expected)`);
  return reqs;
}

// A server that sends gzip: the page reads what the browser decompressed, once per file.
async function gzipServer(ctx) {
  const {fail, say} = ctx;
  const s = await serve(ctx, ['--encodings', 'gzip']);
  const context = await newContext(ctx.browser);
  try {
    const g = await open(context, s.url);
    await g.waitFor('window.corvalis.levelsMs() !== null', 'the levels\' files', 30000);
    await g.waitForGameTime(2.0);
    const reqs = oncePerFile(ctx, s.lines, 'gzip server');
    const plain = reqs.filter((r) => /\.(js|wasm)$/.test(r.path) && r.encoding !== 'gzip');
    if (plain.length) fail('gzip server: not sent gzip-encoded: ' + plain.map((r) => r.path).join(', '));
    const problems = await g.value('window.corvalis.problems()');
    if (problems.length) fail('gzip server: the page reported ' + JSON.stringify(problems));
    else if (g.errors.length) fail('gzip server: the console shows ' + g.errors.join('; '));
    else say('gzip server: each file requested once, gzip-encoded, the game running');

    // Full screen on request: the corner button (a click is the gesture the browser needs).
    if (!(await g.value("!document.getElementById('fullscreen').classList.contains('hidden')"))) {
      fail('the page offers no full-screen button');
    } else {
      await g.page.click('#fullscreen');
      const full = await g.waitFor('!!document.fullscreenElement', 'full screen', 5000).then(() => true, () => false);
      // The button hides on the fullscreenchange event, which may come after fullscreenElement is set.
      const hidden = await g.waitFor("document.getElementById('fullscreen').classList.contains('hidden')",
                                     'the full-screen button hidden', 3000).then(() => true, () => false);
      if (!full) fail('the full-screen button did not take the page to full screen');
      else if (!hidden) fail('in full screen the full-screen button still shows');
      else say('full screen: the button took the page to full screen and hid itself');
      await g.value('document.fullscreenElement ? document.exitFullscreen().then(() => 0) : 0');
    }
  } finally {
    await context.close();
  }
}

// The manifest and icons, the service worker, a repeat visit, an offline start and the three
// levels played offline.
async function installedAndOffline(ctx) {
  const {fail, say} = ctx;
  const s = await serve(ctx);
  const context = await newContext(ctx.browser);
  try {
    const g = await open(context, s.url);
    await g.waitFor("window.corvalis.levelsMs() !== null && window.corvalis.worker() === 'activated'", 'the service worker', 30000);
    oncePerFile(ctx, s.lines, 'first visit');

    // The manifest, as the browser reads it for installing.
    const manifest = await g.value(`fetch(document.querySelector('link[rel=manifest]').href).then((r) => r.json())`);
    const need = {name: 'Corvalis', short_name: 'Corvalis', orientation: 'portrait'};
    for (const [k, v] of Object.entries(need)) if (manifest[k] !== v) fail(`manifest: ${k} is ${manifest[k]}`);
    if (!['fullscreen', 'standalone'].includes(manifest.display)) fail(`manifest: display ${manifest.display}`);
    if (!/^#[0-9a-f]{6}$/i.test(manifest.theme_color || '') || !/^#[0-9a-f]{6}$/i.test(manifest.background_color || '')) fail('manifest: no theme or background colour');
    for (const [size, purpose] of [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']]) {
      const icon = (manifest.icons || []).find((i) => i.sizes === size && (i.purpose || 'any').split(' ').includes(purpose));
      if (!icon) { fail(`manifest: no ${purpose} icon of ${size}`); continue; }
      const png = readFileSync(join(ctx.site, icon.src));
      const [w, h] = [png.readUInt32BE(16), png.readUInt32BE(20)];
      if (`${w}x${h}` !== size) fail(`manifest: ${icon.src} is ${w}x${h}, not ${size}`);
    }
    const favicon = await g.value(`(() => { const l = document.querySelector('link[rel=icon]'); return l && l.href; })()`);
    if (!favicon || favicon.startsWith('data:')) fail('the page has no favicon');
    else if ((await rawGet(favicon)).status !== 200) fail('the favicon is not served');
    say(`manifest: ${manifest.name}, ${manifest.display}, ${manifest.orientation}, icons 192, 512 and maskable 512; favicon ${favicon.split('/').pop()}`);

    // A repeat visit: the service worker answers; the network carries almost nothing.
    s.lines.length = 0;
    await g.page.reload({waitUntil: 'load'});
    await g.waitFor('!!(window.corvalis && window.corvalis.firstFrameMs() !== null)', 'the first frame of a repeat visit', 30000);
    await g.waitFor('window.corvalis.levelsMs() !== null', 'the levels of a repeat visit', 30000);
    await sleep(500);
    const bytes = requests(s.lines).reduce((n, r) => n + r.bytes, 0);
    const controlled = await g.value('!!navigator.serviceWorker.controller');
    if (!controlled) fail('the reloaded page is not controlled by the service worker');
    if (bytes >= 100000) fail(`a repeat visit moved ${bytes} bytes (goal: under 100 kB): ${s.lines.join('; ')}`);
    else say(`repeat visit: ${bytes} bytes from the server in ${s.lines.length} request(s) (${s.lines.join('; ') || 'none'})`);

    // Offline: the server gone, the game starts and plays each level.
    s.stop();
    for (let n = 1; n <= 3; ++n) {
      await g.page.reload({waitUntil: 'load'});
      await g.waitFor('!!(window.corvalis && window.corvalis.firstFrameMs() !== null)', 'the first frame offline', 30000);
      if (n === 1) {
        await g.waitForGameTime(2.5);
        await shot(g, ctx, 'offline-start');
      }
      const level = await playToLevel(g, n);
      await g.waitForGameTime(level.t + 1.0);
      const errors = (await g.trace()).filter((e) => e.ev === 'error');
      if (errors.length) fail(`offline level ${n}: ${errors.map((e) => e.text).join('; ')}`);
      if (n === 3) await shot(g, ctx, 'offline-dressup');
    }
    if (g.errors.length) fail('installed and offline: the console shows ' + g.errors.join('; '));
    say('offline: the game started from the service worker\'s cache and played the spa, makeup and dress-up');
  } finally {
    await context.close();
  }
}

// A new version on the server: the page that runs keeps its own version's files; the new
// version's worker installs meanwhile and takes over at the next start, its cache the only one.
async function newVersion(ctx) {
  const {fail, say} = ctx;
  const dir = mkdtempSync(join(tmpdir(), 'corvalis-site-'));
  try {
    cpSync(ctx.site, dir, {recursive: true});
    const s = await serve({...ctx, site: dir});
    const context = await newContext(ctx.browser);
    try {
      const g = await open(context, s.url);
      await g.waitFor("window.corvalis.levelsMs() !== null && window.corvalis.worker() === 'activated'", 'the service worker', 30000);
      const old = ctx.files.site.version, next = old + '-next';
      // The new version: a page and a worker of their own (the program and the packs the same).
      for (const name of ['index.html', 'sw.js']) {
        const text = readFileSync(join(dir, name), 'utf8');
        writeFileSync(join(dir, name), text.split(JSON.stringify(old)).join(JSON.stringify(next)));
        rmSync(join(dir, name + '.br'), {force: true});
        rmSync(join(dir, name + '.gz'), {force: true});
      }
      const version = () => g.value('window.corvalis.site.version');
      const registration = `navigator.serviceWorker.getRegistration().then((r) => ({waiting: !!(r && r.waiting), active: !!(r && r.active)}))`;
      await g.page.reload({waitUntil: 'load'});
      await g.waitFor('!!(window.corvalis && window.corvalis.firstFrameMs() !== null)', 'the first frame', 30000);
      if ((await version()) !== old) fail('new version: the page running took the new version\'s page before the next start');
      await g.waitFor(`${registration}.then((r) => r.waiting)`, 'the new version\'s worker installed and waiting', 30000);
      // The next start. A page that opens soon after the worker got to waiting may not see it
      // yet (the registration's state reaches pages later) and runs the old version once more:
      // up to three starts, each running one version whole.
      let starts = 0;
      for (; starts < 3; ++starts) {
        await sleep(1000);
        await g.page.reload({waitUntil: 'load'});
        const ran = await g.waitFor(`!!(window.corvalis && window.corvalis.site.version === ${JSON.stringify(next)} && window.corvalis.firstFrameMs() !== null)`,
                                    'the new version', 8000).then(() => true, () => false);
        if (ran) break;
        if ((await version()) !== old) fail('new version: a start ran neither version whole');
      }
      if (starts === 3) throw new Error('the new version did not run in three starts');
      const caches = await g.value("caches.keys().then((k) => k.filter((n) => n.startsWith('corvalis-')))");
      if (caches.length !== 1 || caches[0] !== 'corvalis-' + next) fail(`new version: the caches are ${JSON.stringify(caches)}`);
      else say(`new version: the running page kept ${old}; start ${starts + 1} after the new worker installed runs ${next}, whose cache is the only one left`);
      if (g.errors.length) fail('new version: the console shows ' + g.errors.join('; '));
    } finally {
      await context.close();
    }
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}

// A phone's connection: 1.6 Mbps down, 150 ms latency. The title shows before the levels' files
// have arrived; the ad-loading screen waits for them, saying so.
async function throttledColdLoad(ctx) {
  const {fail, say} = ctx;
  const s = await serve(ctx);
  const context = await newContext(ctx.browser);
  try {
    const throttle = async (cdp, on) => cdp.send('Network.emulateNetworkConditions', on
        ? {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8}
        : {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
    let cdp0;
    const g = await open(context, s.url, {wait: false, before: async (page, cdp) => {
      cdp0 = cdp;
      await cdp.send('Network.enable');
      await throttle(cdp, true);
    }});
    // The bar half way: bytes in words, and the value for screen readers.
    await g.waitFor("Number(document.getElementById('bar').getAttribute('aria-valuenow')) >= 40", 'the loading bar at 40 %', 60000);
    const bar = await g.value(`({now: document.getElementById('bar').getAttribute('aria-valuenow'),
                                 text: document.getElementById('loading-text').textContent})`);
    await shot(g, ctx, 'loading-bar');
    if (!/^Loading the game: \d+\.\d of \d+\.\d MB$/.test(bar.text)) fail(`loading bar: its text is "${bar.text}"`);
    await g.waitFor('!!(window.corvalis && window.corvalis.firstFrameMs() !== null)', 'the title at 1.6 Mbps', 90000);
    const first = await g.value('window.corvalis.firstFrameMs()');
    const levelsBefore = await g.value('window.corvalis.levelsMs()');
    say(`throttled cold load (1.6 Mbps, 150 ms): the title after ${(first / 1000).toFixed(1)} s (goal 12 s); bar at ${bar.now} % said "${bar.text}"`);
    if (levelsBefore !== null) fail('throttled cold load: the levels\' files were in before the title showed (not title first)');

    // Play at once: the ad-loading screen waits for the levels' files, their progress over it.
    await g.waitForScene('Main_Screen');
    await g.waitForGameTime(3.0);
    await g.tap(PLAY);
    const loading = await g.waitForEvent((e) => e.ev === 'scene' && e.name === 'loading_add' && e.phase === 'enter', 'the ad-loading screen');
    await g.waitForGameTime(loading.t + 5.6);
    const waiting = await g.value(`({levels: window.corvalis.levelsMs(), shown: !document.getElementById('loading').classList.contains('hidden'),
                                     text: document.getElementById('loading-text').textContent,
                                     level: window.corvalis.trace().some((l) => l.includes('"Level_Screen"'))})`);
    if (waiting.levels !== null) {
      say('throttled cold load: the levels\' files were in before the ad-loading screen ended (no wait to see)');
    } else {
      await shot(g, ctx, 'waiting-for-levels');
      if (waiting.level) fail('the ad-loading screen went on to level selection before the levels\' files arrived');
      if (!waiting.shown || !/^Loading the levels: /.test(waiting.text)) fail(`while the ad-loading screen waits the page shows "${waiting.text}" (shown: ${waiting.shown})`);
      else say(`the ad-loading screen waits for the levels' files: "${waiting.text}"`);
    }
    await throttle(cdp0, false);
    await g.waitForScene('Level_Screen');
    // Title first: the levels' pack is asked for only once the title's files are in, so that
    // they do not share the connection.
    const steps = await g.value('window.corvalis.startup()');
    if (steps.files['levels.data'].start < steps.titleFiles - 1)
      fail(`throttled cold load: the levels' pack was asked for at ${steps.files['levels.data'].start.toFixed(0)} ms, before the title's files were in (${steps.titleFiles.toFixed(0)} ms)`);

    const errors = (await g.trace()).filter((e) => e.ev === 'error');
    if (errors.length) fail('throttled cold load: ' + errors.map((e) => e.text).join('; '));
    oncePerFile(ctx, s.lines, 'throttled cold load');
  } finally {
    await context.close();
  }
}

// A server that goes wrong on one file at a time, as asked: missing, truncated, damaged, or the
// connection cut half way.
function faultyServer(ctx) {
  const fault = {url: null, kind: null};
  const server = createServer((req, res) => {
    let path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const name = path.slice(1);
    if (name.includes('/') ? !/^icons\/[\w.-]+$/.test(name) : !/^[\w.-]+$/.test(name)) { res.writeHead(404).end(); return; }
    let body;
    try { body = readFileSync(join(ctx.site, name)); } catch { res.writeHead(404).end(); return; }
    const type = name.endsWith('.wasm') ? 'application/wasm' : name.endsWith('.html') ? 'text/html' : name.endsWith('.js') ? 'text/javascript' : 'application/octet-stream';
    const headers = {'Content-Type': type, 'Cache-Control': 'no-store'};
    if (name === fault.url) {
      if (fault.kind === 'missing') { res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n'); return; }
      if (fault.kind === 'truncated') body = body.subarray(0, body.length >> 1);
      if (fault.kind === 'damaged') { body = Buffer.from(body); for (let i = 100; i < body.length; i += 997) body[i] ^= 0x5a; }
      if (fault.kind === 'cut') {
        res.writeHead(200, {...headers, 'Content-Length': body.length});
        res.write(body.subarray(0, body.length >> 1), () => setTimeout(() => res.destroy(), 50));
        return;
      }
    }
    res.writeHead(200, {...headers, 'Content-Length': body.length}).end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    const s = {url: `http://127.0.0.1:${server.address().port}/`, fault, stop: () => server.close()};
    ctx.servers.push(s);
    resolve(s);
  }));
}

// Each failure says which file and what happened, in plain words, with Retry; Retry then loads
// the game without a reload of the page. Then damaged data met after the start.
async function loadFailures(ctx) {
  const {fail, say} = ctx;
  const s = await faultyServer(ctx);
  const {script, wasm, packs} = ctx.files.site;
  const cases = [
    // [file, kind, the message must match, after the title (the levels' pack)]
    [packs[0].url, 'missing', /^The title's pictures and sounds \(title\.[0-9a-f]+\.data\) could not be downloaded: the server answered 404/],
    [wasm.url, 'truncated', new RegExp(`^The game's program \\(corvalis\\.[0-9a-f]+\\.wasm\\) arrived incomplete: ` +
                                       `${((wasm.size >> 1) / 1e6).toFixed(1)} of ${(wasm.size / 1e6).toFixed(1)} MB`)],
    [script.url, 'damaged', /^The game's script \(corvalis\.[0-9a-f]+\.js\) arrived damaged/],
    [packs[1].url, 'cut', /download of the levels' pictures and sounds \(levels\.[0-9a-f]+\.data\) broke off after/],
    [null, 'no SIMD', /lacks WebAssembly SIMD/],
  ];
  for (const [url, kind, pattern] of cases) {
    // A context each: the service worker of a load that went well would answer the next.
    const context = await newContext(ctx.browser);
    try {
      s.fault.url = url;
      s.fault.kind = kind;
      // A browser without SIMD: its validator refuses the page's SIMD probe.
      const before = kind === 'no SIMD' ? (page) => page.evaluateOnNewDocument(() => {
        const validate = WebAssembly.validate;
        WebAssembly.realValidate = validate;
        WebAssembly.validate = () => false;
      }) : undefined;
      const g = await open(context, s.url, {wait: false, before});
      await g.waitFor("!document.getElementById('problem').classList.contains('hidden')", `the message for a ${kind} file`, 30000);
      const shown = await g.value(`({text: document.getElementById('problem-text').textContent,
                                     retry: !!document.getElementById('retry').offsetParent})`);
      await shot(g, ctx, `failure-${kind.replace(/ /g, '-')}`);
      const said = pattern.test(shown.text) && shown.retry;
      if (!pattern.test(shown.text)) fail(`a ${kind} file: the page says "${shown.text}"`);
      else if (!shown.retry) fail(`a ${kind} file: no Retry button`);
      // Retry, the fault gone: the game starts without the page loading again.
      s.fault.url = null;
      if (kind === 'no SIMD') await g.value('WebAssembly.validate = WebAssembly.realValidate; 0');
      await g.value("window.corvalisMark = 'same page'; 0");
      await g.page.click('#retry');
      const started = await g.waitFor("!!(window.corvalis.firstFrameMs() !== null && window.corvalis.levelsMs() !== null)",
                                      `the game after Retry (${kind})`, 30000).then(() => true, (e) => fail(`a ${kind} file: ${e.message}`));
      const same = await g.value('window.corvalisMark === \'same page\'');
      if (!same) fail(`a ${kind} file: Retry loaded the whole page again`);
      else if (started && said) say(`failure, ${kind}: "${shown.text}"; Retry started the game`);
      if (kind === 'cut') {
        // Damaged data met after the start: an image the ad-loading screen draws, spoiled.
        await g.value("FS.writeFile('/assets/Progress_back.png', new Uint8Array([137, 80, 78, 71, 1, 2, 3])); 0");
        await g.waitForScene('Main_Screen');
        await g.waitForGameTime(3.0);
        await g.tap(PLAY);
        await g.waitFor("!document.getElementById('notice').classList.contains('hidden')", 'the notice of damaged data', 15000)
            .catch((e) => fail('damaged data after the start: ' + e.message));
        const notice = await g.value("document.getElementById('notice-text').textContent");
        await shot(g, ctx, 'failure-damaged-after-start');
        if (!/Progress_back\.png/.test(notice) || !(await g.value("!!document.getElementById('notice-retry').offsetParent")))
          fail(`damaged data after the start: the page says "${notice}"`);
        else say(`damaged data after the start: "${notice}"`);
      }
    } finally {
      await context.close();
    }
  }
}

// A phone: the installed app's view, a full storage quota when the picture is shared through
// the system's share sheet (Web Share, emulated), the game's dialog saying so, and the store
// tried again once there is room.
async function phoneShareAndStorage(ctx) {
  const {fail, say} = ctx;
  const s = await serve(ctx);
  const context = await newContext(ctx.browser);
  const origin = s.url.replace(/\/$/, '');
  try {
    const g = await open(context, s.url + '?seed=3', {
      viewport: {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
      before: async (page, cdp) => {
        await page.evaluateOnNewDocument(() => {
          // The installed app, as the launcher opens it (DevTools cannot emulate display-mode).
          const media = window.matchMedia.bind(window);
          window.matchMedia = (q) => /display-mode:\s*(fullscreen|standalone)/.test(q)
              ? {matches: true, media: q, addEventListener() {}, removeEventListener() {}} : media(q);
          window.sharedFiles = [];
          navigator.canShare = (d) => !!(d && d.files && d.files.every((f) => f instanceof File));
          navigator.share = async (d) => { window.sharedFiles.push(...d.files.map((f) => ({name: f.name, type: f.type, size: f.size}))); };
        });
      }});
    await g.waitForGameTime(2.5);
    await shot(g, ctx, 'phone-installed-title');
    const button = await g.value("!document.getElementById('fullscreen').classList.contains('hidden')");
    if (button) fail('the installed app (display-mode fullscreen) still offers a full-screen button');
    const cdp = g.cdp;
    await cdp.send('Storage.overrideQuotaForOrigin', {origin, quotaSize: 1});
    const spa = await playToLevel(g, 1);
    await g.waitForGameTime(spa.t + 1.2);
    await g.tap([61, 958]);
    await g.waitForGameTime((await g.frameTime()) + 2.2);
    await g.tap([61, 628]);
    await g.waitFor('window.corvalis.shares().length > 0', 'the share', 15000);
    const [shared] = await g.value('window.corvalis.shares()');
    const files = await g.value('window.sharedFiles');
    const messages = await g.value('window.corvalis.messages()');
    await sleep(300);
    await shot(g, ctx, 'phone-share-quota-full');
    if (shared.how !== 'shared' || files.length !== 1 || files[0].type !== 'image/png' || !/^Corvalis-\d{4}-\d\d-\d\d-\d{6}\.png$/.test(files[0].name))
      fail(`Web Share: ${JSON.stringify({shared, files})}`);
    else say(`Web Share: the share sheet got ${files[0].name} (${files[0].size} bytes)`);
    const last = messages[messages.length - 1] || {};
    if (last.title !== 'Picture not saved' || !/storage for this site is full/.test(last.text))
      fail(`a full quota: the game's dialog says ${JSON.stringify(last)}`);
    else say(`a full quota: the dialog says "${last.title}: ${last.text}"`);

    // Room again: the next store (the page hidden) keeps the picture.
    await cdp.send('Storage.overrideQuotaForOrigin', {origin});
    const other = await context.newPage();
    await other.bringToFront();
    await sleep(300);
    await g.page.bringToFront();
    await other.close();
    await g.waitFor('window.corvalis.storeFailure() === null', 'the store tried again', 10000)
        .catch((e) => fail('a full quota: ' + e.message));
    const stored = await g.value(`new Promise((resolve) => {
      const r = indexedDB.open('/writable');
      r.onsuccess = () => {
        const t = r.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/writable/ScreenShot.png');
        t.onsuccess = () => resolve(!!(t.result && t.result.contents && t.result.contents.length));
        t.onerror = () => resolve(false);
      };
      r.onerror = () => resolve(false);
    })`);
    if (!stored) fail('a full quota: the picture was not stored once there was room');
    else say('a full quota: stored once there was room again (the page hidden)');
    const errors = g.errors.filter((e) => !/QuotaExceeded|quota/i.test(e));
    if (errors.length) fail('phone: the console shows ' + errors.join('; '));
  } finally {
    await context.close();
  }
}
