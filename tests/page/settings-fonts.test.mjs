// The reading font: catalogue, grid, search, choice, web-font imports and typed system fonts.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { startPageHarness } from '../support/browser.mjs';
import { toastTexts } from '../support/library-fixtures.mjs';

const harness = await startPageHarness();
after(() => harness.close());

// Runs in the page before its scripts: raw stored texts once per context, and a host whose font
// list is `systemFonts` (no host at all when it is null).
function prepare({ raw, systemFonts }) {
  if (!sessionStorage.getItem('__seeded')) {
    sessionStorage.setItem('__seeded', '1');
    localStorage.setItem('studara_first_visit', 'false');
    for (const [key, value] of Object.entries(raw)) localStorage.setItem(key, value);
  }
  if (!systemFonts) return;
  window.__HOST__ = {
    core: {
      invoke: async (name) => {
        if (name === 'get_system_fonts') return systemFonts;
        if (name === 'read_quiz_directory') return [];
        throw new Error(`unknown command ${name}`);
      },
    },
  };
}

async function openSettings({ raw = {}, systemFonts = null } = {}) {
  const opened = await harness.open('/index.html', { init: prepare, initArg: { raw, systemFonts } });
  await opened.page.locator('.sidebar-nav [data-action="show-settings"]').click();
  await opened.page.locator('#fontGrid .font-item').first().waitFor();
  await opened.page.evaluate(() => { CONFIG.TIMINGS.TOAST_DURATION = 10 * 60 * 1000; });
  return opened;
}

const grid = (page) => page.locator('#fontGrid .font-item').evaluateAll((items) => items.map((item) => ({
  name: item.querySelector('.font-item-name').textContent,
  active: item.classList.contains('active'),
})));
const gridNames = async (page) => (await grid(page)).map((item) => item.name);
const activeNames = async (page) => (await grid(page)).filter((item) => item.active).map((item) => item.name);
const applied = (page) => page.evaluate(() => ({
  root: document.documentElement.style.getPropertyValue('--font-main'),
  body: document.body.style.fontFamily,
  stored: localStorage.getItem('studara_font_family'),
}));

const DEFAULT_NAMES = ['Arial', 'Georgia', 'Inter', 'JetBrains Mono', 'Roboto', 'Segoe UI', 'Verdana'];

test('a first start applies Inter and marks it; names already known in any case are not added', async () => {
  const first = await openSettings({ systemFonts: ['Inter', 'Roboto', 'Segoe UI', 'Arial', 'Verdana'] });
  assert.deepEqual(await gridNames(first.page), DEFAULT_NAMES);
  assert.deepEqual(await activeNames(first.page), ['Inter']);
  assert.deepEqual(await applied(first.page), { root: "'Inter', sans-serif", body: 'Inter, sans-serif', stored: null });
  assert.deepEqual(first.errors, []);
  await first.context.close();

  // A chosen font that is no longer installed is still applied, and no item is marked.
  const { page, context } = await openSettings({
    raw: { studara_font_family: "'Fonte Removida', sans-serif" },
    systemFonts: ['arial', 'Zilla Slab', 'DejaVu Sans', 'verdana'],
  });
  assert.deepEqual(await gridNames(page), ['Arial', 'DejaVu Sans', 'Georgia', 'Inter', 'JetBrains Mono', 'Roboto', 'Segoe UI', 'Verdana', 'Zilla Slab']);
  assert.deepEqual(await activeNames(page), []);
  assert.equal((await applied(page)).root, "'Fonte Removida', sans-serif");

  await page.locator('#fontGrid .font-item', { hasText: 'DejaVu Sans' }).click();
  assert.deepEqual(await activeNames(page), ['DejaVu Sans']);
  assert.deepEqual(await applied(page), { root: "'DejaVu Sans', sans-serif", body: '"DejaVu Sans", sans-serif', stored: "'DejaVu Sans', sans-serif" });
  await context.close();
});

test('the grid shows 300 fonts in locale order; the search is case-blind but keeps its spaces', async () => {
  const installed = [...Array.from({ length: 400 }, (_, i) => `Fonte ${String(i).padStart(3, '0')}`), 'Éclair', 'Noto Sans Mono', 'Monoton', 'Zilla Mono'];
  const { page, context } = await openSettings({ systemFonts: installed });
  const shown = await gridNames(page);
  assert.equal(shown.length, 300);
  // Accented initials sort with their letter, not after "Z".
  assert.deepEqual(shown.slice(0, 3), ['Arial', 'Éclair', 'Fonte 000']);
  assert.equal(shown.at(-1), 'Fonte 297');
  assert.ok(!shown.includes('Zilla Mono'));

  const search = page.locator('#fontSearchInput');
  await search.fill('MONO');
  assert.deepEqual(await gridNames(page), ['JetBrains Mono', 'Monoton', 'Noto Sans Mono', 'Zilla Mono']);
  await search.fill(' mono');
  assert.deepEqual(await gridNames(page), ['JetBrains Mono', 'Noto Sans Mono', 'Zilla Mono']);
  await search.fill('Fonte 399');
  assert.deepEqual(await gridNames(page), ['Fonte 399']);
  await context.close();
});

test('imports: a known name in other case is stored and chosen but not listed until the next start', async () => {
  const { page, context } = await openSettings({ systemFonts: [] });
  const field = page.locator('#googleFontInput');
  const importName = async (name) => {
    await field.fill(name);
    await page.locator('[data-action="import-google-font"]').click();
  };
  const imported = () => page.evaluate(() => localStorage.getItem('studara_imported_fonts'));

  await importName('  roboto ');
  assert.equal(await field.inputValue(), '');
  assert.equal(await imported(), JSON.stringify([{ name: 'roboto', value: "'roboto', sans-serif" }]));
  assert.deepEqual(await gridNames(page), DEFAULT_NAMES);
  assert.deepEqual(await activeNames(page), []);
  assert.equal((await applied(page)).stored, "'roboto', sans-serif");

  await importName('ROBOTO');
  assert.equal(await imported(), JSON.stringify([{ name: 'roboto', value: "'roboto', sans-serif" }]));
  assert.equal((await applied(page)).stored, "'ROBOTO', sans-serif");

  await importName('   ');
  assert.equal(await field.inputValue(), '');
  assert.equal((await applied(page)).stored, "'ROBOTO', sans-serif");
  assert.deepEqual(await toastTexts(page), ['success: Fonte "roboto" importada com sucesso!', 'success: Fonte "ROBOTO" importada com sucesso!']);
  // Both spellings share one style sheet link.
  assert.equal(await page.locator('link[id="font-link-roboto"]').count(), 1);

  await page.reload();
  await page.locator('.sidebar-nav [data-action="show-settings"]').click();
  await page.locator('#fontGrid .font-item').first().waitFor();
  assert.deepEqual(await gridNames(page), ['Arial', 'Georgia', 'Inter', 'JetBrains Mono', 'roboto', 'Roboto', 'Segoe UI', 'Verdana']);
  assert.equal(await page.locator('link[id="font-link-roboto"]').count(), 1);
  await context.close();
});

test('a typed name only ever names its family: the web-font request, and a valid font value with quotes', async (t) => {
  const requests = [];
  const fonts = http.createServer((request, response) => {
    requests.push(request.url);
    response.writeHead(200, { 'Content-Type': 'text/css' }).end('/* no fonts here */');
  });
  await new Promise((resolve) => fonts.listen(0, '127.0.0.1', resolve));
  t.after(() => fonts.close());
  const fontOrigin = `http://127.0.0.1:${fonts.address().port}`;

  const { page, context } = await openSettings();
  await context.route(`${fontOrigin}/**`, (route) => route.continue());
  await page.evaluate((origin) => { CONFIG.SERVICES.WEB_FONT_ORIGIN = origin; }, fontOrigin);

  const name = 'Font & Co #1?100% x=y';
  await page.locator('#googleFontInput').fill(name);
  await page.locator('[data-action="import-google-font"]').click();
  await page.waitForFunction(() => [...document.styleSheets].some((sheet) => sheet.href && sheet.href.includes('/css2?')));
  assert.equal(requests.length, 1);
  const url = new URL(requests[0], fontOrigin);
  assert.equal(url.pathname, '/css2');
  assert.deepEqual([...url.searchParams], [['family', `${name}:wght@400;500;700`], ['display', 'swap']]);

  const quoted = `O'Neil "Sans" \\ Pro`;
  await page.locator('#customFontInput').fill(quoted);
  const result = await page.evaluate(() => {
    const value = localStorage.getItem('studara_font_family');
    return {
      value,
      valid: CSS.supports('font-family', value),
      root: document.documentElement.style.getPropertyValue('--font-main'),
      family: getComputedStyle(document.body).fontFamily,
    };
  });
  assert.deepEqual(result, {
    value: "'O\\'Neil \"Sans\" \\\\ Pro', sans-serif",
    valid: true,
    root: "'O\\'Neil \"Sans\" \\\\ Pro', sans-serif",
    family: '"O\'Neil \\"Sans\\" \\\\ Pro", sans-serif',
  });

  // The typed system font is applied as typed; clearing the field keeps the last choice.
  await page.locator('#customFontInput').fill('Comic Sans MS');
  await page.locator('#customFontInput').fill('');
  assert.equal((await applied(page)).stored, "'Comic Sans MS', sans-serif");
  await context.close();
});
