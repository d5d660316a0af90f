// The start-up's wait for the installed fonts is bounded and the interface's web-font style sheet
// is not waited for, so a host or a font service that never answers leaves a page that works, in
// the fonts it has; the style sheet comes from the web-font service's configured address.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { startPageHarness, pauseClock } from '../support/browser.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const INTERFACE_FONTS = '/css2?family=Inter:wght@400;600;800&family=JetBrains+Mono:wght@400;700&display=swap';

// Runs in the page before its scripts: a host whose font list comes `fontsAfter` ms late (at once
// when 0, never when null), and the web-font service at `fontOrigin` when one is given.
function prepare({ fontsAfter, fontOrigin }) {
  localStorage.setItem('studara_first_visit', 'false');
  window.__HOST__ = {
    core: {
      invoke(name) {
        if (name === 'read_quiz_directory') return Promise.resolve([]);
        if (name !== 'get_system_fonts') return Promise.resolve(null);
        return new Promise((resolve) => {
          if (fontsAfter === 0) resolve(['Fonte Instalada']);
          else if (fontsAfter !== null) setTimeout(() => resolve(['Fonte Instalada']), fontsAfter);
        });
      },
    },
  };
  if (!fontOrigin) return;
  // CONFIG is defined by the page's first scripts; its service address is set as it arrives.
  Object.defineProperty(window, 'CONFIG', {
    configurable: true,
    set(value) {
      value.SERVICES.WEB_FONT_ORIGIN = fontOrigin;
      Object.defineProperty(window, 'CONFIG', { value, writable: true, configurable: true });
    },
  });
}

// The page under the fake clock from its first script on; `stall` holds every request to the
// public web-font service unanswered, `reach` lets the page reach that local address.
async function openStalled(options, { stall = false, reach = null } = {}) {
  const { page, context, errors } = await harness.open('/styles.css');
  if (stall) await context.route('https://fonts.googleapis.com/**', () => {});
  if (reach) await context.route(`${reach}/**`, (route) => route.continue());
  await page.addInitScript(prepare, options);
  await pauseClock(page);
  await page.goto(`${harness.origin}/index.html`, { waitUntil: 'domcontentloaded' });
  return { page, context, errors };
}

const settingsShown = (page) => page.evaluate(() => !document.getElementById('settingsScreen').classList.contains('hidden'));
const gridNames = (page) => page.locator('#fontGrid .font-item-name').allTextContents();

test('a host that never answers holds the start-up 3 s, then it goes on with the defaults', async () => {
  const { page, context, errors } = await openStalled({ fontsAfter: null }, { stall: true });
  const settings = page.locator('.sidebar-nav [data-action="show-settings"]');
  await page.clock.runFor(2900);
  await settings.click();
  assert.equal(await settingsShown(page), false, 'no action is routed while the start-up waits');
  await page.clock.runFor(200);
  await settings.click();
  assert.equal(await settingsShown(page), true);
  assert.deepEqual(await gridNames(page), ['Arial', 'Georgia', 'Inter', 'JetBrains Mono', 'Roboto', 'Segoe UI', 'Verdana']);
  assert.deepEqual(errors, []);
  await context.close();
});

test('installed fonts that come late still join the grid', async () => {
  const { page, context } = await openStalled({ fontsAfter: 5000 });
  await page.clock.runFor(3100);
  await page.locator('.sidebar-nav [data-action="show-settings"]').click();
  assert.equal((await gridNames(page)).includes('Fonte Instalada'), false);
  await page.clock.runFor(2000);
  await page.locator('#fontGrid .font-item-name', { hasText: 'Fonte Instalada' }).waitFor();
  await context.close();
});

test('the interface fonts come from the configured web-font service; without one the start-up does not wait', async (t) => {
  const asked = [];
  const service = http.createServer((request, response) => {
    asked.push(request.url);
    response.writeHead(200, { 'Content-Type': 'text/css' }).end('.font-service-answered { order: 7; }');
  });
  await new Promise((resolve) => service.listen(0, '127.0.0.1', resolve));
  t.after(() => service.close());
  const fontOrigin = `http://127.0.0.1:${service.address().port}`;

  const served = await openStalled({ fontsAfter: 0, fontOrigin }, { reach: fontOrigin });
  await served.page.waitForFunction((origin) => [...document.styleSheets].some((sheet) => sheet.href && sheet.href.startsWith(origin)), fontOrigin);
  assert.deepEqual(asked, [INTERFACE_FONTS]);
  assert.equal(await served.page.locator('link[href^="https://"]').count(), 0, 'no fixed outside address is left');
  await served.context.close();

  // A font service that never answers holds nothing.
  const stalled = await openStalled({ fontsAfter: 0 }, { stall: true });
  await stalled.page.locator('.toggle-sidebar-btn svg').waitFor();
  await stalled.page.locator('.sidebar-nav [data-action="show-settings"]').click();
  assert.equal(await settingsShown(stalled.page), true);
  await stalled.context.close();

  // The harness answers every outside address at once with a failure, as an offline machine does.
  const offline = await openStalled({ fontsAfter: 0 });
  // The icons are drawn right after the fonts step.
  await offline.page.locator('.toggle-sidebar-btn svg').waitFor();
  await offline.page.locator('.sidebar-nav [data-action="show-settings"]').click();
  assert.equal(await settingsShown(offline.page), true);
  await offline.context.close();
});

// A request begun within the load event keeps the web view loading until it ends: the sheet is asked
// for once the load event is over, so a slow font service never holds the page's load.
test('the web-font style sheet is added after the load event has ended', async () => {
  const { page, context } = await harness.open('/styles.css');
  await context.route('https://fonts.googleapis.com/**', () => {});
  await page.addInitScript(prepare, { fontsAfter: 0 });
  await page.addInitScript(() => {
    new MutationObserver((records) => {
      const added = records.flatMap((record) => [...record.addedNodes]);
      if (!added.some((node) => node.nodeName === 'LINK' && node.href.includes('/css2?'))) return;
      window.__fontSheetAddedAfterLoad = performance.getEntriesByType('navigation')[0].loadEventEnd > 0;
    }).observe(document, { childList: true, subtree: true });
  });
  await page.goto(`${harness.origin}/index.html`);
  await page.waitForFunction(() => window.__fontSheetAddedAfterLoad !== undefined);
  assert.equal(await page.evaluate(() => window.__fontSheetAddedAfterLoad), true);
  await context.close();
});
