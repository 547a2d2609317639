// The browser test: plays the served page in Debian's chromium, headless, through the DevTools
// protocol (puppeteer-core; no browser is downloaded), with touches as touch events, then replays
// the session's recorded input in the native program headless and compares the two: the same
// trace events in the same order, and the canvas at chosen moments against the native shots of
// those moments. The page must log no console error and no warning. Then the checks of the
// modules in CHECKS, each with a browser context of its own.
//
// node web/test/web-test.mjs URL NATIVE-PROGRAM ASSET-DIR OUT-DIR
// (the site's folder in CORVALIS_WEB_SITE, for the checks that serve it themselves)
import {spawnSync} from 'node:child_process';
import {existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {PNG} from 'pngjs';
import {launch, openGame, shotDifference, sleep} from './page.mjs';
import webAppChecks from './web-app.mjs';

// Checks beside the play-through, each `async (t)` with t = {browser, url, site, nativeProgram,
// assets, out, fail, say}: one module each, run one after the other in the same browser.
const CHECKS = [webAppChecks];

const [url, nativeProgram, assets, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node web-test.mjs URL NATIVE-PROGRAM ASSET-DIR OUT-DIR');
  process.exit(2);
}
const SEED = 7;
const VIEW = {width: 540, height: 720};
// The canvas shows window frames, the native shot is a shot: the window draws moving images
// sampled nearest and scaled images from copies made at their steady scale, the shot filters
// every image, so edges of images and particles differ (about 1.5 % of the title's pixels, 3 %
// of the spa's). Allowed: each channel off by more than MAX_CHANNEL_DIFF on at most
// FRACTION_ALLOWED of the pixels, MEAN_ALLOWED on average, and no 16 x 16 block whose mean colour
// is off by more than MAX_BLOCK_DIFF (a missing button or a wrong screen is far beyond that).
const MAX_CHANNEL_DIFF = 24, FRACTION_ALLOWED = 0.05, MEAN_ALLOWED = 1.5, BLOCK = 16, MAX_BLOCK_DIFF = 64;

rmSync(out, {recursive: true, force: true});
mkdirSync(out, {recursive: true});
const failures = [];
const fail = (what) => { failures.push(what); console.error('web-test: FAIL: ' + what); };
const say = (what) => console.log('web-test: ' + what);

const {browser, close} = await launch(VIEW);
let status = 0;
try {
  await run();
} catch (e) {
  fail(String(e && e.stack || e));
}
try {
  const site = process.env.CORVALIS_WEB_SITE;
  for (const check of CHECKS) await check({browser, url, site, nativeProgram, assets, out, fail, say});
} catch (e) {
  fail(String(e && e.stack || e));
} finally {
  await close();
}
if (failures.length) {
  console.error(`web-test: ${failures.length} failure(s)`);
  status = 1;
} else {
  say('passed');
}
process.exit(status);

async function run() {
  const consoleErrors = [];
  const downloads = join(out, 'downloads');
  mkdirSync(downloads);
  const g = await openGame(browser, `${url}?seed=${SEED}`, {onConsoleError: (t) => consoleErrors.push(t), downloads,
                                                            onConsoleWarning: (t) => consoleErrors.push('warning: ' + t)});
  const {page, rect, firstFrameMs, value, waitFor, trace, frameTime, waitForEvent, waitForScene, waitForGameTime, touch, tap, drag} = g;
  say(`first frame ${firstFrameMs.toFixed(0)} ms after opening the page`);

  const sharedFile = () => {
    const name = readdirSync(downloads).find((n) => /^Corvalis-\d{4}-\d\d-\d\d-\d{6}\.png$/.test(n));
    return name ? join(downloads, name) : null;
  };

  // The canvas at one frame: the page's frames stop while it is read.
  const shots = [];
  let spa;
  const shoot = async (name) => {
    await value('window.corvalis.pause(true)');
    await sleep(50);
    const t = await frameTime();
    // The full-screen button lies over the canvas when the window has the game's own shape.
    await value("document.getElementById('fullscreen').style.visibility = 'hidden'");
    // The page as the compositor shows it, cut to the canvas (an element screenshot would
    // resize the page, which clears the canvas).
    await page.screenshot({path: join(out, `web-${name}.png`), captureBeyondViewport: false,
                           clip: {x: rect.left, y: rect.top, width: rect.width, height: rect.height}});
    await value('window.corvalis.pause(false)');
    shots.push({name, t});
    say(`shot ${name} at game time ${t.toFixed(3)}`);
  };

  try {
    await play();
  } catch (e) {
    // What the page did so far, to read beside the failure.
    writeFileSync(join(out, 'session.script'), await page.evaluate(() => window.corvalis.readFile('/session.script')));
    writeFileSync(join(out, 'web-trace.jsonl'), (await page.evaluate(() => window.corvalis.trace())).join('\n') + '\n');
    await page.screenshot({path: join(out, 'failure.png')});
    throw e;
  }
  await compare();
  await reload();
  if (consoleErrors.length) fail('the console shows errors or warnings:\n  ' + consoleErrors.join('\n  '));
  else say('console: no error, no warning');

  // The writable folder lives in IndexedDB: the share's picture is there again after a reload.
  async function reload() {
    const file = sharedFile();
    if (!file) return;
    await page.reload({waitUntil: 'load'});
    await waitFor('!!(window.corvalis && window.corvalis.firstFrameMs() !== null)', 'the first frame after a reload', 60000);
    const saved = await value("window.corvalis.fileBase64('/writable/ScreenShot.png')");
    if (saved === null) fail('after a reload the writable folder has no ScreenShot.png');
    else if (!Buffer.from(saved, 'base64').equals(readFileSync(file))) fail('after a reload ScreenShot.png is not the picture shared');
    else say('reload: the writable folder still holds the shared ScreenShot.png');
  }

  async function play() {
    // The title shows, its button grown in.
    await waitForScene('Main_Screen');
    await waitForGameTime(3.0);
    await shoot('title');

    // The page hidden behind another tab is the app in the background (the frame loop stops,
    // the music pauses), and shown again the foreground. No sound before the first touch (the
    // browsers' autoplay rule), hidden or not.
    const soundState = () => value('window.corvalis.soundState()');
    if ((await soundState()) === 'running') fail('the sound runs before the first touch');
    const other = await browser.newPage();
    await other.bringToFront();
    await waitForEvent((e) => e.ev === 'music' && e.op === 'pause', 'the music paused while hidden');
    await page.bringToFront();
    await waitForEvent((e) => e.ev === 'music' && e.op === 'resume', 'the music resumed when shown');
    await other.close();
    if (!(await trace()).some((e) => e.ev === 'animation' && e.running === false)) fail('hiding the page did not stop the game');
    if ((await soundState()) === 'running') fail('the sound runs before the first touch (after the page was shown)');

    // The first touch, on "more games": the sound starts, and the game's web address opens in a
    // new tab, which hides the page: the sound is suspended until it shows again.
    const newTab = browser.waitForTarget((t) => t.url().startsWith('https://play.google.com/'), {timeout: 15000});
    await tap([45, 967]);
    await waitFor("window.corvalis.soundState() === 'running'", 'the sound', 5000)
        .then(() => say('sound: running after the first touch'), () => fail('the sound did not start on the first touch'));
    const tab = await newTab.catch(() => null);
    if (!tab) fail('the web address opened no new tab');
    else say(`web address: a new tab at ${tab.url()}`);
    await waitForEvent((e) => e.ev === 'url', 'the web address in the trace');
    const tabPage = tab && (await tab.page());
    if (tabPage) await tabPage.bringToFront();
    await waitFor("document.hidden && window.corvalis.soundState() === 'suspended'", 'the sound suspended', 5000)
        .then(() => say('sound: suspended while the page is hidden'), () => fail('the sound was not suspended while the page was hidden'));
    await page.bringToFront();
    if (tabPage) await tabPage.close();
    await waitFor("!document.hidden && window.corvalis.soundState() === 'running'", 'the sound running again', 5000)
        .then(() => say('sound: running again when the page shows'), () => fail('the sound did not run again when the page showed'));

    // A touch on Play leads through the ad-loading screen to level selection.
    await tap([371, 113]);
    await waitForEvent((e) => e.ev === 'scene' && e.name === 'loading_add', 'the ad-loading screen');
    await waitForScene('Level_Screen');
    const levelTime = (await trace()).find((e) => e.ev === 'scene' && e.name === 'Level_Screen' && e.phase === 'running').t;
    await waitForGameTime(levelTime + 1.2);
    await shoot('level-selection');

    // The spa opens from its card.
    await tap([384, 512]);
    spa = await waitForScene('SpaView');
    await waitForGameTime(spa.t + 1.2);

    // Two fingers at once on the wall reach the game as two touches (ids 0 and 1).
    await touch('touchStart', [[[690, 420], 1]]);
    await sleep(40);
    await touch('touchStart', [[[690, 420], 1], [[640, 300], 2]]);
    await sleep(40);
    await touch('touchEnd', []);
    await sleep(100);
    // A touch the browser takes back (a system gesture) ends the game's touch: no error logged.
    await touch('touchStart', [[[690, 420], 1]]);
    await sleep(40);
    await touch('touchCancel', []);
    await sleep(100);

    // The soap dragged from its panel over the face uncovers the foam along its path.
    await shoot('spa');
    await drag([[218, 100], [300, 500], [380, 620], [420, 660], [340, 700], [300, 640]]);
    await waitForGameTime((await frameTime()) + 1.5);
    await shoot('spa-rub');

    // The settings fan opens; share offers the picture as a download and makes its host call.
    await tap([61, 958]);
    const fanTime = await frameTime();
    await waitForGameTime(fanTime + 2.2);  // the fan takes 1.8 s, its buttons off meanwhile
    await shoot('settings-open');
    await tap([61, 628]);
    await waitForEvent((e) => e.ev === 'host' && e.method === 'ShareImageAndroidJNI', 'the share host call');
    // Where the browser cannot share files (this one), the picture is a download with a dated name.
    for (let end = Date.now() + 15000; !sharedFile() && Date.now() < end;) await sleep(100);
    const file = sharedFile();
    if (!file) fail('the share offered no Corvalis-<date>-<time>.png download');
    else if (!readFileSync(file).subarray(0, 8).equals(Buffer.from([137, 80, 78, 71, 13, 10, 26, 10])))
      fail('the downloaded picture is not a PNG');
    else say(`share: ${file.split('/').pop()} downloaded (${readFileSync(file).length} bytes)`);

    // The dialog that says so closes with Escape; Escape again is the back key, which leaves the spa.
    await sleep(300);
    await page.keyboard.press('Escape');
    await sleep(300);
    await page.keyboard.press('Escape');
    await waitForEvent((e) => e.ev === 'scene' && e.name === 'loading_add' && e.t > spa.t, 'the back key leaving the spa');

  }

  async function compare() {
    // The session ends here: everything up to this frame is compared.
    await page.evaluate(() => window.corvalis.pause(true));
    const end = await frameTime();
    const webTrace = (await trace()).filter((e) => e.t <= end + 1e-9);
    const recording = await page.evaluate(() => window.corvalis.readFile('/session.script'));
    const costs = await page.evaluate(() => window.corvalis.frameCosts());
    writeFileSync(join(out, 'web-trace.jsonl'), webTrace.map((e) => JSON.stringify(e)).join('\n') + '\n');
    writeFileSync(join(out, 'session.script'), recording);
    writeFileSync(join(out, 'frame-costs.json'), JSON.stringify(costs, null, 1) + '\n');
    // Fingers get the smallest free id: the first one down is touch 0, a second one at once 1.
    if (!/ down \S+ \S+ id 1$/m.test(recording) || / id [2-9]/.test(recording) || !/ down \S+ \S+$/m.test(recording))
      fail('two fingers did not reach the game as touches 0 and 1');

    // The same input, headless: the recording plus a shot at each moment the canvas was read.
    const lines = recording.split('\n').filter((l) => l.trim() && !/^\S+\s+quit\b/.test(l));
    const header = lines.filter((l) => l.startsWith('#'));
    const timed = lines.filter((l) => !l.startsWith('#')).map((l) => [Number(l.split(/\s+/)[0]), l]);
    for (const s of shots) timed.push([s.t + 0.001, `${(s.t + 0.001).toFixed(4)} shot native-${s.name}.png`]);
    timed.sort((a, b) => a[0] - b[0]);
    writeFileSync(join(out, 'native.script'), [...header, ...timed.map(([, l]) => l)].join('\n') + '\n');
    const writable = join(out, 'native-writable');
    const r = spawnSync(nativeProgram, ['--headless', '--script', 'native.script', '--trace', 'native-trace.jsonl',
                                        '--assets', assets, '--writable', writable, '--until', String(end)],
                        {cwd: out, encoding: 'utf8', env: {...process.env, SDL_AUDIODRIVER: 'dummy'}});
    if (r.status !== 0) throw new Error(`the native replay failed (${r.status}): ${r.stderr}`);

    // Traces: the same events in the same order; the writable folders' names differ.
    const normalise = (e) => JSON.stringify(e).split('/writable/').join('<writable>/').split(writable + '/').join('<writable>/');
    const nativeTrace = readFileSync(join(out, 'native-trace.jsonl'), 'utf8').split('\n').filter(Boolean)
                            .map((l) => JSON.parse(l)).filter((e) => e.t <= end + 1e-9);
    const [a, b] = [webTrace.map(normalise), nativeTrace.map(normalise)];
    const n = Math.max(a.length, b.length);
    let same = true;
    for (let i = 0; i < n; ++i) {
      if (a[i] !== b[i]) {
        fail(`trace event ${i} differs:\n  browser: ${a[i]}\n  native:  ${b[i]}`);
        same = false;
        break;
      }
  }
  if (same) say(`trace: ${a.length} events, the same as the native replay's`);
  for (const ev of ['scene', 'host', 'file']) if (!webTrace.some((e) => e.ev === ev)) fail(`the trace has no ${ev} event`);
  const errors = webTrace.filter((e) => e.ev === 'error');
  if (errors.length) fail('the engine reported errors: ' + errors.map((e) => e.text).join('; '));

  // The rub changed the face: the foam is gone along the soap's path over the left cheek.
  const face = (name) => PNG.sync.read(readFileSync(join(out, `web-${name}.png`)));
  const [unrubbed, rubbed] = [face('spa'), face('spa-rub')];
  let changed = 0, inFace = 0;
  for (let y = Math.round(VIEW.height * (1 - 700 / 1024)); y < Math.round(VIEW.height * (1 - 480 / 1024)); ++y) {
    for (let x = Math.round(VIEW.width * 240 / 768); x < Math.round(VIEW.width * 340 / 768); ++x) {
      const i = 4 * (y * VIEW.width + x);
      ++inFace;
      if (Math.abs(unrubbed.data[i] - rubbed.data[i]) + Math.abs(unrubbed.data[i + 1] - rubbed.data[i + 1]) > 40) ++changed;
    }
  }
  if (changed < inFace / 10) fail(`the soap changed only ${changed} of ${inFace} pixels of the face`);
  else say(`the soap changed ${(100 * changed / inFace).toFixed(0)} % of the rubbed part of the face`);

  // Canvas against the native shot of the same frame.
  const summary = {firstFrameMs, shots: [], costs};
  for (const s of shots) {
    const web = PNG.sync.read(readFileSync(join(out, `web-${s.name}.png`)));
    const nat = PNG.sync.read(readFileSync(join(out, `native-${s.name}.png`)));
    if (web.width !== nat.width || web.height !== nat.height) {
      fail(`${s.name}: the canvas is ${web.width}x${web.height}, the native shot ${nat.width}x${nat.height}`);
      continue;
    }
    const {mean, fraction, block} = shotDifference(web, nat, {channel: MAX_CHANNEL_DIFF, block: BLOCK});
    summary.shots.push({name: s.name, t: s.t, mean, fraction, block});
    const line = `${s.name}: mean difference ${mean.toFixed(3)}, ${(100 * fraction).toFixed(3)} % of pixels over ` +
                 `${MAX_CHANNEL_DIFF}, worst ${BLOCK} x ${BLOCK} block ${block.toFixed(1)}`;
    if (mean > MEAN_ALLOWED || fraction > FRACTION_ALLOWED || block > MAX_BLOCK_DIFF) fail(line);
    else say(line);
  }
  writeFileSync(join(out, 'summary.json'), JSON.stringify(summary, null, 1) + '\n');
  }
}

