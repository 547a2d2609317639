// Frames a second on each screen in a device's viewport, for docs/WEB.md: the page as a phone
// (390 x 844 at 3, the CPU slowed four times, as a mid-range phone) and as a tablet (820 x 1180 at
// 2, full speed). On each screen, 4 s of real time: the page's frames (window.corvalis
// .frameCounts) over the time, and how busy the main thread was with them (the page's own timing
// of each frame's steps and present, window.corvalis.frameCosts).
//
// node web/test/web-fps.mjs URL [--device phone|tablet] [--profile]
//
// --device measures that device alone; --profile also samples the main thread on each screen
// (the DevTools protocol's profiler) and prints where its time went, by function (build the page
// with --profiling-funcs at link for the wasm's function names: docs/WEB.md).
import {launch, openGame, printProfile, sleep} from './page.mjs';

const args = process.argv.slice(2);
const option = (name) => { const i = args.indexOf(name); return i < 0 ? undefined : args.splice(i, 2)[1]; };
const flag = (name) => { const i = args.indexOf(name); if (i >= 0) args.splice(i, 1); return i >= 0; };
const profile = flag('--profile');
const only = option('--device');
const [url] = args;
if (!url) {
  console.error('usage: node web-fps.mjs URL [--device phone|tablet] [--profile]');
  process.exit(2);
}
const ALL_DEVICES = [
  {name: 'phone', view: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true}, throttle: 4},
  {name: 'tablet', view: {width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true}, throttle: 1},
];
const DEVICES = ALL_DEVICES.filter((d) => !only || d.name === only);
for (const device of DEVICES) {
  const {browser, close} = await launch(device.view);
  try {
    let g = await openGame(browser, url);
    await g.cdp.send('Emulation.setCPUThrottlingRate', {rate: device.throttle});
    // Scenes come slowly with the CPU slowed (the ad-loading screen alone is 5 s of game time).
    const scene = (name, after = -1) => g.waitForEvent(
        (e) => e.ev === 'scene' && e.name === name && e.phase === 'running' && e.t > after, `scene ${name}`, 120000);
    const measure = async (screen, busy) => {
      await g.value('window.corvalis.resetFrameCosts()');
      if (profile) {
        await g.cdp.send('Profiler.enable');
        await g.cdp.send('Profiler.setSamplingInterval', {interval: 200});
        await g.cdp.send('Profiler.start');
      }
      const c0 = await g.value('window.corvalis.frameCounts()'), t0 = Date.now();
      await busy();
      const c1 = await g.value('window.corvalis.frameCounts()'), seconds = (Date.now() - t0) / 1000;
      const costs = await g.value('window.corvalis.frameCosts()');
      let ms = 0, frames = 0, step = 0, present = 0;
      for (const c of Object.values(costs)) {
        ms += c.frames * (c.step.mean + c.present.mean);
        frames += c.frames;
        step += c.frames * c.step.mean;
        present += c.frames * c.present.mean;
      }
      console.log(`${device.name} (CPU / ${device.throttle}) ${screen}: ${((c1.loops - c0.loops) / seconds).toFixed(1)} frames a second, ` +
                  `main thread ${(100 * ms / 1000 / seconds).toFixed(0)} % busy with them (a frame: steps ` +
                  `${(step / Math.max(1, frames)).toFixed(2)} ms, drawn and shown ${(present / Math.max(1, frames)).toFixed(2)} ms), ` +
                  `memory ${(c1.memory / 1048576).toFixed(0)} MiB`);
      if (profile) printProfile(`${device.name} ${screen}`, (await g.cdp.send('Profiler.stop')).profile);
    };
    await g.waitForGameTime(3);
    await measure('title', () => sleep(4000));
    await g.tap([371, 113]);
    const lv = await scene('Level_Screen'); await g.waitForGameTime(lv.t + 1.2);
    await measure('level selection', () => sleep(4000));
    // The fade into the spa: from the card's touch until the spa runs (the spa's full-window
    // images' scaled copies made under it, one a frame).
    let spa;
    await measure('fade into the spa', async () => { await g.tap([384, 512]); spa = await scene('SpaView'); });
    await g.waitForGameTime(spa.t + 1.5);
    await measure('spa, rubbing', async () => {
      await g.touch('touchStart', [[[218, 100], 1]]);
      for (let i = 0; i < 130; ++i) {
        const k = i % 20, x = 280 + 8 * (k < 10 ? k : 20 - k);
        await g.touch('touchMove', [[[x, 560], 1]]);
        await sleep(30);
      }
      await g.touch('touchEnd', []);
    });
    // Each activity from a page of its own: the title, Play, the card (the arrow to it).
    const toLevel = async (arrows, name) => {
      const h = await openGame(browser, url);
      await h.cdp.send('Emulation.setCPUThrottlingRate', {rate: device.throttle});
      await h.waitForGameTime(3);
      await h.tap([371, 113]);
      const l = await h.waitForEvent((e) => e.ev === 'scene' && e.name === 'Level_Screen' && e.phase === 'running', 'levels', 120000);
      await h.waitForGameTime(l.t + 1.2);
      for (let i = 0; i < arrows; ++i) { await h.tap([717, 519]); await h.waitForGameTime((await h.frameTime()) + 1.0); }
      await h.tap([384, 512]);
      const a = await h.waitForEvent((e) => e.ev === 'scene' && e.name === name && e.phase === 'running', name, 120000);
      await h.waitForGameTime(a.t + 1.5);
      await g.page.close();
      return h;
    };
    g = await toLevel(1, 'MackUpView');
    await measure("makeup's list", async () => {
      for (let i = 0; i < 4; ++i) { await g.drag([[718, 400], [718, 700]], 300); await sleep(700); }
    });
    g = await toLevel(2, 'DressUpView');
    await measure('dress-up', () => sleep(4000));
  } finally {
    await close();
  }
}
