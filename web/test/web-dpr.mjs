// The page on a phone and a tablet: a viewport of the device's size at its pixel ratio (390 x 844
// at 3, 820 x 1180 at 2). The canvas's backing store is the device's pixels up to the page's
// limit (2 megapixels: a phone sharp, a tablet scaled by the browser), and what it holds is the
// frame, every pixel of it drawn: its pixels are compared with the native program's shot of the
// same moment (the session's recording replayed headless) on the title, level selection and
// the spa.
// Then the page's frames are made late (the main thread held between them): they catch up with
// several game steps, and draw only the frame they show.
//
// node web/test/web-dpr.mjs URL NATIVE-PROGRAM ASSET-DIR OUT-DIR
import {spawnSync} from 'node:child_process';
import {mkdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {PNG} from 'pngjs';
import {launch, openGame, shotDifference, sleep} from './page.mjs';

const [url, nativeProgram, assets, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node web-dpr.mjs URL NATIVE-PROGRAM ASSET-DIR OUT-DIR');
  process.exit(2);
}
const SEED = 7;
const MAX_CANVAS_PIXELS = 2000000;  // web/index.html's limit
const DEVICES = [
  {name: 'phone', view: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true}},
  {name: 'tablet', view: {width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true}},
];
// Window frames against shots, as in web-test.mjs: edges of scaled and moving images differ.
// The title's sparkles, too, are not where the native run has them (the module's floating point
// library rounds otherwise, and a particle emitted a step apart takes other random numbers):
// at these sizes one is a 16 x 16 block off by up to about 110, hence the larger block bound.
// A box left undrawn is told apart as such: a 32 x 32 block black on the canvas and not in the
// shot; there must be none.
const MAX_CHANNEL_DIFF = 24, FRACTION_ALLOWED = 0.05, MEAN_ALLOWED = 1.5, BLOCK = 16, MAX_BLOCK_DIFF = 128;
const BLACK_BLOCK = 32;

rmSync(out, {recursive: true, force: true});
mkdirSync(out, {recursive: true});
const failures = [];
const fail = (what) => { failures.push(what); console.error('web-dpr: FAIL: ' + what); };
const say = (what) => console.log('web-dpr: ' + what);

for (const device of DEVICES) {
  const {browser, close} = await launch(device.view);
  try {
    await run(browser, device, join(out, device.name));
  } catch (e) {
    fail(`${device.name}: ${String(e && e.stack || e)}`);
  } finally {
    await close();
  }
}
if (failures.length) {
  console.error(`web-dpr: ${failures.length} failure(s)`);
  process.exit(1);
}
say('passed');

// Pixels of two PNGs of one size: how far apart, and the worst 16 x 16 block.
function difference(web, nat) {
  const d = shotDifference(web, nat, {channel: MAX_CHANNEL_DIFF, block: BLOCK});
  // Blocks black on the canvas (nine in ten pixels) that are not black in the shot.
  const dark = (png, x, y) => { const i = 4 * (y * png.width + x); return png.data[i] < 10 && png.data[i + 1] < 10 && png.data[i + 2] < 10; };
  let blackBlocks = 0;
  for (let by = 0; by + BLACK_BLOCK <= web.height; by += BLACK_BLOCK) {
    for (let bx = 0; bx + BLACK_BLOCK <= web.width; bx += BLACK_BLOCK) {
      let a = 0, b = 0;
      for (let y = by; y < by + BLACK_BLOCK; ++y) {
        for (let x = bx; x < bx + BLACK_BLOCK; ++x) a += dark(web, x, y), b += dark(nat, x, y);
      }
      if (a > 0.9 * BLACK_BLOCK * BLACK_BLOCK && b < 0.5 * BLACK_BLOCK * BLACK_BLOCK) ++blackBlocks;
    }
  }
  return {...d, blackBlocks};
}

async function run(browser, device, dir) {
  mkdirSync(dir, {recursive: true});
  const errors = [];
  const g = await openGame(browser, `${url}?seed=${SEED}`, {onConsoleError: (t) => errors.push(t)});
  const {page, value, frameTime, waitForScene, waitForGameTime, tap} = g;
  const {width, height, deviceScaleFactor} = device.view;

  // The backing store: the device's pixels of the canvas's box, or the limit's.
  const canvas = await value(`(() => { const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
                                       return {w: c.width, h: c.height, cssW: r.width, cssH: r.height}; })()`);
  const want = Math.min(deviceScaleFactor, Math.sqrt(MAX_CANVAS_PIXELS / (canvas.cssW * canvas.cssH)));
  say(`${device.name} ${width} x ${height} at ${deviceScaleFactor}: canvas ${canvas.cssW.toFixed(0)} x ` +
      `${canvas.cssH.toFixed(0)} CSS px, backing store ${canvas.w} x ${canvas.h}`);
  if (canvas.w * canvas.h > MAX_CANVAS_PIXELS * 1.01) fail(`${device.name}: the canvas has ${canvas.w * canvas.h} pixels`);
  if (Math.abs(canvas.w - canvas.cssW * want) > 2 || Math.abs(canvas.h - canvas.cssH * want) > 2)
    fail(`${device.name}: the canvas is ${canvas.w} x ${canvas.h}, expected ${(canvas.cssW * want).toFixed(0)} x ` +
         `${(canvas.cssH * want).toFixed(0)}`);

  // The canvas's own pixels at one frame (the page's frames stop while it is read).
  const shots = [];
  const shoot = async (name) => {
    await value('window.corvalis.pause(true)');
    await sleep(50);
    const t = await frameTime();
    const png = await value("document.getElementById('canvas').toDataURL('image/png')");
    writeFileSync(join(dir, `web-${name}.png`), Buffer.from(png.split(',')[1], 'base64'));
    await value('window.corvalis.pause(false)');
    shots.push({name, t});
  };
  await waitForScene('Main_Screen');
  await waitForGameTime(3.0);
  await shoot('title');
  await tap([371, 113]);  // Play: the ad-loading screen, then level selection
  const levels = await waitForScene('Level_Screen');
  await waitForGameTime(levels.t + 1.2);
  await shoot('levels');
  await tap([384, 512]);  // the spa's card
  const spa = await waitForScene('SpaView');
  await waitForGameTime(spa.t + 1.2);
  await shoot('spa');

  // Late frames: the main thread held for 70 ms between frames, five times.
  const before = await value('window.corvalis.frameCounts()');
  for (let i = 0; i < 5; ++i) {
    await value('(() => { const end = performance.now() + 70; while (performance.now() < end); })()');
    await sleep(40);
  }
  const after = await value('window.corvalis.frameCounts()');
  const loops = after.loops - before.loops, steps = after.steps - before.steps, draws = after.draws - before.draws;
  say(`${device.name}: ${loops} page frames, ${steps} game steps, ${draws} frames drawn; module memory ` +
      `${(after.memory / 1048576).toFixed(0)} MiB`);
  if (steps <= loops) fail(`${device.name}: no page frame caught up (${steps} steps in ${loops} frames)`);
  if (draws > loops) fail(`${device.name}: ${draws} frames drawn in ${loops} page frames`);

  // The same input headless, with a shot at each moment the canvas was read.
  await value('window.corvalis.pause(true)');
  const end = await frameTime();
  const recording = await value("window.corvalis.readFile('/session.script')");
  writeFileSync(join(dir, 'session.script'), recording);
  const lines = recording.split('\n').filter((l) => l.trim() && !/^\S+\s+quit\b/.test(l));
  const header = lines.filter((l) => l.startsWith('#'));
  const timed = lines.filter((l) => !l.startsWith('#')).map((l) => [Number(l.split(/\s+/)[0]), l]);
  for (const s of shots) timed.push([s.t + 0.001, `${(s.t + 0.001).toFixed(4)} shot native-${s.name}.png`]);
  timed.sort((a, b) => a[0] - b[0]);
  writeFileSync(join(dir, 'native.script'), [...header, ...timed.map(([, l]) => l)].join('\n') + '\n');
  const r = spawnSync(nativeProgram, ['--headless', '--script', 'native.script', '--assets', assets,
                                      '--writable', join(dir, 'native-writable'), '--until', String(end)],
                      {cwd: dir, encoding: 'utf8', env: {...process.env, SDL_AUDIODRIVER: 'dummy'}});
  if (r.status !== 0) throw new Error(`the native replay failed (${r.status}): ${r.stderr}`);
  for (const s of shots) {
    const web = PNG.sync.read(readFileSync(join(dir, `web-${s.name}.png`)));
    const nat = PNG.sync.read(readFileSync(join(dir, `native-${s.name}.png`)));
    if (web.width !== nat.width || web.height !== nat.height) {
      fail(`${device.name} ${s.name}: the canvas is ${web.width} x ${web.height}, the native shot ${nat.width} x ${nat.height}`);
      continue;
    }
    const d = difference(web, nat);
    const line = `${device.name} ${s.name}: mean difference ${d.mean.toFixed(3)}, ${(100 * d.fraction).toFixed(3)} % of ` +
                 `pixels over ${MAX_CHANNEL_DIFF}, worst ${BLOCK} x ${BLOCK} block ${d.block.toFixed(1)}, ` +
                 `${d.blackBlocks} black boxes`;
    if (d.mean > MEAN_ALLOWED || d.fraction > FRACTION_ALLOWED || d.block > MAX_BLOCK_DIFF || d.blackBlocks > 0) fail(line);
    else say(line);
  }
  if (errors.length) fail(`${device.name}: the console shows errors:\n  ` + errors.join('\n  '));
}
