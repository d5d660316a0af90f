// Frame cost of the animated background in Chromium, from a devtools timeline trace:
// node bench/particle-frame-cost.mjs
import { startPageHarness } from '../tests/support/browser.mjs';

const SECONDS = 4;
const VIEWPORTS = [[800, 600], [1280, 800], [1920, 1080]];

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

const harness = await startPageHarness();
try {
  for (const [width, height] of VIEWPORTS) {
    const { page, context } = await harness.open('/index.html', {
      viewport: { width, height },
      init: () => localStorage.setItem('studara_first_visit', 'false'),
    });
    await page.waitForFunction(() => ParticleBackground.running);
    await page.waitForTimeout(500);
    await harness.browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
    await page.waitForTimeout(SECONDS * 1000);
    const trace = JSON.parse((await harness.browser.stopTracing()).toString('utf8'));
    const events = trace.traceEvents || trace;

    const mainThread = events.find((e) => e.name === 'thread_name' && e.args && e.args.name === 'CrRendererMain');
    const onMain = (e) => mainThread && e.pid === mainThread.pid && e.tid === mainThread.tid;
    // Thread time (tdur) counts only the time the main thread really ran, so a busy machine skews it less.
    const frameEvents = events.filter((e) => e.name === 'FireAnimationFrame' && e.ph === 'X' && onMain(e));
    const cpu = frameEvents.map((e) => (e.tdur ?? e.dur) / 1000).sort((a, b) => a - b);
    const wall = frameEvents.map((e) => e.dur / 1000).sort((a, b) => a - b);
    // Top-level tasks only, so nested ones are not counted twice.
    const tasks = events.filter((e) => e.name === 'ThreadControllerImpl::RunTask' || e.name === 'RunTask').filter((e) => e.ph === 'X' && onMain(e));
    tasks.sort((a, b) => a.ts - b.ts);
    let busyCpu = 0;
    let end = -Infinity;
    for (const task of tasks) {
      if (task.ts >= end) {
        busyCpu += (task.tdur ?? task.dur) / 1000;
        end = task.ts + task.dur;
      }
    }
    const mean = cpu.reduce((sum, d) => sum + d, 0) / (cpu.length || 1);
    const stars = await page.evaluate(() => ParticleBackground.stars.length);
    console.log(`${width} × ${height}, ${stars} stars, ${cpu.length} frames in ${SECONDS} s: `
      + `frame callback CPU mean ${mean.toFixed(2)} ms, median ${percentile(cpu, 0.5).toFixed(2)} ms, p95 ${percentile(cpu, 0.95).toFixed(2)} ms `
      + `(wall median ${percentile(wall, 0.5).toFixed(2)} ms); main thread CPU ${((busyCpu / (SECONDS * 1000)) * 100).toFixed(1)} % of the time`);
    await context.close();
  }
} finally {
  await harness.close();
}
