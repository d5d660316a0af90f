// Review quizzes: what the builder picks, how the answers find their records, and the road from the tab and back.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness, pauseClock } from '../support/browser.mjs';
import { entry, withWrong, openLibrary, toastTexts } from '../support/library-fixtures.mjs';
import { chooseOptionsAndStart, answer, next } from '../support/quiz-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const storedLibrary = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('studara_library')));
const build = (page, ids, quantity) => page.evaluate(([list, qty]) => ReviewQuizBuilder.build(list, qty), [ids, quantity]);

test('a build holds at most the candidates, is titled by its count and tagged, with no time limit', async () => {
  const { page, context } = await openLibrary(harness, { studara_library: [
    withWrong(entry('quiz_a', 'Anatomia', { quizOptions: { questions: 5 } }), 4),
    withWrong(entry('quiz_b', 'Bioquímica'), 1),
    entry('quiz_c', 'Citologia'),
  ] });
  const quiz = await build(page, ['quiz_a'], 10);
  assert.deepEqual(Object.keys(quiz), ['nomeSimulado', 'descricao', 'tags', 'questoes', '_reviewSources']);
  assert.equal(quiz.nomeSimulado, 'Revisão 4 questões');
  assert.equal(quiz.descricao, 'Simulado de revisão gerado automaticamente a partir de questões respondidas incorretamente.');
  assert.deepEqual(quiz.tags, ['revisao']);
  assert.deepEqual(quiz.questoes.map((q) => q.enunciado).sort(),
    ['Anatomia: questão 1', 'Anatomia: questão 2', 'Anatomia: questão 3', 'Anatomia: questão 4']);

  const single = await build(page, ['quiz_b'], 5);
  assert.equal(single.nomeSimulado, 'Revisão 1 questão');
  assert.deepEqual(single._reviewSources, { 1: 'quiz_b' });
  assert.equal(single.questoes[0].id, 1, 'a question keeps its id when no other pick holds it');
  assert.equal((await build(page, null, 0)).questoes.length, 1);
  assert.equal((await build(page, null, 2)).nomeSimulado, 'Revisão 2 questões');
  assert.equal(await build(page, ['quiz_c'], 3), null);
  assert.equal(await build(page, [], 3), null);
  await context.close();
});

test('every ordered pick of two from four candidates is equally likely', async () => {
  const { page, context } = await openLibrary(harness, { studara_library: [withWrong(entry('quiz_u', 'Uniforme', { quizOptions: { questions: 4 } }), 4)] });
  const builds = 24000;
  const counts = await page.evaluate((n) => {
    const seen = {};
    for (let i = 0; i < n; i += 1) {
      const key = ReviewQuizBuilder.build(['quiz_u'], 2).questoes.map((q) => q.id).join('');
      seen[key] = (seen[key] || 0) + 1;
    }
    return seen;
  }, builds);
  const pairs = ['12', '13', '14', '21', '23', '24', '31', '32', '34', '41', '42', '43'];
  assert.deepEqual(Object.keys(counts).sort(), pairs);
  // Each share is 1/12; 0.01 is more than five standard deviations at this many builds.
  for (const pair of pairs) {
    assert.ok(Math.abs(counts[pair] / builds - 1 / 12) < 0.01, `${pair}: ${counts[pair]} of ${builds}`);
  }
  await context.close();
});

test('questions that share an id across sources are told apart, and each answer reaches its own record', async () => {
  const numbered = (id, title) => withWrong(entry(id, title, { quizOptions: { questions: 3 } }), 3);
  const { page, context, errors } = await openLibrary(harness, { studara_library: [numbered('quiz_a', 'Anatomia'), numbered('quiz_b', 'Bioquímica')] });
  const quiz = await build(page, null, 6);
  const keys = quiz.questoes.map((q) => String(q.id));
  assert.equal(new Set(keys).size, 6);
  assert.deepEqual(Object.keys(quiz._reviewSources).sort(), keys.slice().sort());
  // The first pick of each number keeps it; the later one plays under a key of its own.
  for (const number of [1, 2, 3]) {
    const holders = quiz.questoes.filter((q) => q.enunciado.endsWith(`questão ${number}`));
    assert.equal(holders[0].id, number);
    assert.equal(quiz._reviewOriginalIds[holders[1].id], number);
    assert.equal(quiz._reviewSources[holders[1].id], holders[1].enunciado.startsWith('Anatomia') ? 'quiz_a' : 'quiz_b');
  }

  // Right for every question of Anatomia, wrong for every one of Bioquímica.
  await page.evaluate((data) => {
    QuizEngine.init(data, null, {});
    data.questoes.forEach((question, i) => {
      QuizEngine.goTo(i);
      QuizEngine.select(question.enunciado.startsWith('Anatomia') ? 'a' : 'b');
      QuizEngine.confirm();
    });
    ReviewManager.finalizeProcess();
  }, quiz);
  const [anatomia, bioquimica] = await storedLibrary(page);
  assert.deepEqual(anatomia.meta.wrongQuestions, []);
  assert.deepEqual(bioquimica.meta.wrongQuestions.map((r) => [r.sourceQuizId, r.questao.id, r.questao.enunciado, r.errorCount]).sort(), [
    ['quiz_b', 1, 'Bioquímica: questão 1', 2],
    ['quiz_b', 2, 'Bioquímica: questão 2', 2],
    ['quiz_b', 3, 'Bioquímica: questão 3', 2],
  ]);
  assert.deepEqual(errors, []);
  await context.close();
});

test('from the records to a review quiz and its result, then back to the tab with the choice kept', async () => {
  const { page, context, errors } = await openLibrary(harness, { studara_library: [
    withWrong(entry('quiz_a', 'Alfa', { quizOptions: { questions: 3 } }), 2),
    withWrong(entry('quiz_b', 'Beta'), 1),
    withWrong(entry('quiz_g', 'Gama'), 1),
  ] });
  await pauseClock(page);
  const panel = page.locator('#libReviewPanel');
  const row = (title) => panel.locator('.review-quiz-row').filter({ hasText: title });

  await page.locator('.lib-tab[data-tab="revisao"]').click();
  await row('Gama').locator('input').uncheck();
  await panel.getByRole('button', { name: 'Iniciar Revisão' }).click();
  assert.equal(await page.locator('#quizTimerInfo').textContent(), 'Modo Exame: Tempo total de 6 min (3 questões).');
  const started = chooseOptionsAndStart(page, { mode: 'study' });
  await page.locator('#quizOptionsModal').waitFor({ state: 'hidden' });
  await page.clock.runFor(300);
  await started;
  assert.equal(await page.locator('#quizBadgeTitle').textContent(), 'Revisão 3 questões');

  // Alfa's first question and Beta's right, Alfa's second wrong, in whatever order they come.
  for (let i = 0; i < 3; i += 1) {
    const statement = await page.locator('#questionContainer .question-text p').textContent();
    await answer(page, statement === 'Alfa: questão 2' ? 'B' : 'A');
    if (i < 2) await next(page);
  }
  await page.locator('#finishBtn').click();
  await page.locator('[data-action="finalize-process"]').click();
  assert.equal(await page.locator('#resultScore').textContent(), '2/3');
  await page.getByRole('button', { name: 'Ver Revisão' }).click();

  assert.equal(await page.locator('#libraryScreen').isVisible(), true);
  assert.equal(await page.locator('.lib-tab.active').getAttribute('data-tab'), 'revisao');
  const shown = await panel.locator('.review-quiz-row').evaluateAll((labels) => labels.map((label) => [
    label.querySelector('.review-quiz-name').textContent,
    label.querySelector('.review-quiz-count').textContent,
    label.querySelector('input').checked,
    label.querySelector('input').disabled,
  ]));
  assert.deepEqual(shown, [['Alfa', '1 ✗', true, false], ['Beta', '—', true, true], ['Gama', '1 ✗', false, false]]);
  assert.equal(await page.locator('#reviewQtyDisplay').textContent(), '1');
  assert.equal(await page.locator('#wrongBadge').textContent(), '2');

  const stored = await storedLibrary(page);
  assert.deepEqual(stored.map((item) => item.id), ['quiz_a', 'quiz_b', 'quiz_g'], 'the review quiz is not stored');
  assert.deepEqual(stored.map((item) => item.meta.timesPlayed), [0, 0, 0]);
  assert.deepEqual(stored[0].meta.wrongQuestions.map((r) => [r.questao.id, r.errorCount]), [[2, 2]]);

  // Without any candidate left in the chosen sources, the start says so.
  await row('Alfa').locator('input').uncheck();
  await row('Gama').locator('input').check();
  await page.evaluate(() => StorageManager.saveWrongQuestions('quiz_g', []));
  await panel.getByRole('button', { name: 'Iniciar Revisão' }).click();
  assert.deepEqual(await toastTexts(page), ['error: Nenhuma questão disponível para revisão.']);
  assert.equal(await page.locator('#quizOptionsModal').isHidden(), true);
  assert.deepEqual(errors, []);
  await context.close();
});
