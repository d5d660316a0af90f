// Keyboard shortcuts of the page.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness, nextTask } from '../support/browser.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const openOverlays = (page) => page.$$eval('.modal-overlay:not(.hidden)', (overlays) => overlays.map((o) => o.id));

// Records, on the window (after the page's own listeners), each key and whether its default was prevented.
const watchKeys = (page) => page.evaluate(() => {
  window.keys = [];
  window.addEventListener('keydown', (event) => {
    if (!['Control', 'Shift', 'Meta'].includes(event.key)) window.keys.push([event.key, event.defaultPrevented]);
  });
});
const keysSoFar = (page) => page.evaluate(() => window.keys.splice(0));

test('"?" shows the shortcut table without moving the focus, and Escape hides it', async () => {
  const { page, context } = await harness.open('/index.html');
  await page.focus('.nav-item[data-action="show-library"]');
  await watchKeys(page);
  await page.keyboard.press('?');
  assert.deepEqual(await openOverlays(page), ['shortcutsModal']);
  assert.equal(await page.evaluate(() => document.activeElement.dataset.action), 'show-library');
  const rows = await page.$$eval('#shortcutsModal tbody tr', (trs) => trs.map((tr) => Array.from(tr.cells, (c) => c.textContent)));
  assert.deepEqual(rows, [
    ['F1', 'Abrir ajuda'], ['Ctrl + +', 'Aumentar zoom'], ['Ctrl + -', 'Diminuir zoom'],
    ['Ctrl + 0', 'Resetar zoom'], ['F11', 'Tela cheia'], ['Ctrl + S', 'Salvar rascunho (Editor)'],
    ['Escape', 'Fechar modal'], ['?', 'Mostrar atalhos'],
  ]);
  await page.keyboard.press('Escape');
  assert.deepEqual(await openOverlays(page), []);
  assert.deepEqual(await keysSoFar(page), [['?', true], ['Escape', false]]);
  await page.keyboard.press('?');
  await page.click('#shortcutsModal .modal-footer button');
  assert.deepEqual(await openOverlays(page), []);
  await context.close();
});

test('"?" in a text field is typed, and "?" with Ctrl or Meta does nothing', async () => {
  const { page, context } = await harness.open('/index.html');
  await page.click('#librarySearch');
  await page.keyboard.type('o que?');
  assert.equal(await page.inputValue('#librarySearch'), 'o que?');
  await page.click('#libraryScreen h1');
  await page.keyboard.press('Control+?');
  await page.keyboard.press('Meta+?');
  assert.deepEqual(await openOverlays(page), []);
  await context.close();
});

test('Escape closes every open overlay at once and runs no dialog callback', async () => {
  const { page, context } = await harness.open('/index.html');
  await page.evaluate(() => {
    window.ran = [];
    ScreenManager.loadQuizOptions({ questoes: [] }, null, () => window.ran.push('options'));
    ModalManager.confirm('Excluir?', () => window.ran.push('confirm'), () => window.ran.push('cancel'));
  });
  await page.keyboard.press('?');
  assert.deepEqual(await openOverlays(page), ['customModal', 'shortcutsModal', 'quizOptionsModal']);
  await page.keyboard.press('Escape');
  assert.deepEqual(await openOverlays(page), []);
  assert.deepEqual(await page.evaluate(() => window.ran), []);
  await context.close();
});

test('Ctrl with +, =, -, _ and 0 zooms, also from a text field and the keypad', async () => {
  const { page, context } = await harness.open('/index.html');
  await watchKeys(page);
  const zoomAfter = async (key) => {
    await page.keyboard.press(key);
    return page.textContent('#zoomValueBtn');
  };
  assert.equal(await zoomAfter('Control+Equal'), '105%');
  assert.equal(await zoomAfter('Control+Shift+Equal'), '110%');
  assert.equal(await zoomAfter('Control+NumpadAdd'), '115%');
  assert.equal(await zoomAfter('Control+Minus'), '110%');
  assert.equal(await zoomAfter('Control+Shift+Minus'), '105%');
  await page.click('#librarySearch');
  assert.equal(await zoomAfter('Control+NumpadSubtract'), '100%');
  assert.equal(await zoomAfter('Control+Equal'), '105%');
  assert.equal(await zoomAfter('Control+Digit0'), '100%');
  assert.deepEqual((await keysSoFar(page)).map(([, prevented]) => prevented), Array(8).fill(true));
  assert.equal(await page.inputValue('#librarySearch'), '');
  await context.close();
});

test('F11 without the host is swallowed and changes nothing', async () => {
  const { page, context, errors } = await harness.open('/index.html');
  await watchKeys(page);
  const before = await page.content();
  await page.keyboard.press('F11');
  await nextTask(page);
  assert.deepEqual(await keysSoFar(page), [['F11', true]]);
  assert.equal(await page.content(), before);
  assert.deepEqual(errors, []);
  await context.close();
});

test('Enter in the new-folder name presses "Criar Pasta"', async () => {
  const { page, context } = await harness.open('/index.html');
  await page.evaluate(() => ModalManager.open('createCollectionModal'));
  await page.focus('#newCollectionName');
  await page.keyboard.press('Enter');
  assert.deepEqual(await openOverlays(page), ['createCollectionModal'], 'an empty name keeps the dialog open');
  await page.fill('#newCollectionName', 'Semana 3');
  await page.keyboard.press('Enter');
  assert.deepEqual(await openOverlays(page), []);
  assert.match(await page.textContent('#libCollectionsWrapper'), /Semana 3/);
  await context.close();
});
