// Driving the game's page in Debian's chromium, headless, through the DevTools protocol: the
// browser, the page's own hooks (window.corvalis), and touches at design points sent as touch
// events. Shared by the browser test and the measurements.
import {existsSync, rmSync} from 'node:fs';
import {join} from 'node:path';
import {tmpdir} from 'node:os';
import puppeteer from 'puppeteer-core';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) if (existsSync(join(dir, name))) return join(dir, name);
  }
  throw new Error('chromium not found on PATH (set CHROMIUM)');
}

// A headless chromium with a profile of its own (removed by close()).
export async function launch(view) {
  const profile = join(tmpdir(), `corvalis-web-${process.pid}-${Date.now()}`);
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--mute-audio',
                // Sound only after a touch, as a player's browser has it; and no name outside
                // this machine resolves (the game's web address opens in a tab that goes nowhere).
                '--autoplay-policy=document-user-activation-required', '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'];
  // Chromium refuses to start as root with its sandbox; a player's browser keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: findChromium(), headless: 'new', userDataDir: profile, args,
                                          defaultViewport: {deviceScaleFactor: 1, ...view, hasTouch: true}});
  return {browser, close: async () => { await browser.close(); rmSync(profile, {recursive: true, force: true}); }};
}

// Errors and warnings of the page: its scripts' (console, uncaught), failed requests, and the
// browser's own (interventions such as an event that cannot be cancelled, autoplay refusals,
// deprecations), which come through the Log domain.
export async function watchConsole(page, cdp, {onConsoleError, onConsoleWarning}) {
  const error = onConsoleError || (() => {});
  const warning = onConsoleWarning || (() => {});
  page.on('console', (m) => {
    if (m.type() === 'error') error(m.text());
    else if (m.type() === 'warn' || m.type() === 'warning') warning(m.text());
  });
  page.on('pageerror', (e) => error('page error: ' + e.message));
  page.on('requestfailed', (r) => error('request failed: ' + r.url()));
  // puppeteer hands the Log domain's entries over as console messages too.
  await cdp.send('Log.enable');
}

// Opens the game and waits for its first frame; what a test needs of the page.
// `page`: a page to use (else a new one of `browser`); `before(page, cdp)` runs before the page
// is opened; with `wait` false the first frame is not waited for.
export async function openGame(browser, url, {onConsoleError, onConsoleWarning, downloads, page: given, before, wait = true} = {}) {
  const page = given || await browser.newPage();
  const cdp = await page.createCDPSession();
  if (onConsoleError || onConsoleWarning) watchConsole(page, cdp, {onConsoleError, onConsoleWarning});
  if (before) await before(page, cdp);
  if (downloads) await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  // The page's values read without counting as a user's gesture (puppeteer's evaluate does
  // count, and would let the sound start before any touch).
  const value = async (expression) => {
    const r = await cdp.send('Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true, userGesture: false});
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  };
  const waitFor = async (expression, what, timeout = 30000) => {
    for (const end = Date.now() + timeout; !(await value(expression).catch(() => false));) {
      if (Date.now() > end) throw new Error('timed out waiting for ' + what);
      await sleep(20);
    }
  };
  await page.goto(url, {waitUntil: 'load'});
  let firstFrameMs = null;
  if (wait) {
    await waitFor('!!(window.corvalis && window.corvalis.firstFrameMs() !== null)', 'the first frame', 60000);
    firstFrameMs = await value('window.corvalis.firstFrameMs()');
  }

  const canvasRect = () => value(`(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {left: r.left, top: r.top, width: r.width, height: r.height};
  })()`);
  let rect = await canvasRect();
  // Design points (768 x 1024, y up) to the page's pixels.
  const toPage = ([x, y]) => ({x: rect.left + x / 768 * rect.width, y: rect.top + (1 - y / 1024) * rect.height});
  const g = {
    page, cdp, rect, firstFrameMs, value, waitFor,
    // The canvas's place again (after the page reloaded or resized).
    async refreshRect() { rect = g.rect = await canvasRect(); },
    trace: async () => (await value('window.corvalis.trace()')).map((l) => JSON.parse(l)),
    frameTime: () => value('window.corvalis.frameTime()'),
    async waitForEvent(pred, what, timeout = 30000) {
      const end = Date.now() + timeout;
      for (;;) {
        const e = (await g.trace()).find(pred);
        if (e) return e;
        if (Date.now() > end) throw new Error('timed out waiting for ' + what);
        await sleep(50);
      }
    },
    waitForScene: (name, after = -1) => g.waitForEvent(
        (e) => e.ev === 'scene' && e.name === name && e.phase === 'running' && e.t > after, `scene ${name}`),
    async waitForGameTime(t) { while ((await g.frameTime()) < t) await sleep(20); },
    // Touch points: [[designPoint, id], ...]; an empty list ends every touch.
    touch: (type, points) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map(([p, id]) => ({...toPage(p), id, radiusX: 4, radiusY: 4, force: 1}))}),
    async tap(p) {
      await g.touch('touchStart', [[p, 1]]);
      await sleep(60);
      await g.touch('touchEnd', []);
    },
    // One finger along the points, four moves between each two, `stepMs` apart in all.
    async drag(path, stepMs = 30, {end = true} = {}) {
      await g.touch('touchStart', [[path[0], 1]]);
      for (let i = 1; i < path.length; ++i) {
        const [a, b] = [path[i - 1], path[i]];
        for (let k = 1; k <= 4; ++k) {
          await sleep(stepMs / 4);
          await g.touch('touchMove', [[[a[0] + (b[0] - a[0]) * k / 4, a[1] + (b[1] - a[1]) * k / 4], 1]]);
        }
      }
      if (end) await g.touch('touchEnd', []);
    },
  };
  return g;
}

// How far a canvas's pixels lie from a native shot of the same size: the mean channel
// difference, the fraction of pixels with a channel more than `channel` apart, and the worst
// `block` x `block` block's mean signed difference in any channel.
export function shotDifference(web, nat, {channel, block: size}) {
  let sum = 0, over = 0, block = 0;
  for (let i = 0; i < web.data.length; i += 4) {
    let worst = 0;
    for (let c = 0; c < 3; ++c) {
      const d = Math.abs(web.data[i + c] - nat.data[i + c]);
      sum += d;
      worst = Math.max(worst, d);
    }
    if (worst > channel) ++over;
  }
  for (let by = 0; by + size <= web.height; by += size) {
    for (let bx = 0; bx + size <= web.width; bx += size) {
      for (let c = 0; c < 3; ++c) {
        let d = 0;
        for (let y = by; y < by + size; ++y) {
          for (let x = bx; x < bx + size; ++x) d += web.data[4 * (y * web.width + x) + c] - nat.data[4 * (y * web.width + x) + c];
        }
        block = Math.max(block, Math.abs(d) / (size * size));
      }
    }
  }
  const pixels = web.width * web.height;
  return {mean: sum / (pixels * 3), fraction: over / pixels, block};
}

// Self time by function over a sampled profile: the 20 costliest, in % of the time sampled.
export function printProfile(name, p) {
  const self = new Map();
  const byId = new Map(p.nodes.map((n) => [n.id, n]));
  const dt = new Map();
  for (let i = 0; i < p.samples.length; ++i) {
    const id = p.samples[i];
    dt.set(id, (dt.get(id) || 0) + (p.timeDeltas[i + 1] ?? 0));
  }
  let total = 0;
  for (const [id, t] of dt) {
    const n = byId.get(id);
    const key = n.callFrame.functionName || `(${n.callFrame.url.split('/').pop() || 'anonymous'})`;
    self.set(key, (self.get(key) || 0) + t);
    total += t;
  }
  const idle = self.get('(idle)') || 0;
  console.log(`\n${name}: ${(total / 1000).toFixed(0)} ms sampled, ${(100 * (1 - idle / total)).toFixed(1)} % busy`);
  for (const [k, t] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 20)) {
    console.log(`  ${(100 * t / total).toFixed(1).padStart(5)} %  ${k}`);
  }
}
