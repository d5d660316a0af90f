// The creator's editor: general data, question cards, their order and the quiz they build.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { entry, card } from '../support/library-fixtures.mjs';
import {
  openCreator, openPage, fillMeta, fillQuestion, saveQuestion, addQuestion, writeQuiz, cardTexts, buttonStates,
} from '../support/creator-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const q = (statement, extra = {}) => ({ statement, alternatives: ['Sim', 'Não'], correct: [0], ...extra });

test('a quiz written through the editor builds its fields in order, with ids 1..n and letters a, b, c', async () => {
  const { page, context, errors } = await openCreator(harness);
  assert.equal(await page.isDisabled('#btnConfirmMeta'), true);
  await page.fill('#builderTitle', '   ');
  assert.equal(await page.isDisabled('#btnConfirmMeta'), true);
  await writeQuiz(page, { title: ' Direito Penal ', desc: 'Crimes', tags: ' penal, , oab ,', timer: '500' }, [
    q('Qual é a pena?', { alternatives: ['Dez', '  Vinte  ', 'Trinta'], correct: [1] }),
    q('Quais são crimes?', { alternatives: ['Furto', 'Roubo', 'Nada'], correct: [0, 1], tipo: 'multipla' }),
  ]);
  assert.deepEqual(await page.evaluate(() => [...document.getElementById('builderMetaSection').classList]),
    ['builder-card', 'completed', 'collapsed']);
  assert.equal(await page.isVisible('#btnEditMeta'), true);
  assert.deepEqual(await cardTexts(page), [['Q.01', 'Qual é a pena?'], ['Q.02', 'Quais são crimes?']]);
  assert.deepEqual(await buttonStates(page), { btnAddQuestion: true, btnExport: true, btnPreview: true, btnStartQuiz: true });

  const quiz = await page.evaluate(() => CreatorManager.buildQuizObject());
  assert.deepEqual(Object.keys(quiz), ['nomeSimulado', 'descricao', 'tags', 'tempoLimiteMinutos', 'questoes']);
  assert.deepEqual(quiz, {
    nomeSimulado: ' Direito Penal ',
    descricao: 'Crimes',
    tags: ['penal', 'oab'],
    tempoLimiteMinutos: 500,
    questoes: [
      { id: 1, enunciado: 'Qual é a pena?', tipo: 'unica', alternativas: [{ id: 'a', texto: 'Dez' }, { id: 'b', texto: 'Vinte' }, { id: 'c', texto: 'Trinta' }], respostasCorretas: ['b'] },
      { id: 2, enunciado: 'Quais são crimes?', tipo: 'multipla', alternativas: [{ id: 'a', texto: 'Furto' }, { id: 'b', texto: 'Roubo' }, { id: 'c', texto: 'Nada' }], respostasCorretas: ['a', 'b'] },
    ],
  });
  assert.deepEqual(Object.keys(quiz.questoes[0]), ['id', 'enunciado', 'tipo', 'alternativas', 'respostasCorretas']);

  // The time limit is kept only when its whole-number reading is above 0; the tags may end up empty.
  await page.click('#btnEditMeta');
  for (const [timer, expected] of [['0', undefined], ['', undefined], ['12', 12]]) {
    await page.fill('#builderTimer', timer);
    await page.fill('#builderTags', ' , ,');
    const built = await page.evaluate(() => CreatorManager.buildQuizObject());
    assert.equal(built.tempoLimiteMinutos, expected, `time limit "${timer}"`);
    assert.equal(Object.hasOwn(built, 'tempoLimiteMinutos'), expected !== undefined);
    assert.deepEqual(built.tags, []);
  }

  await page.click('#btnPreview');
  assert.equal(await page.textContent('#previewCode'), JSON.stringify(await page.evaluate(() => CreatorManager.buildQuizObject()), null, 2));
  assert.deepEqual(errors, []);
  await context.close();
});

test('cards show snippets and status, block the buttons while invalid, and renumber after a removal', async () => {
  const { page, context } = await openCreator(harness);
  await fillMeta(page, { title: 'Cartões' });
  assert.deepEqual(await buttonStates(page), { btnAddQuestion: false, btnExport: false, btnPreview: false, btnStartQuiz: false });
  await page.click('#questionEditModal [data-action="close-modal"]');
  assert.deepEqual(await cardTexts(page), [['Q.01', 'Sem enunciado']]);
  assert.equal(await page.locator('.q-snippet.empty').count(), 1);
  assert.equal(await page.getAttribute('.q-status [data-icon]', 'data-icon'), 'alert');

  await page.click('#builderQuestionsList .builder-header');
  await fillQuestion(page, q('x'.repeat(61)));
  await saveQuestion(page);
  await addQuestion(page, q('Segunda questão'));
  await addQuestion(page, q('Terceira questão'));
  assert.deepEqual((await cardTexts(page))[0], ['Q.01', `${'x'.repeat(60)}...`]);
  assert.equal(await page.getAttribute('.q-status [data-icon]', 'data-icon'), 'check');

  await page.locator('#builderQuestionsList > .builder-card').nth(1).locator('[data-action="remove-question"]').click();
  assert.deepEqual((await cardTexts(page)).map(([number]) => number), ['Q.01', 'Q.02']);
  await page.click('#btnAddQuestion');
  await page.clock.runFor(100);
  assert.equal(await page.textContent('#editModalTitle'), 'EDITAR QUESTÃO Q.03');
  // A statement of four letters and a blank passes the dialog, but the card trims it and stays invalid.
  await fillQuestion(page, q('abcd '));
  assert.equal(await page.isEnabled('#editSaveBtn'), true);
  await saveQuestion(page);
  assert.deepEqual(await buttonStates(page), { btnAddQuestion: false, btnExport: false, btnPreview: false, btnStartQuiz: false });
  await page.locator('#builderQuestionsList > .builder-card').nth(2).locator('[data-action="remove-question"]').click();
  assert.deepEqual(await buttonStates(page), { btnAddQuestion: true, btnExport: true, btnPreview: true, btnStartQuiz: true });
  await page.locator('#builderQuestionsList [data-action="remove-question"]').first().click();
  await page.locator('#builderQuestionsList [data-action="remove-question"]').first().click();
  assert.deepEqual(await buttonStates(page), { btnAddQuestion: true, btnExport: false, btnPreview: false, btnStartQuiz: false });
  await context.close();
});

test('dragging a card onto another moves it past that card; the build renumbers the ids', async () => {
  const { page, context } = await openCreator(harness);
  await writeQuiz(page, { title: 'Ordem' }, [q('Primeira'), q('Segunda'), q('Terceira')]);
  const cards = () => page.locator('#builderQuestionsList > .builder-card');
  const order = async () => (await cardTexts(page)).map(([number, text]) => `${number} ${text}`);

  await cards().nth(0).dragTo(cards().nth(2));
  assert.deepEqual(await order(), ['Q.01 Segunda', 'Q.02 Terceira', 'Q.03 Primeira']);
  await cards().nth(2).dragTo(cards().nth(0));
  assert.deepEqual(await order(), ['Q.01 Primeira', 'Q.02 Segunda', 'Q.03 Terceira']);
  // A drop on the general data or outside any card changes nothing.
  await cards().nth(1).dragTo(page.locator('#builderMetaSection'));
  await cards().nth(1).dragTo(page.locator('#creatorScreen h2'));
  assert.deepEqual(await order(), ['Q.01 Primeira', 'Q.02 Segunda', 'Q.03 Terceira']);
  assert.equal(await page.locator('#builderQuestionsList > .builder-card[style*="0.4"]').count(), 0);

  await cards().nth(0).dragTo(cards().nth(1));
  const quiz = await page.evaluate(() => CreatorManager.buildQuizObject());
  assert.deepEqual(quiz.questoes.map((question) => [question.id, question.enunciado]), [[1, 'Segunda'], [2, 'Primeira'], [3, 'Terceira']]);
  assert.deepEqual(await cards().evaluateAll((list) => list.map((c) => c.querySelector('.builder-header').dataset.qindex)), ['0', '1', '2']);
  await context.close();
});

test('"Editar" on a library card loads the entry: one valid card per question and no dialog', async () => {
  const quizEntry = entry('quiz_1_doze', 'Doze Questões', { quizOptions: { tags: ['a', 'b'], questions: 12, extra: { tempoLimiteMinutos: 30 } } });
  // A loaded question of type multipla with one answer keeps its card invalid.
  const broken = entry('quiz_2_multipla', 'Com Defeito', { quizOptions: { questions: 1 } });
  broken.data.questoes[0].tipo = 'multipla';
  const { page, context } = await openPage(harness, { studara_library: [quizEntry, broken] });

  await card(page, 'Doze Questões').locator('[data-action="toggle-card-menu"]').click();
  await card(page, 'Doze Questões').locator('[data-action="edit-quiz"]').click();
  assert.equal(await page.isVisible('#creatorScreen'), true);
  assert.equal(await page.textContent('#creatorEditNotice'), 'Editando: Doze Questões');
  assert.equal((await page.textContent('#btnExport')).trim(), 'Salvar Alterações');
  assert.equal(await page.getAttribute('#btnExport > :first-child', 'data-icon'), 'check');
  assert.deepEqual(await page.evaluate(() => [builderTitle.value, builderTags.value, builderTimer.value, CreatorManager._editingId]),
    ['Doze Questões', 'a, b', '30', 'quiz_1_doze']);
  assert.equal(await page.locator('#builderQuestionsList > .builder-card.completed').count(), 12);
  await page.clock.runFor(1000);
  assert.equal(await page.isHidden('#questionEditModal'), true);
  assert.equal(await page.textContent('#toast-container .toast:last-child .toast-message'), 'Simulado carregado para edição.');

  await page.click('.nav-item[data-action="show-library"]');
  await card(page, 'Com Defeito').locator('[data-action="toggle-card-menu"]').click();
  await card(page, 'Com Defeito').locator('[data-action="edit-quiz"]').click();
  assert.equal(await page.locator('#builderQuestionsList > .builder-card.completed').count(), 0);
  assert.equal(await page.isDisabled('#btnAddQuestion'), true);

  // "Novo Simulado" empties the editor again.
  await page.click('.nav-item[data-action="show-creator"]');
  assert.deepEqual(await page.evaluate(() => [builderTitle.value, builderQuestionsList.children.length, CreatorManager._editingId,
    btnExport.textContent.trim(), creatorEditNotice.classList.contains('hidden'), builderQuestionsContainer.classList.contains('hidden')]),
  ['', 0, null, 'Salvar', true, true]);
  await context.close();
});
