// The final review, finalization into the store, and the result screen with its history.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import {
  question, quiz, entry, openLibrary, startFromCard, chooseOptionsAndStart, pick, answer, next, storedLibrary,
} from '../support/quiz-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const earlier = { playedAt: Date.UTC(2024, 0, 15, 12), score: 25, correct: 1, total: 4 };

test('a study attempt from the first question to the result, recorded once', async () => {
  const data = quiz('Completo', 4, (i) => question(i + 1, `Pergunta ${i + 1} ${'x'.repeat(150)}`, i === 3 ? ['a', 'b'] : ['a']));
  const { page, context, errors } = await openLibrary(harness, [entry('quiz_c', data, { history: [earlier], timesPlayed: 1, averageScore: 25 })]);
  await startFromCard(page, 'Completo');
  await answer(page, 'A');                 // Q1 right
  await next(page);
  await page.locator('[data-action="flag-question"]').click();
  await answer(page, 'C');                 // Q2 wrong, flagged
  await next(page);
  await pick(page, 'D');                   // Q3 chosen, never confirmed
  await page.locator('#skipBtn').click();
  await answer(page, 'A', 'B');            // Q4 right
  await page.locator('#finishBtn').click();

  const pending = page.locator('#finalReviewList .review-card');
  assert.equal(await pending.count(), 1);
  assert.equal(await pending.getAttribute('aria-label'), 'Questão 3 pendente. Clique para responder.');
  assert.match(await pending.textContent(), /^Q\.03PENDENTEPergunta 3 x+\.\.\.$/);
  assert.equal((await pending.locator('.review-card-body').textContent()).length, 123);
  assert.ok(await pending.evaluate((el) => el === document.activeElement));

  // A pending card leads back to its question; the review can be left and entered again.
  await pending.click();
  assert.equal(await page.locator('#questionCounterCompact').textContent(), 'Questão 3 de 4');
  assert.equal(await page.locator('#questionContainer input:checked').count(), 1, 'the choice is still there');
  await page.locator('[data-action="open-question-grid"]').click();
  await page.locator('#questionGrid .grid-item').nth(3).click();
  await page.locator('#finishBtn').click();
  await page.locator('[data-action="finalize-process"]').click();

  assert.ok(await page.locator('#resultScreen').isVisible());
  assert.equal(await page.locator('#resultScore').textContent(), '2/4');
  assert.equal(await page.locator('#resultPercentage').textContent(), '50%');
  const flaggedBlock = page.locator('#reviewContainer > :first-child');
  assert.match(await flaggedBlock.textContent(), /QUESTÕES MARCADAS \(1\)Q\.2$/);

  const cards = page.locator('#reviewContainer .review-card');
  assert.equal(await cards.count(), 4, 'one result card per question, history tiles aside');
  assert.deepEqual(await cards.locator('.review-card-header').allTextContents(),
    ['Q.01ACERTO', 'Q.02ERRO', 'Q.03PULOU', 'Q.04ACERTO']);
  assert.equal(await cards.nth(1).locator('.review-card-header [data-icon="flag"]').count(), 1);
  assert.match(await cards.nth(0).textContent(), /x\.\.\.$/, 'a right answer shows a short statement');
  const detail = async (i) => cards.nth(i).locator('.review-card-body > div > div').allTextContents();
  assert.deepEqual(await detail(1), ['A CORRETAOpção a da questão 2', 'C SUA RESPOSTAOpção c da questão 2']);
  assert.deepEqual(await detail(2), ['A CORRETAOpção a da questão 3', 'D SUA RESPOSTAOpção d da questão 3']);

  const history = page.getByText('HISTÓRICO DE TENTATIVAS').locator('xpath=..');
  const tiles = await history.locator('.history-tile').allTextContents();
  assert.equal(tiles.length, 2);
  assert.match(tiles[0], /^50%.+2\/4$/, 'newest first');
  assert.equal(tiles[1], `25%${new Date(earlier.playedAt).toLocaleDateString('pt-BR')}1/4`);
  assert.ok(await history.locator('.history-tile strong').first().evaluate((el) => el.style.color === 'var(--warning)'));

  const [stored] = await storedLibrary(page);
  assert.equal(stored.meta.timesPlayed, 2);
  assert.equal(stored.meta.averageScore, 38);
  assert.deepEqual(stored.meta.history.map((h) => [h.score, h.correct, h.total]), [[50, 2, 4], [25, 1, 4]]);
  assert.equal(await page.locator('[data-action="go-to-library-review"]').count(), 0);
  assert.deepEqual(errors, []);
  await context.close();
});

test('an exam with every question confirmed: "Tudo Respondido!", then retry and home', async () => {
  // The fake clock runs with real time until it is paused, before the retry reads the countdown.
  const { page, context } = await openLibrary(harness, [entry('quiz_t', quiz('Tudo', 2))], { clock: (p) => p.clock.install() });
  await startFromCard(page, 'Tudo', { mode: 'exam' });
  await answer(page, 'A');
  await next(page);
  await answer(page, 'B');
  await page.locator('#finishBtn').click();
  const list = page.locator('#finalReviewList');
  assert.equal(await list.locator('.review-card').count(), 0);
  assert.equal(await list.locator('[role="status"]').textContent(), 'Tudo Respondido!Você confirmou todas as questões.');
  await page.locator('[data-action="finalize-process"]').click();
  assert.equal(await page.locator('#resultScore').textContent(), '1/2');
  assert.equal(await page.getByText('HISTÓRICO DE TENTATIVAS').count(), 0, 'the first attempt has no history to show');

  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 1000));
  await page.locator('[data-action="reset-quiz"]').click();
  assert.ok(await page.locator('#quizScreen').isVisible());
  assert.equal(await page.locator('#questionCounterCompact').textContent(), 'Questão 1 de 2');
  assert.equal(await page.locator('#questionContainer input:checked').count(), 0);
  assert.equal(await page.locator('#timerDisplay').textContent(), '04:00');
  await answer(page, 'A');
  await next(page);
  await answer(page, 'A');
  await page.locator('#finishBtn').click();
  await page.locator('[data-action="finalize-process"]').click();
  assert.equal(await page.locator('#resultScore').textContent(), '2/2');
  assert.equal(await page.locator('#reviewContainer').getByText('HISTÓRICO DE TENTATIVAS').count(), 1);

  await page.locator('[data-action="go-home"]').click();
  await page.locator('#libraryScreen .library-card').first().waitFor();
  assert.ok(await page.locator('#resultScreen').isHidden());
  assert.equal((await storedLibrary(page))[0].meta.timesPlayed, 2);
  await context.close();
});

test('a review quiz offers "Ver Revisão" once however often it is retried, and an ordinary quiz never', async () => {
  const source = quiz('Fonte', 2);
  const { page, context } = await openLibrary(harness, [entry('quiz_f', source)]);
  const review = {
    nomeSimulado: 'Revisão 2 questões',
    descricao: 'Simulado de revisão',
    tags: ['revisao'],
    questoes: source.questoes,
    _reviewSources: { 1: 'quiz_f', 2: 'quiz_f' },
  };
  await page.evaluate((data) => ScreenManager.loadQuizOptions(data, null, (options) => ScreenManager.loadQuiz(data, null, options)), review);
  await chooseOptionsAndStart(page);
  for (let round = 0; round < 2; round += 1) {
    await answer(page, 'A');
    await next(page);
    await answer(page, 'B');
    await page.locator('#finishBtn').click();
    await page.locator('[data-action="finalize-process"]').click();
    const buttons = await page.locator('#resultScreen button').evaluateAll((list) => list.map((b) => b.dataset.action));
    assert.deepEqual(buttons, ['reset-quiz', 'go-home', 'go-to-library-review']);
    if (round === 0) await page.locator('[data-action="reset-quiz"]').click();
  }
  assert.deepEqual(await page.evaluate(() => localStorage.getItem('studara_session')), null, 'a review quiz writes no session');
  assert.deepEqual((await storedLibrary(page))[0].meta.history, [], 'nor any history');

  await page.locator('.sidebar [data-action="show-library"]').click();
  await startFromCard(page, 'Fonte');
  await answer(page, 'A');
  await next(page);
  await answer(page, 'A');
  await page.locator('#finishBtn').click();
  await page.locator('[data-action="finalize-process"]').click();
  assert.equal(await page.locator('[data-action="go-to-library-review"]').count(), 0);
  await context.close();
});
