// The creator's draft: the 30 s autosave after any input or change of the editor, Ctrl+S, the restore,
// the discard, and the changes kept when the editor is emptied, filled anew or its window closes.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { toastTexts, confirmDialog } from '../support/library-fixtures.mjs';
import { entry, card } from '../support/library-fixtures.mjs';
import { openCreator, openPage, fillMeta, saveQuestion } from '../support/creator-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const storedDraft = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('studara_draft')));
const built = (page) => page.evaluate(() => CreatorManager.buildQuizObject());
const question = (enunciado) => ({ id: 1, enunciado, tipo: 'unica', alternativas: [{ id: 'a', texto: 'Sim' }, { id: 'b', texto: 'Não' }], respostasCorretas: ['a'] });
const threeQuestions = {
  nomeSimulado: 'Guardado', descricao: '', tags: [],
  questoes: ['Primeira pergunta', 'Segunda pergunta', 'Terceira pergunta'].map((text, i) => ({ ...question(text), id: i + 1 })),
};
const windowClosing = (page) => page.evaluate(() => window.dispatchEvent(new Event('studara:window-closing')));

// The generic dialog's message, answered with its cancel button.
async function cancelDialog(page) {
  const message = await page.locator('#customModal:not(.hidden) #modalMessage').textContent();
  await page.locator('#modalBtnCancel').click();
  return message;
}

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

  await page.click('#btnEditMeta');
  await page.fill('#builderTitle', 'Mudado');
  await page.click('#btnDiscardDraft');
  assert.equal(await confirmDialog(page), 'Descartar rascunho atual? Esta ação não pode ser desfeita.');
  assert.equal(await storedDraft(page), null);
  assert.equal(await page.inputValue('#builderTitle'), '');
  assert.equal((await toastTexts(page)).at(-1), 'info: Rascunho descartado.');
  // The edit above had started an autosave; the empty editor stores nothing.
  await page.clock.runFor(30_000);
  assert.equal(await storedDraft(page), null);

  await page.click('.nav-item[data-action="show-creator"]');
  assert.equal(await page.inputValue('#builderTitle'), '');
  await context.close();
});

test('a card added, moved, removed or saved from its dialog restarts the one 30 s autosave, as a keystroke does', async () => {
  const { page, context, errors } = await openCreator(harness, { studara_draft: threeQuestions });
  const cards = page.locator('#builderQuestionsList > .builder-card');
  // None of these types into a field: the edited statement is set without an input event.
  const changes = {
    'a card removed': () => cards.nth(2).locator('[data-action="remove-question"]').click(),
    'a card moved': () => cards.nth(0).dragTo(cards.nth(1)),
    'a question saved': async () => {
      await cards.nth(0).locator('.q-snippet').click();
      await page.evaluate(() => { editEnunciado.value = 'Pergunta reescrita'; CreatorManager._validateEditModal(); });
      await saveQuestion(page);
    },
    'a card added': async () => {
      await page.click('#btnAddQuestion');
      await page.clock.runFor(100);
      await page.click('#questionEditModal [data-action="close-modal"]');
    },
  };
  for (const [change, make] of Object.entries(changes)) {
    const before = await storedDraft(page);
    await make();
    const after = await built(page);
    assert.notDeepEqual(after, before, change);
    await page.clock.runFor(29_000);
    assert.deepEqual(await storedDraft(page), before, change);
    await page.clock.runFor(1_000);
    assert.deepEqual(await storedDraft(page), after, change);
  }
  assert.deepEqual((await storedDraft(page)).questoes.map((q) => q.enunciado), ['Pergunta reescrita', 'Primeira pergunta', '']);
  assert.deepEqual(errors, []);
  await context.close();
});

test('"Novo Simulado" and the closing window store the changes the autosave has not stored yet', async () => {
  const { page, context } = await openCreator(harness, { studara_draft: threeQuestions });
  await page.click('#btnEditMeta');
  await page.fill('#builderTitle', 'Mudado');
  await page.click('.nav-item[data-action="show-creator"]');
  assert.equal(await page.inputValue('#builderTitle'), 'Mudado');
  assert.equal((await storedDraft(page)).nomeSimulado, 'Mudado');

  await page.locator('#builderQuestionsList [data-action="remove-question"]').first().click();
  await windowClosing(page);
  assert.deepEqual(await storedDraft(page), await built(page));
  assert.equal((await storedDraft(page)).questoes.length, 2);
  // Nothing changed since: a close writes nothing.
  await page.evaluate(() => localStorage.removeItem('studara_draft'));
  await windowClosing(page);
  assert.equal(await storedDraft(page), null);

  // Starting clears the draft but leaves the pending autosave: a keystroke less than 30 s before
  // brings the started quiz back as the draft at the next "Novo Simulado".
  await page.click('#btnEditMeta');
  await page.fill('#builderDesc', 'salvo');
  await page.click('#btnStartQuiz');
  assert.equal(await storedDraft(page), null);
  await page.click('.nav-item[data-action="show-creator"]');
  assert.deepEqual([await page.inputValue('#builderTitle'), (await storedDraft(page)).descricao], ['Mudado', 'salvo']);
  await context.close();
});

test('the closing window puts what the open question dialog holds into its question, valid or not; "CANCELAR" still throws it away', async () => {
  const { page, context, errors } = await openCreator(harness, { studara_draft: threeQuestions });
  const rows = page.locator('#editAlternativesContainer .edit-alternative-row');
  const openSecond = async () => {
    await page.locator('#builderQuestionsList > .builder-card').nth(1).locator('.q-snippet').click();
    await page.clock.runFor(100);
  };

  // Opened and left as it was, the dialog holds nothing to keep.
  await openSecond();
  await page.evaluate(() => localStorage.removeItem('studara_draft'));
  await windowClosing(page);
  assert.equal(await storedDraft(page), null);

  // An edit that leaves the question invalid, open past the autosave, which takes the cards only.
  await page.fill('#editEnunciado', 'Seg');
  await rows.nth(0).locator('.alt-check').setChecked(false);
  await page.click('[data-action="edit-add-alternative"]');
  await rows.nth(2).locator('.alt-text').fill(' talvez ');
  await page.click('[data-action="edit-add-alternative"]');
  await page.clock.runFor(30_000);
  assert.deepEqual(await storedDraft(page), threeQuestions);
  await windowClosing(page);
  const held = {
    id: 2, enunciado: 'Seg', tipo: 'unica',
    alternativas: [{ id: 'a', texto: 'Sim' }, { id: 'b', texto: 'Não' }, { id: 'c', texto: ' talvez ' }, { id: 'd', texto: '' }],
    respostasCorretas: [],
  };
  assert.deepEqual(await storedDraft(page), { ...threeQuestions, questoes: threeQuestions.questoes.with(1, held) });

  // While the page runs, "CANCELAR" keeps the card as it was, and the next close stores the card.
  await page.click('#questionEditModal [data-action="close-modal"]');
  await openSecond();
  assert.equal(await page.inputValue('#editEnunciado'), 'Segunda pergunta');
  await page.fill('#editEnunciado', 'Segunda pergunta, reescrita');
  await page.click('#questionEditModal [data-action="close-modal"]');
  await windowClosing(page);
  assert.deepEqual(await storedDraft(page), threeQuestions);
  assert.deepEqual(errors, []);
  await context.close();
});

test('"Editar" on a library quiz first stores the creator\'s changes, and replaces the draft only when the user agrees', async () => {
  const { page, context } = await openPage(harness, { studara_library: [entry('quiz_1_penal', 'Direito Penal')] });
  const editPenal = async () => {
    await page.click('.nav-item[data-action="show-library"]');
    await card(page, 'Direito Penal').locator('[data-action="toggle-card-menu"]').click();
    await card(page, 'Direito Penal').locator('[data-action="edit-quiz"]').click();
  };
  await page.click('.nav-item[data-action="show-creator"]');
  await fillMeta(page, { title: 'Meu rascunho' });
  await page.click('#questionEditModal [data-action="close-modal"]');

  await editPenal();
  assert.equal(await cancelDialog(page),
    'Há um rascunho não salvo ("Meu rascunho"). Editar "Direito Penal" descarta esse rascunho. Deseja continuar?');
  assert.equal((await storedDraft(page)).nomeSimulado, 'Meu rascunho');
  assert.equal(await page.isVisible('#libraryScreen'), true);

  await editPenal();
  await confirmDialog(page);
  assert.equal(await storedDraft(page), null);
  assert.deepEqual(await page.evaluate(() => [builderTitle.value, CreatorManager._editingId]), ['Direito Penal', 'quiz_1_penal']);
  await context.close();
});

test('changes that cannot be stored as the draft go only when the user agrees', async () => {
  const { page, context } = await openCreator(harness, { studara_draft: threeQuestions });
  await page.click('#btnEditMeta');
  await page.fill('#builderTitle', '  ');
  await page.click('.nav-item[data-action="show-creator"]');
  assert.equal(await cancelDialog(page),
    'As alterações do criador não foram guardadas como rascunho: o simulado em edição não tem título. Descartá-las?');
  assert.deepEqual([await page.isVisible('#creatorScreen'), (await built(page)).questoes.length], [true, 3]);

  await page.fill('#builderTitle', 'Com título');
  await page.evaluate(() => { StorageManager.saveDraft = () => false; });
  await page.click('.nav-item[data-action="show-creator"]');
  assert.equal(await confirmDialog(page),
    'As alterações do criador não foram guardadas como rascunho: o armazenamento local está cheio. Descartá-las?');
  assert.equal((await storedDraft(page)).nomeSimulado, 'Guardado');
  assert.equal(await page.inputValue('#builderTitle'), 'Guardado');
  await context.close();
});
