// Screenshots of the page on every screen, letter-boxing included: the title, the ad-loading
// screen, level selection, the spa (rubbed), its settings overlay open and the share's dialog,
// makeup and dress-up with an item on, the exit dialog. For looking at.
//
// node web/test/web-screens.mjs URL OUT-PREFIX WIDTH HEIGHT [PIXEL-RATIO]
//   (writes OUT-PREFIX-<n>-<screen>.png; with a pixel ratio, a mobile device's viewport at it,
//   and the module's memory printed at each screen)
import {launch, openGame, sleep} from './page.mjs';
const [url, out, w, h, dpr] = process.argv.slice(2);
const {browser, close} = await launch({width: Number(w), height: Number(h),
                                       ...(dpr ? {deviceScaleFactor: Number(dpr), isMobile: true} : {})});
try {
  const g = await openGame(browser, url);
  const memory = async () => ((await g.value('window.corvalis.frameCounts()')).memory / 1048576).toFixed(0) + ' MiB';
  const shot = async (n) => { await g.page.screenshot({path: `${out}-${n}.png`}); if (dpr) console.log(`${n}: module memory ${await memory()}`); };
  await g.waitForGameTime(3); await shot('1-title');
  await g.tap([371, 113]);
  await g.waitForEvent((e) => e.ev === 'scene' && e.name === 'loading_add', 'loading');
  await sleep(2500); await shot('2-loading');
  const lv = await g.waitForScene('Level_Screen'); await g.waitForGameTime(lv.t + 1.2); await shot('3-levels');
  await g.tap([384, 512]);
  const spa = await g.waitForScene('SpaView'); await g.waitForGameTime(spa.t + 1.5);
  await g.drag([[218, 100], [300, 500], [380, 620], [420, 660], [340, 700], [300, 640]]);
  await g.waitForGameTime((await g.frameTime()) + 1.0); await shot('4-spa');
  await g.tap([61, 958]); await g.waitForGameTime((await g.frameTime()) + 2.2); await shot('5-overlay');
  await g.tap([61, 628]); await g.waitForEvent((e) => e.ev === 'host', 'the share'); await sleep(800); await shot('6-share');
  await g.page.keyboard.press('Escape'); await sleep(300); await g.page.keyboard.press('Escape');
  const lv1 = await g.waitForScene('Level_Screen', spa.t); await g.waitForGameTime(lv1.t + 1.2);
  await g.tap([717, 519]); await g.waitForGameTime((await g.frameTime()) + 1.0);
  await g.tap([384, 512]);
  const mk = await g.waitForScene('MackUpView'); await g.waitForGameTime(mk.t + 1.5);
  await g.tap([718, 642]); await sleep(700); await shot('7-makeup');
  await g.page.keyboard.press('Escape');
  const lv2 = await g.waitForScene('Level_Screen', mk.t); await g.waitForGameTime(lv2.t + 1.2);
  await g.tap([717, 519]); await g.waitForGameTime((await g.frameTime()) + 1.0);
  await g.tap([717, 519]); await g.waitForGameTime((await g.frameTime()) + 1.0);
  await g.tap([384, 512]);
  const du = await g.waitForScene('DressUpView'); await g.waitForGameTime(du.t + 1.5);
  await g.tap([659, 630]); await sleep(700); await shot('8-dressup');
  await g.page.keyboard.press('Escape');
  const lv3 = await g.waitForScene('Level_Screen', du.t); await g.waitForGameTime(lv3.t + 1.2);
  await g.page.keyboard.press('Escape');
  const ti = await g.waitForScene('Main_Screen', lv3.t); await g.waitForGameTime(ti.t + 2.5);
  await g.page.keyboard.press('Escape'); await sleep(800); await shot('9-exit-dialog');
} finally { await close(); }
