// The question edit dialog: its live rules, the 500-character statement and the ids it writes back.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { openCreator } from '../support/creator-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

// Loads one question into the editor and opens its dialog.
async function openOn(page, question) {
  await page.evaluate((loaded) => {
    CreatorManager.loadForEdit({ id: null, data: { nomeSimulado: 'Regras', questoes: [loaded] } });
    CreatorManager._openEditQuestion(0);
  }, question);
  await page.locator('#questionEditModal').waitFor({ state: 'visible' });
}

const dialogState = (page) => page.evaluate(() => ({
  message: editValidationMsg.textContent,
  classes: editValidationMsg.className,
  canSave: !editSaveBtn.disabled,
  counter: editEnunciadoCounter.textContent,
}));

test('the first broken rule names itself, and "SALVAR" waits until every rule holds', async () => {
  const { page, context, errors } = await openCreator(harness);
  await openOn(page, { enunciado: '', tipo: 'unica', alternativas: [{ id: 'a', texto: '' }, { id: 'b', texto: '' }], respostasCorretas: [] });

  // Each case sets the statement, the type, the rows (text, checked) and expects the message.
  const cases = [
    ['abc', 'unica', [['Sim', true], ['Não', false]], 'Enunciado muito curto (mín. 5 caracteres)'],
    ['abc', 'unica', [['', false]], 'Enunciado muito curto (mín. 5 caracteres)'],
    ['abcd ', 'unica', [['Sim', true], ['Não', false]], ''],
    ['Pergunta', 'unica', [['Sim', true], ['   ', false]], 'Mínimo de 2 alternativas preenchidas'],
    ['Pergunta', 'unica', [['Sim', true]], 'Mínimo de 2 alternativas preenchidas'],
    ['Pergunta', 'unica', [['Sim', true], ['Não', true]], 'Escolha única: marque exatamente 1 alternativa'],
    ['Pergunta', 'multipla', [['Sim', true], ['Não', true]], ''],
    ['Pergunta', 'multipla', [['Sim', true], ['Não', false]], 'Múltipla escolha: marque ao menos 2 alternativas'],
    ['Pergunta', 'multipla', [['A', true], ['B', true], ['C', true]], ''],
  ];
  for (const [statement, type, rows, expected] of cases) {
    await page.fill('#editEnunciado', statement);
    await page.selectOption('#editTipo', type);
    const list = page.locator('#editAlternativesContainer .edit-alternative-row');
    while (await list.count() > rows.length) await list.last().locator('[data-action="edit-remove-alternative"]').click();
    while (await list.count() < rows.length) await page.click('[data-action="edit-add-alternative"]');
    for (const [i, [text, checked]] of rows.entries()) {
      await list.nth(i).locator('.alt-text').fill(text);
      await list.nth(i).locator('.alt-check').setChecked(checked);
    }
    const state = await dialogState(page);
    const label = `${statement} / ${type} / ${JSON.stringify(rows)}`;
    assert.equal(state.message, expected, label);
    assert.equal(state.classes, expected ? 'text-caption text-warning' : 'text-caption text-success', label);
    assert.equal(state.canSave, expected === '', label);
  }

  // "CANCELAR" leaves the card as it was, and reopening starts from the card.
  await page.click('#questionEditModal [data-action="close-modal"]');
  await page.click('#builderQuestionsList .builder-header');
  assert.equal(await page.inputValue('#editEnunciado'), '');
  assert.equal(await page.locator('#editAlternativesContainer .edit-alternative-row').count(), 2);
  assert.deepEqual(errors, []);
  await context.close();
});

test('saving writes letters by row position, keeps other fields, and gives a 27th row the code after "z"', async () => {
  const { page, context } = await openCreator(harness);
  await openOn(page, {
    id: 7, fonte: 'prova 2020', enunciado: 'Quanto é 1 + 1?', tipo: 'unica',
    alternativas: [{ id: 1, texto: 'Um' }, { id: 2, texto: 'Dois' }, { id: 3, texto: 'Três' }], respostasCorretas: [2],
  });
  assert.equal(await page.textContent('#editModalTitle'), 'EDITAR QUESTÃO Q.01');
  assert.deepEqual(await page.locator('.alt-check').evaluateAll((boxes) => boxes.map((box) => box.checked)), [false, true, false]);
  await page.click('#editSaveBtn');
  const saved = await page.evaluate(() => JSON.parse(document.querySelector('#builderQuestionsList .builder-card').dataset.question));
  assert.deepEqual(saved, {
    id: 7, fonte: 'prova 2020', enunciado: 'Quanto é 1 + 1?', tipo: 'unica',
    alternativas: [{ id: 'a', texto: 'Um' }, { id: 'b', texto: 'Dois' }, { id: 'c', texto: 'Três' }], respostasCorretas: ['b'],
  });
  assert.equal(await page.isHidden('#questionEditModal'), true);

  // Markup in a text stays text.
  const many = Array.from({ length: 27 }, (_, i) => ({ id: String(i), texto: i === 0 ? '<b>"um" & </b>' : `Opção ${i + 1}` }));
  await openOn(page, { enunciado: 'Muitas opções', tipo: 'unica', alternativas: many, respostasCorretas: ['26'] });
  assert.equal(await page.locator('#editAlternativesContainer .alt-text').first().inputValue(), '<b>"um" & </b>');
  await page.click('#editSaveBtn');
  const wide = await page.evaluate(() => JSON.parse(document.querySelector('#builderQuestionsList .builder-card').dataset.question));
  assert.equal(wide.alternativas[25].id, 'z');
  assert.equal(wide.alternativas[26].id, '{');
  assert.deepEqual(wide.respostasCorretas, ['{']);
  await context.close();
});

test('the statement takes at most 500 characters; a longer loaded one shows whole and can only shrink', async () => {
  const { page, context } = await openCreator(harness);
  const alternatives = [{ id: 'a', texto: 'Sim' }, { id: 'b', texto: 'Não' }];
  await openOn(page, { enunciado: '', tipo: 'unica', alternativas: alternatives, respostasCorretas: ['a'] });
  await page.fill('#editEnunciado', 'x'.repeat(499));
  await page.focus('#editEnunciado');
  await page.keyboard.type('yz');
  assert.equal((await page.inputValue('#editEnunciado')).length, 500);
  assert.equal((await dialogState(page)).counter, '500/500');
  await page.keyboard.insertText('colado');
  assert.equal((await page.inputValue('#editEnunciado')).length, 500);
  await page.click('#questionEditModal [data-action="close-modal"]');

  await openOn(page, { enunciado: 'w'.repeat(520), tipo: 'unica', alternativas: alternatives, respostasCorretas: ['a'] });
  assert.equal((await page.inputValue('#editEnunciado')).length, 520);
  assert.equal((await dialogState(page)).counter, '520/500');
  await page.focus('#editEnunciado');
  await page.keyboard.press('End');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('w');
  assert.equal((await dialogState(page)).counter, '519/500');
  await context.close();
});

test('at 800×600 a question of many alternatives scrolls inside the dialog, "SALVAR" in the window', async () => {
  const { page, context } = await openCreator(harness, {}, { viewport: { width: 800, height: 600 } });
  const alternativas = Array.from({ length: 8 }, (_, i) => ({ id: String.fromCharCode(97 + i), texto: `Alternativa ${i + 1}` }));
  await openOn(page, { id: 1, enunciado: 'Uma questão de muitas alternativas', tipo: 'unica', alternativas, respostasCorretas: ['a'] });
  const inWindow = (selector) => page.locator(selector).evaluate((element) => {
    const box = element.getBoundingClientRect();
    return box.top >= 0 && box.bottom <= window.innerHeight;
  });
  assert.equal(await inWindow('#editSaveBtn'), true);
  assert.equal(await inWindow('#editModalTitle'), true);
  const last = '#editAlternativesContainer .edit-alternative-row:last-child .alt-text';
  await page.locator(last).focus();
  assert.equal(await inWindow(last), true, 'the body scrolls to the field in use');
  assert.equal(await inWindow('#editSaveBtn'), true);
  await context.close();
});

test('"+ Alternativa" puts the caret into the new row: what is typed next fills it, and a space adds no row', async () => {
  const { page, context, errors } = await openCreator(harness);
  await openOn(page, { enunciado: 'Atributos do ato administrativo', tipo: 'unica', alternativas: [{ id: 'a', texto: 'Presunção' }, { id: 'b', texto: 'Tipicidade' }], respostasCorretas: ['a'] });
  const rows = page.locator('#editAlternativesContainer .edit-alternative-row');
  for (const text of ['imperatividade é coerção', 'autoexecutoriedade']) {
    await page.click('[data-action="edit-add-alternative"]');
    const added = rows.last().locator('.alt-text');
    assert.equal(await added.evaluate((field) => field === document.activeElement), true);
    await page.keyboard.type(text);
    assert.equal(await added.inputValue(), text);
  }
  assert.deepEqual(await rows.locator('.alt-text').evaluateAll((fields) => fields.map((field) => field.value)),
    ['Presunção', 'Tipicidade', 'imperatividade é coerção', 'autoexecutoriedade']);
  assert.equal((await dialogState(page)).canSave, true);
  assert.deepEqual(errors, []);
  await context.close();
});
