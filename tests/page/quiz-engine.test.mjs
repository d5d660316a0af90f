// The quiz engine's contract, which the screens, the store and the review upkeep rely on.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness, pauseClock } from '../support/browser.mjs';
import { question, quiz } from '../support/quiz-page.mjs';

const harness = await startPageHarness();
let page;
before(async () => {
  ({ page } = await harness.open('/index.html', { init: () => localStorage.setItem('studara_first_visit', 'false') }));
  await page.waitForFunction(() => document.querySelector('#libraryScreen:not(.hidden)'));
});
after(() => harness.close());

// Starts a fresh attempt of `data`, then runs `steps` (a page function) with `arg`.
async function attempt(data, options, steps, arg) {
  await page.evaluate(([d, o]) => QuizEngine.init(d, null, o), [data, options]);
  return page.evaluate(steps, arg);
}

test('a multiple-choice pick beyond the number of answers is ignored until one is removed', async () => {
  const data = quiz('Multipla', 1, () => question(1, 'Quais?', ['a', 'b']));
  const result = await attempt(data, {}, () => {
    const E = QuizEngine;
    const seen = [];
    E.select('a'); E.select('b'); E.select('c');
    seen.push([...E.getState().userAnswers[0]], E.canConfirmCurrent());
    E.select('a'); seen.push(E.canConfirmCurrent());
    E.select('c'); seen.push([...E.getState().userAnswers[0]], E.canConfirmCurrent());
    return seen;
  });
  assert.deepEqual(result, [['a', 'b'], true, false, ['b', 'c'], true]);
});

test('answer checking: single choice, multiple choice in any order, empty and numeric ids', async () => {
  const cases = [
    { q: question(1, 'Q', ['b']), picks: ['d', 'b'], right: true },
    { q: question(1, 'Q', ['b']), picks: ['b', 'd'], right: false },
    { q: question(1, 'Q', ['a', 'c']), picks: ['c', 'a'], right: true },
    { q: question(1, 'Q', ['a', 'c']), picks: ['a', 'b'], right: false },
    { q: question(1, 'Q', ['a']), picks: [], right: false },
    { q: { ...question(1, 'Q'), alternativas: [{ id: 1, texto: 'um' }, { id: 2, texto: 'dois' }], respostasCorretas: [2] }, picks: ['2'], right: true },
    { q: { ...question(1, 'Q', ['a', 'b']), tipo: 'outro' }, picks: ['b', 'a'], right: true },
  ];
  for (const { q, picks, right } of cases) {
    const got = await attempt(quiz('T', 1, () => q), {}, (ids) => {
      ids.forEach((id) => QuizEngine.select(id));
      return QuizEngine.checkAnswer(0);
    }, picks);
    assert.equal(got, right, `${q.tipo} ${q.respostasCorretas} with ${picks}`);
  }
});

test('each question is counted once, at its confirmation', async () => {
  const result = await attempt(quiz('T', 3), {}, () => {
    const E = QuizEngine;
    E.select('a');
    const first = E.confirm();
    const second = E.confirm();
    E.next(); E.select('b'); E.confirm();
    return [first, second, E.getState().correctCount, E.getState().incorrectCount];
  });
  assert.deepEqual(result, [true, null, 1, 1]);
});

test('statistics count over every question of the quiz', async () => {
  const cases = [
    { n: 3, right: 2, percent: 67 },
    { n: 8, right: 1, percent: 13 },
    { n: 4, right: 0, percent: 0 },
    { n: 2, right: 2, percent: 100 },
  ];
  for (const { n, right, percent } of cases) {
    const stats = await attempt(quiz('T', n), {}, (count) => {
      for (let i = 0; i < count; i += 1) { QuizEngine.goTo(i); QuizEngine.select('a'); QuizEngine.confirm(); }
      return QuizEngine.getStats();
    }, right);
    assert.equal(stats.percent, percent, `${right} of ${n}`);
    assert.equal(stats.total, n);
  }
  const stats = await attempt(quiz('T', 4), {}, () => {
    const E = QuizEngine;
    E.select('a'); E.confirm();
    E.next(); E.select('b');
    E.flagQuestion(3); E.flagQuestion(1); E.flagQuestion(3); E.flagQuestion(0);
    return E.getStats();
  });
  assert.deepEqual(stats, { correct: 1, incorrect: 0, total: 4, percent: 25, unanswered: 3, skipped: 1, flagged: [1, 0] });
});

test('shuffling reorders copies and keeps every id, answer and the source quiz', async () => {
  const data = quiz('Embaralhado', 30, (i) => question(`q${i}`, `Enunciado ${i}`, ['c']));
  const result = await page.evaluate((d) => {
    const before = JSON.stringify(d);
    QuizEngine.init(d, null, { shuffleQuestions: true, shuffleOptions: true });
    const played = QuizEngine.getState().quizData;
    return {
      untouched: JSON.stringify(d) === before,
      order: played.questoes.map((q) => q.id),
      alternatives: played.questoes.map((q) => q.alternativas.map((a) => a.id).join('')),
      answers: played.questoes.map((q) => q.respostasCorretas.join('')),
      title: played.nomeSimulado,
    };
  }, data);
  assert.ok(result.untouched, 'the given quiz is not changed');
  assert.deepEqual([...result.order].sort(), data.questoes.map((q) => q.id).sort());
  assert.notDeepEqual(result.order, data.questoes.map((q) => q.id), 'thirty questions come out in another order');
  assert.ok(result.alternatives.every((ids) => [...ids].sort().join('') === 'abcd'));
  assert.ok(result.alternatives.some((ids) => ids !== 'abcd'), 'some alternatives move');
  assert.ok(result.answers.every((a) => a === 'c'));
  assert.equal(result.title, 'Embaralhado');
});

test('navigation stays inside the quiz and keeps unconfirmed choices', async () => {
  const result = await attempt(quiz('T', 3), {}, () => {
    const E = QuizEngine;
    E.select('c');
    const moved = [E.goTo(3), E.goTo(-1), E.goTo(1.5), E.goTo(2)];
    E.goTo(0);
    return [moved, E.getState().userAnswers[0], E.getQuestionStatus(0), E.getQuestionStatus(1), E.getQuestionStatus(2)];
  });
  assert.deepEqual(result, [[false, false, false, true], 'c', 'skipped', 'pending', 'skipped']);
});

test('retry replays the same order and gives an exam its full time again; a new start stops the old countdown', async () => {
  await pauseClock(page);
  const data = quiz('Exame', 10, (i) => question(i, `E${i}`));
  const result = await page.evaluate((d) => {
    QuizEngine.init(d, null, { mode: 'exam', shuffleQuestions: true });
    return QuizEngine.getState().quizData.questoes.map((q) => q.id);
  }, data);
  await page.clock.runFor(5000);
  const retried = await page.evaluate(() => {
    const before = QuizEngine.getState().timerRemaining;
    QuizEngine.select('a'); QuizEngine.confirm(); QuizEngine.next();
    QuizEngine.reset();
    const s = QuizEngine.getState();
    return { before, order: s.quizData.questoes.map((q) => q.id), remaining: s.timerRemaining, current: s.currentQuestion, answered: s.questionAnswered.filter(Boolean).length };
  });
  assert.equal(retried.before, 1195);
  assert.deepEqual(retried.order, result);
  assert.equal(retried.remaining, 1200);
  assert.equal(retried.current, 0);
  assert.equal(retried.answered, 0);

  const ticks = await page.evaluate((d) => {
    window.__ticks = 0;
    window.addEventListener('studara:timer-tick', () => { window.__ticks += 1; });
    QuizEngine.init(d, null, { mode: 'study' });
    return QuizEngine.getState().timerSeconds;
  }, data);
  await page.clock.runFor(3000);
  assert.equal(ticks, 0);
  assert.equal(await page.evaluate(() => window.__ticks), 0, 'no tick after a study attempt replaced the exam');
});
