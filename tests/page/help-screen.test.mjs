// The help screen: its ten articles, the sidebar links and the keys that open it.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness, pauseClock } from '../support/browser.mjs';
import { openLibrary } from '../support/library-fixtures.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const ARTICLES = [
  ['introducao', 'book', 'Introdução'],
  ['biblioteca', 'book', 'Biblioteca de Simulados'],
  ['modos-jogo', 'play', 'Modos de Jogo'],
  ['editor', 'edit', 'Editor de Simulados'],
  ['revisao', 'flag', 'Revisão de Erros'],
  ['ia-groq', 'shield', 'IA  Justificativas com Groq'],
  ['personalizacao', 'edit', 'Personalização Visual'],
  ['backup', 'download', 'Backup e Restauração'],
  ['atalhos', 'play', 'Atalhos de Teclado'],
  ['faq', 'help', 'Perguntas Frequentes (FAQ)'],
];

// What the help screen shows: visible screens, sections, marked links and open overlays.
const helpState = (page) => page.evaluate(() => ({
  screens: Array.from(document.querySelectorAll('main > section:not(.hidden)'), (s) => s.id),
  sections: Array.from(document.querySelectorAll('#helpContent > .help-section'), (s) => s.id),
  marked: Array.from(document.querySelectorAll('#helpSidebarList .help-nav-link.active'), (l) => l.dataset.section),
  overlays: Array.from(document.querySelectorAll('.modal-overlay:not(.hidden)'), (o) => o.id),
}));

const ALL_SECTIONS = ARTICLES.map(([id]) => `help-section-${id}`);

test('the ten articles come in their order, each with its icon and title, in the sidebar and the content', async () => {
  const { page, context, errors } = await openLibrary(harness, {});
  assert.deepEqual(
    await page.evaluate(() => HELP_CONTENT.map(({ id, icon, titulo }) => [id, icon, titulo])),
    ARTICLES,
  );
  await page.click('.nav-item[data-action="show-help"]');
  const drawn = await page.evaluate(() => ({
    links: Array.from(document.querySelectorAll('#helpSidebarList .help-nav-link'), (link) => [
      link.dataset.action, link.dataset.section, link.textContent, link.querySelector('svg.icon-xs') !== null,
    ]),
    headings: Array.from(document.querySelectorAll('#helpContent .help-section h2'), (h) => [
      h.textContent, h.querySelector('svg.icon-sm') !== null,
    ]),
  }));
  assert.deepEqual(drawn.links, ARTICLES.map(([id, , title]) => ['help-navigate', id, title, true]));
  assert.deepEqual(drawn.headings, ARTICLES.map(([, , title]) => [title, true]));
  assert.deepEqual(await helpState(page), {
    screens: ['helpScreen'], sections: ALL_SECTIONS, marked: ['introducao'], overlays: [],
  });
  assert.deepEqual(await page.$$eval('.sidebar-nav .nav-item.active', (items) => items.map((i) => i.dataset.action)), ['show-help']);
  assert.deepEqual(errors, []);
  await context.close();
});

test('in the smallest window the articles fit their column: long addresses break instead of widening it', async () => {
  const { page, context } = await openLibrary(harness, {}, { viewport: { width: 800, height: 600 } });
  await page.click('.nav-item[data-action="show-help"]');
  const [scrolled, shown] = await page.locator('#helpContent').evaluate((c) => [c.scrollWidth, c.clientWidth]);
  assert.ok(scrolled <= shown, `the articles are ${scrolled} px wide in a column of ${shown} px`);
  await context.close();
});

test('F1 opens the help from any screen, also while typing, and keeps the typed text', async () => {
  const { page, context } = await openLibrary(harness, {});
  await page.fill('#librarySearch', 'direito');
  await page.focus('#librarySearch');
  await page.keyboard.press('F1');
  assert.deepEqual(await helpState(page), {
    screens: ['helpScreen'], sections: ALL_SECTIONS, marked: ['introducao'], overlays: [],
  });
  assert.equal(await page.inputValue('#librarySearch'), 'direito');

  await page.evaluate(() => ScreenManager.change('resultScreen'));
  await page.keyboard.press('F1');
  assert.deepEqual((await helpState(page)).screens, ['helpScreen']);
  await context.close();
});

test('"?" shows the help with the shortcut table above it, and Escape closes only the table', async () => {
  const { page, context } = await openLibrary(harness, {});
  await page.click('#libraryScreen h1');
  await page.keyboard.press('?');
  assert.deepEqual(await helpState(page), {
    screens: ['helpScreen'], sections: ALL_SECTIONS, marked: ['introducao'], overlays: ['shortcutsModal'],
  });
  await page.keyboard.press('Escape');
  assert.deepEqual(await helpState(page), {
    screens: ['helpScreen'], sections: ALL_SECTIONS, marked: ['introducao'], overlays: [],
  });
  await context.close();
});

test('"?" is typed in text fields, and with Ctrl or Meta it opens nothing', async () => {
  const { page, context } = await openLibrary(harness, {});
  await page.click('#librarySearch');
  await page.keyboard.type('o que?');
  assert.equal(await page.inputValue('#librarySearch'), 'o que?');
  assert.deepEqual(await helpState(page), { screens: ['libraryScreen'], sections: [], marked: [], overlays: [] });

  await page.keyboard.press('F1');
  await page.click('#helpSearch');
  await page.keyboard.type('?');
  assert.equal(await page.inputValue('#helpSearch'), '?');
  assert.deepEqual((await helpState(page)).overlays, []);

  await page.evaluate(() => ScreenManager.change('libraryScreen'));
  await page.click('#libraryScreen h1');
  await page.keyboard.press('Control+?');
  await page.keyboard.press('Meta+?');
  const { screens, overlays } = await helpState(page);
  assert.deepEqual({ screens, overlays }, { screens: ['libraryScreen'], overlays: [] });
  await context.close();
});

test('a sidebar link marks itself, shows every article and scrolls its own to the top 100 ms later', async () => {
  const { page, context } = await openLibrary(harness, {}, { viewport: { width: 1000, height: 600 } });
  await pauseClock(page);
  await page.click('.nav-item[data-action="show-help"]');
  await page.fill('#helpSearch', 'backup');
  // The top of an article against the top of the content column, in pixels.
  const offset = (id) => page.evaluate((section) => {
    const column = document.getElementById('helpContent');
    // A fraction of a pixel above rounds to -0, which is no offset either.
    return Math.round(document.getElementById(section).getBoundingClientRect().top - column.getBoundingClientRect().top) || 0;
  }, `help-section-${id}`);

  await page.click('[data-action="help-navigate"][data-section="faq"]');
  assert.deepEqual(await helpState(page), {
    screens: ['helpScreen'], sections: ALL_SECTIONS, marked: ['faq'], overlays: [],
  });
  assert.equal(await page.inputValue('#helpSearch'), 'backup', 'drawing keeps the last query in the field');
  await page.clock.runFor(99);
  assert.equal(await page.evaluate(() => document.getElementById('helpContent').scrollTop), 0);
  await page.clock.runFor(1);
  // The smooth scroll runs in the compositor, outside the page's clock.
  await page.waitForFunction(() => {
    const column = document.getElementById('helpContent');
    const block = document.getElementById('help-section-faq');
    return Math.abs(block.getBoundingClientRect().top - column.getBoundingClientRect().top) < 1;
  }, null, { polling: 50 });
  assert.equal(await offset('faq'), 0);

  await page.click('[data-action="help-navigate"][data-section="modos-jogo"]');
  await page.clock.runFor(100);
  await page.waitForFunction(() => {
    const column = document.getElementById('helpContent');
    const block = document.getElementById('help-section-modos-jogo');
    return Math.abs(block.getBoundingClientRect().top - column.getBoundingClientRect().top) < 1;
  }, null, { polling: 50 });
  assert.deepEqual((await helpState(page)).marked, ['modos-jogo']);
  await context.close();
});

test('the provider\'s console link opens in the system browser through the host', async () => {
  const { page, context } = await openLibrary(harness, {}, { folders: {} });
  await page.keyboard.press('F1');
  const link = page.locator('#help-section-ia-groq a.js-link-btn');
  assert.equal(await link.count(), 1);
  const url = await link.getAttribute('data-url');
  assert.match(url, /^https:\/\/console\.groq\.com\//);
  await link.click();
  assert.deepEqual(
    await page.evaluate(() => window.__hostCalls.filter((call) => call.name === 'open_url')),
    [{ name: 'open_url', args: { path: url } }],
  );
  assert.deepEqual((await helpState(page)).screens, ['helpScreen'], 'the page itself does not follow the link');
  await context.close();
});
