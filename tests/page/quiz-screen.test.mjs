// The question screen, driven from the library card as a user takes a quiz.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import {
  question, quiz, entry, openLibrary, startFromCard, pick, pickText, confirm, answer, next, visibleButtons, shownAlternatives,
} from '../support/quiz-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const classesOf = (locator) => locator.evaluateAll((els) => els.map((el) => [...el.classList].sort().join(' ')));

test('a single-question quiz offers Confirmar once a choice is made, then only Finalizar', async () => {
  const { page, context, errors } = await openLibrary(harness, [entry('quiz_1', quiz('Uma só', 1))]);
  await startFromCard(page, 'Uma só');
  assert.deepEqual(await visibleButtons(page), []);
  await pick(page, 'B');
  assert.deepEqual(await visibleButtons(page), ['confirmBtn']);
  await confirm(page);
  assert.deepEqual(await visibleButtons(page), ['finishBtn']);
  assert.equal(await page.locator('#modeIndicator').textContent(), 'ESTUDO');
  assert.equal(await page.locator('#quizBadgeTitle').textContent(), 'Uma só');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a multiple-choice question holds exactly as many picks as answers and marks a wrong answer in study mode', async () => {
  const data = quiz('Multipla', 2, (i) => question(i + 1, `Quais são ${i + 1}?`, ['d', 'b']));
  const { page, context } = await openLibrary(harness, [entry('quiz_m', data)]);
  await startFromCard(page, 'Multipla');
  await assert.doesNotReject(page.getByText('(SELECIONE EXATAMENTE 2 ALTERNATIVAS)').waitFor());
  assert.equal(await page.locator('#questionContainer input[type="checkbox"]').count(), 4);

  await pick(page, 'A', 'B', 'C');
  const checked = () => page.locator('#questionContainer input').evaluateAll((inputs) => inputs.map((i) => i.checked));
  assert.deepEqual(await checked(), [true, true, false, false], 'the third pick is refused');
  assert.deepEqual(await visibleButtons(page), ['confirmBtn', 'skipBtn']);
  await pick(page, 'A');
  assert.deepEqual(await visibleButtons(page), ['skipBtn'], 'one pick is not enough');
  await pick(page, 'C');
  await confirm(page);

  const alternatives = page.locator('#questionContainer .alternative');
  assert.deepEqual(await classesOf(alternatives), [
    'alternative disabled',
    'alternative correct disabled',
    'alternative disabled incorrect',
    'alternative correct disabled',
  ]);
  assert.equal(await alternatives.nth(1).getAttribute('aria-label'), 'Opção b da questão 1 resposta correta');
  assert.equal(await alternatives.nth(2).getAttribute('aria-label'), 'Opção c da questão 1 resposta incorreta');
  assert.equal(await alternatives.nth(1).locator('[data-icon="check"] svg').count(), 1);
  assert.equal(await alternatives.nth(2).locator('[data-icon="cross"] svg').count(), 1);
  assert.ok(await page.locator('#questionContainer input:disabled').count() === 4);

  const feedback = page.locator('.feedback-message');
  assert.equal(await feedback.getAttribute('class'), 'feedback-message incorrect');
  assert.match(await feedback.textContent(), /RESPOSTA INCORRETA/);
  assert.deepEqual(await feedback.locator('.letter-badge').allTextContents(), ['D', 'B'], 'in the order of the answers');
  assert.equal(await page.locator('#incorrectCount').textContent(), '1');
  assert.deepEqual(await visibleButtons(page), ['nextBtn']);
  await context.close();
});

test('exam mode shows only the choice after confirming, hides the score and greys the grid cell', async () => {
  const { page, context } = await openLibrary(harness, [entry('quiz_e', quiz('Prova', 3))]);
  await startFromCard(page, 'Prova', { mode: 'exam' });
  assert.equal(await page.locator('#modeIndicator').textContent(), 'EXAME');
  await answer(page, 'C');
  assert.deepEqual(await classesOf(page.locator('#questionContainer .alternative')), [
    'alternative disabled', 'alternative disabled', 'alternative disabled selected', 'alternative disabled',
  ]);
  assert.equal(await page.locator('.feedback-message').count(), 0);
  assert.equal(await page.locator('#quizScreen .score-display').evaluate((el) => getComputedStyle(el).visibility), 'hidden');
  await page.locator('[data-action="open-question-grid"]').click();
  assert.deepEqual(await classesOf(page.locator('#questionGrid .grid-item')), ['current grid-item visited', 'grid-item', 'grid-item']);
  await context.close();
});

test('shuffled alternatives are lettered by position and the feedback follows the shown letters', async () => {
  const data = quiz('Mistura', 1, () => question(1, 'Qual?', ['a']));
  const { page, context } = await openLibrary(harness, [entry('quiz_s', data)]);
  await startFromCard(page, 'Mistura', { shuffleOptions: true });
  const shown = await shownAlternatives(page);
  assert.deepEqual(shown.map((t) => t.slice(0, 3)), ['A. ', 'B. ', 'C. ', 'D. ']);
  const rightLetter = shown.find((t) => t.endsWith('Opção a da questão 1'))[0];
  const wrong = shown.find((t) => !t.endsWith('Opção a da questão 1'));
  await pickText(page, wrong.slice(3));
  await confirm(page);
  assert.deepEqual(await page.locator('.feedback-message .letter-badge').allTextContents(), [rightLetter]);
  await context.close();
});

test('the grid tells each question apart, marks flags and jumps', async () => {
  const { page, context } = await openLibrary(harness, [entry('quiz_g', quiz('Grade', 4))]);
  await startFromCard(page, 'Grade');
  const labels = () => page.locator('#questionGrid .grid-item').evaluateAll((items) => items.map((i) => i.getAttribute('aria-label')));

  await answer(page, 'A');
  await next(page);
  await page.locator('[data-action="flag-question"]').click();
  assert.equal(await page.locator('[data-action="flag-question"]').getAttribute('class'), 'btn btn-secondary active');
  await page.locator('[data-action="open-question-grid"]').click();
  assert.equal(await page.locator('#questionGrid').getAttribute('aria-label'), 'Navegação entre questões');
  assert.deepEqual(await labels(), ['Questão 1, correta', 'Questão 2 (marcada), atual', 'Questão 3, não visitada', 'Questão 4, não visitada']);
  assert.equal(await page.locator('#questionGrid .grid-item').nth(1).evaluate((el) => getComputedStyle(el).outlineStyle), 'solid');

  await page.locator('#questionGrid .grid-item').nth(3).click();
  await page.locator('#questionGridModal').waitFor({ state: 'hidden' });
  assert.equal(await page.locator('#questionCounterCompact').textContent(), 'Questão 4 de 4');
  assert.equal(await page.locator('#progressFill').evaluate((el) => el.style.width), '100%');
  await page.locator('[data-action="open-question-grid"]').click();
  assert.deepEqual(await labels(), ['Questão 1, correta', 'Questão 2 (marcada), pulada', 'Questão 3, não visitada', 'Questão 4, atual']);
  await page.locator('#questionGrid .grid-item').nth(2).click();
  assert.equal(await page.locator('#progressFill').evaluate((el) => el.style.width), '75%');
  assert.equal(await page.locator('[role="progressbar"]').getAttribute('aria-valuenow'), '75');
  assert.deepEqual(await classesOf(page.locator('#questionGrid .grid-item')), [
    'answered-correct grid-item', 'grid-item visited', 'current grid-item visited', 'grid-item visited',
  ]);
  await context.close();
});

test('texts from the quiz are shown as plain text, whatever they hold', async () => {
  const hostile = '<img src=x onerror="window.__pwned=1"><script>window.__pwned=2</script><b>negrito</b> & "aspas"';
  const data = {
    nomeSimulado: '<i>Título</i>',
    questoes: [{
      id: 1,
      enunciado: `Linha um\n${hostile}`,
      tipo: 'unica',
      alternativas: [{ id: 'a', texto: '<svg onload="window.__pwned=3">' }, { id: 'b', texto: 'Normal' }],
      respostasCorretas: ['b'],
    }],
  };
  const { page, context } = await openLibrary(harness, [entry('quiz_x', data)]);
  await startFromCard(page, 'Título');
  await answer(page, 'A');
  const header = page.locator('#questionContainer .question-text');
  assert.match(await header.textContent(), /Linha um <img src=x onerror="window.__pwned=1"><script>/);
  assert.equal(await page.locator('#questionContainer img, #questionContainer script, #questionContainer b, #questionContainer i').count(), 0);
  assert.equal(await page.locator('#questionContainer .alternative-text').first().textContent(), 'A. <svg onload="window.__pwned=3">');
  assert.equal(await page.locator('#questionContainer .alternative').first().getAttribute('aria-label'), 'svg onload=window.__pwned=3 resposta incorreta');
  assert.equal(await page.locator('#quizBadgeTitle').textContent(), '<i>Título</i>');
  assert.equal(await page.evaluate(() => window.__pwned), undefined);
  await context.close();
});

test('the information bar folds away and comes back; each question takes the focus at its top', async () => {
  const { page, context } = await openLibrary(harness, [entry('quiz_v', quiz('Painel', 2))]);
  await startFromCard(page, 'Painel');
  const toggle = page.locator('[data-action="toggle-visibility"]');
  await toggle.click();
  assert.match(await page.locator('#quizInfoBar').getAttribute('class'), /hidden-panel/);
  assert.equal(await toggle.getAttribute('aria-label'), 'Exibir painel de informações');
  assert.equal(await toggle.locator('[data-icon]').getAttribute('data-icon'), 'eyeOff');
  await next(page);
  assert.equal(await page.evaluate(() => document.activeElement.className), 'question-text');
  assert.match(await page.evaluate(() => document.activeElement.textContent), /^QUESTÃO 2\/2/);
  await toggle.click();
  assert.doesNotMatch(await page.locator('#quizInfoBar').getAttribute('class'), /hidden-panel/);
  assert.equal(await toggle.getAttribute('aria-label'), 'Ocultar painel de informações');
  await context.close();
});
