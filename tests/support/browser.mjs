// Debian's Chromium, headless and kept off the network, for tests of the page.
import { chromium } from 'playwright-core';
import { startStaticServer } from './static-server.mjs';

const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-dev-shm-usage',
];

export async function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM_PATH || '/usr/bin/chromium',
    args: CHROMIUM_ARGS,
  });
}

// The page's timers under the test's control: the clock stands still until the test moves it on.
// The pause lies a minute ahead, since on a loaded machine seconds can pass between installing the
// fake clock and pausing it, and a pause in the past is refused. The star field, where the page has
// one, stops: it would draw a frame for every 16 ms of fake time, thousands that no test looks at.
export async function pauseClock(page) {
  await page.clock.install();
  await page.clock.pauseAt(Date.now() + 60 * 1000);
  await page.evaluate(() => {
    if (typeof ParticleBackground === 'object') ParticleBackground.running = false;
  });
}

// One task of the page later: every reaction to promises that had settled by now has run, so a
// test can look for what did or did not follow without waiting a guessed number of milliseconds.
export async function nextTask(page) {
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
}

// The star field draws a frame every 16 ms, about a third of a core for each open page: on a busy
// two-core machine that slows every other test down. Pages open with the field built but never
// started, unless a test of the field itself asks for it.
function stillStarField() {
  let field;
  Object.defineProperty(window, 'ParticleBackground', {
    configurable: true,
    get: () => field,
    set: (value) => {
      field = value;
      field.start = () => {};
    },
  });
}

// Once per tab, so that a test that clears the store and reloads meets the tour as a user would.
function markTourSeen() {
  if (location.pathname !== '/index.html' || sessionStorage.getItem('__tourSeen')) return;
  sessionStorage.setItem('__tourSeen', '1');
  localStorage.setItem('studara_first_visit', 'false');
}

// One browser and one static server for a test file; close() ends both.
export async function startPageHarness() {
  const server = await startStaticServer();
  const browser = await launchBrowser();
  return {
    origin: server.origin,
    browser,
    // A fresh context (empty local storage) with the given page open.
    // `init` runs in the page before any of its scripts, e.g. to install a stand-in __HOST__.
    // `locale` sets the browser's language (the system's, for the page).
    // The program's page starts as for a returning user, without the first-run tour over it,
    // unless `firstVisit` asks for a first start.
    // `localServices`: the page talks to local fakes of outside services, untouched by the test's
    // routing (which would answer their cross-origin preflights itself); everything that is not on
    // the loopback then goes to a proxy that is not there.
    // `starField` lets the star field run.
    async open(pathname = '/index.html', {
      init, initArg, viewport, locale, firstVisit = false, localServices = false, starField = false,
    } = {}) {
      const context = await browser.newContext({
        viewport: viewport || { width: 1280, height: 800 },
        locale,
        ...(localServices ? { proxy: { server: 'http://127.0.0.1:9', bypass: '127.0.0.1' } } : {}),
      });
      if (!firstVisit) await context.addInitScript(markTourSeen);
      if (!starField) await context.addInitScript(stillStarField);
      // Nothing leaves the machine: outside addresses (web fonts, icons) answer 404 at once.
      if (!localServices) await context.route((url) => !url.href.startsWith(server.origin), (route) => route.abort());
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (err) => errors.push(err));
      if (init) await page.addInitScript(init, initArg);
      await page.goto(server.origin + pathname);
      return { page, context, errors };
    },
    async close() {
      await browser.close();
      await server.close();
    },
  };
}
