// The browser build's figures for docs/WEB.md: the time from opening the page to its first frame
// (several loads), and the frame costs the page measures itself (performance.now around the frame
// steps and around the present) on the title, level selection, the spa mid-rub, makeup and
// dress-up, in a 768 x 1024 page (the frame of the native benchmarks).
//
// node web/test/web-measure.mjs URL [LOADS] [--profile]
//
// --profile also samples the page's JavaScript and WebAssembly on each screen (the DevTools
// protocol's profiler) and prints where the main thread's time went, by function: build the page
// with --profiling-funcs at link to see the wasm's function names.
import {launch, openGame, printProfile, sleep} from './page.mjs';

const profile = process.argv.includes('--profile');
const [url, loadsArg] = process.argv.slice(2).filter((a) => a !== '--profile');
if (!url) {
  console.error('usage: node web-measure.mjs URL [LOADS] [--profile]');
  process.exit(2);
}
const loads = Number(loadsArg || 5);
const VIEW = {width: 768, height: 1024};

const {browser, close} = await launch(VIEW);
try {
  const first = [], steps = [];
  for (let i = 0; i < loads; ++i) {
    const g = await openGame(browser, url);
    first.push(g.firstFrameMs);
    const s = await g.page.evaluate(() => window.corvalis.startup());
    const f = (name) => s.files[name] ? `${s.files[name].start.toFixed(0)}-${s.files[name].end.toFixed(0)}` : '?';
    const at = (k) => (s[k] === undefined ? '?' : s[k].toFixed(0));
    console.log(`load ${i + 1}: js ${f('corvalis.js')}, wasm ${f('corvalis.wasm')} (compiled ${at('compiled')}), ` +
                `title data ${f('title.data')}; script evaluated ${at('evaluated')}, wasm instantiated ` +
                `${at('instantiated')}, runtime ready ${at('runtime')}, first frame ${at('first')} ms`);
    steps.push(s);
    await g.page.close();
  }
  first.sort((a, b) => a - b);
  console.log(`first frame after opening the page, ms (${loads} loads): min ${first[0].toFixed(0)}, ` +
              `median ${first[first.length >> 1].toFixed(0)}, max ${first[first.length - 1].toFixed(0)}`);
  // The median of each step, from the page's opening.
  const median = (k) => { const v = steps.map((s) => s[k]).filter((x) => x !== undefined).sort((a, b) => a - b); return v.length ? v[v.length >> 1].toFixed(0) : '?'; };
  const fileEnd = (n) => { const v = steps.map((s) => s.files[n]?.end).filter((x) => x !== undefined).sort((a, b) => a - b); return v.length ? v[v.length >> 1].toFixed(0) : '?'; };
  console.log(`medians: js in ${fileEnd('corvalis.js')}, wasm in ${fileEnd('corvalis.wasm')}, compiled ${median('compiled')}, ` +
              `title data in ${fileEnd('title.data')}, script evaluated ${median('evaluated')}, instantiated ${median('instantiated')}, ` +
              `runtime ready ${median('runtime')}, first frame ${median('first')} ms`);

  const g = await openGame(browser, url);
  const rows = [];
  // Frame costs of `seconds` of real time on the screen now showing, while `busy` plays on it.
  const measure = async (name, seconds, busy = async () => sleep(seconds * 1000)) => {
    await g.page.evaluate(() => window.corvalis.resetFrameCosts());
    if (profile) {
      await g.cdp.send('Profiler.enable');
      await g.cdp.send('Profiler.setSamplingInterval', {interval: 100});
      await g.cdp.send('Profiler.start');
    }
    await busy();
    if (profile) printProfile(name, (await g.cdp.send('Profiler.stop')).profile);
    const costs = await g.page.evaluate(() => window.corvalis.frameCosts());
    const [screen, c] = Object.entries(costs).sort((a, b) => b[1].frames - a[1].frames)[0];
    rows.push({name, screen, ...c});
  };
  const back = () => g.page.keyboard.press('Escape');
  const levelSelection = async () => {
    const level = await g.waitForScene('Level_Screen', (await g.frameTime()) - 0.01);
    await g.waitForGameTime(level.t + 1.2);
  };
  // Pages on to the card (1 spa, 2 makeup, 3 dress-up) and opens it.
  const openCard = async (card) => {
    for (let i = 1; i < card; ++i) {
      await g.tap([717, 519]);
      await g.waitForGameTime((await g.frameTime()) + 1.0);
    }
    const before = await g.frameTime();
    await g.tap([384, 512]);
    const scene = await g.waitForEvent((e) => e.ev === 'scene' && e.phase === 'running' && e.t > before &&
                                              e.name !== 'Level_Screen', 'the level');
    await g.waitForGameTime(scene.t + 1.5);
  };
  const tapEvery = (points, ms, seconds) => async () => {
    for (let end = Date.now() + seconds * 1000, i = 0; Date.now() < end; ++i) {
      await g.tap(points[i % points.length]);
      await sleep(ms);
    }
  };

  await g.waitForGameTime(2.0);
  await measure('title, buttons pulsing', 4);
  await g.tap([371, 113]);
  await levelSelection();
  await measure('level selection, rays turning', 4);
  await openCard(1);
  // The soap held on the left cheek and moved back and forth: every frame rubs.
  await g.drag([[218, 100], [300, 500]], 300, {end: false});
  await measure('spa mid-rub (soap moved every frame)', 4, async () => {
    for (let end = Date.now() + 4000, k = 0; Date.now() < end; ++k) {
      const y = 480 + 120 * Math.abs(Math.sin(k / 8)), x = 260 + 60 * Math.abs(Math.cos(k / 11));
      await g.touch('touchMove', [[[x, y], 1]]);
      await sleep(16);
    }
  });
  await g.touch('touchEnd', []);
  await sleep(500);
  await back();
  await levelSelection();
  await openCard(2);
  await measure('makeup, a thumbnail tapped every 0.5 s', 4, tapEvery([[718, 642], [718, 542], [718, 742]], 440, 4));
  await sleep(500);
  await back();
  await levelSelection();
  await openCard(3);
  await measure('dress-up, a thumbnail tapped every 0.5 s', 4, tapEvery([[659, 630], [659, 530], [659, 430]], 440, 4));

  console.log('\n| screen | frames | step median (p95) ms | present median (p95) ms | step + present mean ms |');
  console.log('|---|---|---|---|---|');
  for (const r of rows) {
    console.log(`| ${r.name} | ${r.frames} | ${r.step.p50.toFixed(2)} (${r.step.p95.toFixed(2)}) | ` +
                `${r.present.p50.toFixed(2)} (${r.present.p95.toFixed(2)}) | ${(r.step.mean + r.present.mean).toFixed(2)} |`);
  }
} finally {
  await close();
}
