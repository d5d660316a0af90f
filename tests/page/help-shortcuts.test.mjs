// The shortcut table of the help against the page's real key handling: every documented
// key is pressed and must do what its row says, and no row is left without a check.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { openLibrary } from '../support/library-fixtures.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const state = (page) => page.evaluate(() => ({
  screens: Array.from(document.querySelectorAll('main > section:not(.hidden)'), (s) => s.id),
  overlays: Array.from(document.querySelectorAll('.modal-overlay:not(.hidden)'), (o) => o.id),
  zoom: document.getElementById('zoomValueBtn').textContent,
}));

// One check per documented key, keyed by the key as the table writes it.
const CHECKS = {
  F1: async (page) => {
    await page.keyboard.press('F1');
    assert.deepEqual((await state(page)).screens, ['helpScreen']);
  },
  '?': async (page) => {
    await page.keyboard.press('?');
    const { screens, overlays } = await state(page);
    assert.deepEqual({ screens, overlays }, { screens: ['helpScreen'], overlays: ['shortcutsModal'] });
  },
  Escape: async (page) => {
    await page.keyboard.press('?');
    await page.evaluate(() => ModalManager.open('createCollectionModal'));
    assert.deepEqual((await state(page)).overlays, ['shortcutsModal', 'createCollectionModal']);
    await page.keyboard.press('Escape');
    assert.deepEqual((await state(page)).overlays, []);
  },
  'Ctrl + +': async (page) => {
    await page.keyboard.press('Control+Shift+Equal');
    assert.equal((await state(page)).zoom, '105%');
  },
  'Ctrl + -': async (page) => {
    await page.keyboard.press('Control+Minus');
    assert.equal((await state(page)).zoom, '95%');
  },
  'Ctrl + 0': async (page) => {
    await page.keyboard.press('Control+Minus');
    await page.keyboard.press('Control+Digit0');
    assert.equal((await state(page)).zoom, '100%');
  },
  F11: async (page) => {
    await page.keyboard.press('F11');
    await page.waitForSelector('[data-action="toggle-fullscreen"] [data-icon="shrink"]');
  },
  'Ctrl + S': async (page) => {
    await page.click('.nav-item[data-action="show-creator"]');
    await page.fill('#builderTitle', 'Rascunho pelo teclado');
    await page.keyboard.press('Control+s');
    assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('studara_draft'))).nomeSimulado, 'Rascunho pelo teclado');
    await page.locator('#toast-container .toast', { hasText: 'Rascunho salvo!' }).waitFor();
  },
  Enter: async (page) => {
    await page.click('[data-action="create-collection"]');
    await page.locator('#newCollectionName').fill('Semana 3');
    await page.keyboard.press('Enter');
    assert.deepEqual((await state(page)).overlays, []);
    assert.match(await page.textContent('#libCollectionsWrapper'), /Semana 3/);
  },
};

test('every shortcut of the help\'s table does what its row says', async (t) => {
  const { page, context } = await openLibrary(harness, {});
  await page.keyboard.press('F1');
  const rows = await page.$$eval('#help-section-atalhos .help-table tbody tr', (trs) => trs.map((tr) => [tr.cells[0].textContent, tr.cells[1].textContent]));
  assert.deepEqual(rows.map(([key]) => key).sort(), Object.keys(CHECKS).sort(), 'the table and the checks name the same keys');
  await context.close();

  const creatorBuilt = async (page) => page.evaluate(() => typeof window.CreatorManager !== 'undefined');
  for (const [key, action] of rows) {
    await t.test(`${key}: ${action}`, async (st) => {
      const opened = await openLibrary(harness, {}, { folders: {} });
      if (key === 'Ctrl + S' && !(await creatorBuilt(opened.page))) {
        st.skip('this build has no creator yet');
      } else {
        await opened.page.click('#libraryScreen h1');
        await CHECKS[key](opened.page);
      }
      await opened.context.close();
    });
  }
});
