// The creator's draft: the 30 s autosave after any input, Ctrl+S, the restore and the discard.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { toastTexts, confirmDialog } from '../support/library-fixtures.mjs';
import { openCreator, fillMeta } from '../support/creator-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const storedDraft = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('studara_draft')));

test('any input restarts the one 30 s autosave, which stores the creator\'s quiz on whatever screen is shown', async () => {
  const { page, context, errors } = await openCreator(harness);
  await page.fill('#builderTitle', 'Rascunho');
  await page.clock.runFor(29_000);
  assert.equal(await storedDraft(page), null);
  await page.fill('#builderDesc', 'mais texto');
  await page.clock.runFor(29_000);
  assert.equal(await storedDraft(page), null);
  await page.clock.runFor(1_000);
  const built = await page.evaluate(() => CreatorManager.buildQuizObject());
  assert.deepEqual(await storedDraft(page), built);

  // Typing in the library's search counts as well; an empty title writes nothing and keeps the older draft.
  await page.fill('#builderTitle', 'Rascunho novo');
  await page.click('.nav-item[data-action="show-library"]');
  await page.fill('#librarySearch', 'x');
  await page.clock.runFor(30_000);
  assert.equal((await storedDraft(page)).nomeSimulado, 'Rascunho novo');
  await page.evaluate(() => { builderTitle.value = ' '; });
  await page.fill('#librarySearch', 'xy');
  await page.clock.runFor(30_000);
  assert.equal((await storedDraft(page)).nomeSimulado, 'Rascunho novo');
  assert.deepEqual(errors, []);
  await context.close();
});

test('Ctrl+S stores the draft on the creator screen only, and only with a title', async () => {
  const { page, context } = await openCreator(harness);
  await page.evaluate(() => {
    window.keys = [];
    window.addEventListener('keydown', (event) => { if (event.key.toLowerCase() === 's') window.keys.push(event.defaultPrevented); });
  });
  await page.focus('#builderTitle');
  await page.keyboard.press('Control+s');
  assert.equal(await storedDraft(page), null);
  assert.deepEqual(await toastTexts(page), []);

  await page.keyboard.type('Atalho');
  await page.keyboard.press('Control+Shift+S');
  assert.equal(await storedDraft(page), null);
  await page.keyboard.press('Control+s');
  assert.equal((await storedDraft(page)).nomeSimulado, 'Atalho');
  assert.deepEqual(await toastTexts(page), ['info: Rascunho salvo!']);

  await page.evaluate(() => localStorage.removeItem('studara_draft'));
  await page.click('.nav-item[data-action="show-library"]');
  await page.keyboard.press('Control+s');
  assert.equal(await storedDraft(page), null);
  assert.deepEqual(await page.evaluate(() => window.keys), [true, false, true, false]);
  await context.close();
});

test('"Novo Simulado" restores the stored draft, and "Descartar" drops it after confirmation', async () => {
  const draft = {
    nomeSimulado: 'Guardado', descricao: '', tags: ['a'],
    questoes: [{ id: 1, enunciado: 'Pergunta guardada', tipo: 'unica', alternativas: [{ id: 'a', texto: 'Sim' }, { id: 'b', texto: 'Não' }], respostasCorretas: ['a'] }],
  };
  const { page, context } = await openCreator(harness, { studara_draft: draft });
  assert.deepEqual(await toastTexts(page), ['info: Simulado carregado para edição.', 'info: Rascunho restaurado automaticamente.']);
  assert.equal(await page.textContent('#creatorEditNotice'), 'Editando: Guardado');
  assert.deepEqual(await page.evaluate(() => [CreatorManager._editingId, CreatorManager.buildQuizObject()]), [null, draft]);

  // Opening the creator again before the autosave loses the newer edits to the stored draft.
  await page.click('#btnEditMeta');
  await page.fill('#builderTitle', 'Mudado');
  await page.click('.nav-item[data-action="show-creator"]');
  assert.equal(await page.inputValue('#builderTitle'), 'Guardado');

  await page.click('#btnDiscardDraft');
  assert.equal(await confirmDialog(page), 'Descartar rascunho atual? Esta ação não pode ser desfeita.');
  assert.equal(await storedDraft(page), null);
  assert.equal(await page.inputValue('#builderTitle'), '');
  assert.equal((await toastTexts(page)).at(-1), 'info: Rascunho descartado.');
  // The edit above had started an autosave; the empty editor stores nothing.
  await page.clock.runFor(30_000);
  assert.equal(await storedDraft(page), null);

  await fillMeta(page, { title: 'Sem rascunho' });
  await page.click('#questionEditModal [data-action="close-modal"]');
  await page.click('.nav-item[data-action="show-creator"]');
  assert.equal(await page.inputValue('#builderTitle'), '');
  await context.close();
});
