// The wrong-answer list of every entry, brought up to date by each finished attempt.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import {
  question, quiz, entry, openLibrary, startFromCard, chooseOptionsAndStart, answer, next, storedLibrary,
} from '../support/quiz-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const wrongList = async (page, id) => (await storedLibrary(page)).find((e) => e.id === id).meta.wrongQuestions;
const summary = (list) => list.map((r) => [r.questao.id, r.errorCount]);

// Plays the attempt on screen: a letter answers the question, null skips it; the last one must be answered.
async function play(page, letters) {
  for (const [i, letter] of letters.entries()) {
    if (letter === null) {
      await page.locator('#skipBtn').click();
      continue;
    }
    await answer(page, letter);
    if (i < letters.length - 1) await next(page);
  }
  await page.locator('#finishBtn').click();
  await page.locator('[data-action="finalize-process"]').click();
}

async function retry(page) {
  await page.locator('[data-action="reset-quiz"]').click();
}

// Answers many questions at once inside the page: `answers[i]` is an alternative id or null (left open).
function answerAll(page, answers) {
  return page.evaluate((list) => {
    list.forEach((id, i) => {
      if (id === null) return;
      QuizEngine.goTo(i);
      QuizEngine.select(id);
      QuizEngine.confirm();
    });
    QuizRenderer.renderQuestion();
  }, answers);
}

test('counts grow with each wrong answer, a right one removes the record, unconfirmed questions keep theirs', async () => {
  const { page, context } = await openLibrary(harness, [entry('quiz_w', quiz('Erros', 3))]);
  await startFromCard(page, 'Erros');
  await play(page, ['B', 'C', 'A']);
  const [first] = await wrongList(page, 'quiz_w');
  assert.deepEqual(Object.keys(first), ['sourceQuizId', 'sourceQuizName', 'questao', 'errorCount']);
  assert.deepEqual([first.sourceQuizId, first.sourceQuizName, first.questao.enunciado], ['quiz_w', 'Erros', 'Enunciado da questão 1']);

  for (let round = 0; round < 2; round += 1) {
    await retry(page);
    await play(page, ['D', null, 'A']);
  }
  assert.deepEqual(summary(await wrongList(page, 'quiz_w')), [[1, 3], [2, 1]]);
  await retry(page);
  await play(page, ['A', null, 'A']);
  assert.deepEqual(summary(await wrongList(page, 'quiz_w')), [[2, 1]]);
  await retry(page);
  await play(page, ['B', null, 'A']);
  assert.deepEqual(summary(await wrongList(page, 'quiz_w')), [[2, 1], [1, 1]], 'a new record goes to the end');
  await context.close();
});

test('a list is cut to 65 records, keeping the most repeated, older ones first among equals', async () => {
  const data = quiz('Muitas', 71, (i) => question(i + 1, `Q${i + 1}`));
  const stored = Array.from({ length: 60 }, (_, i) => ({
    sourceQuizId: 'quiz_big', sourceQuizName: 'Muitas', questao: data.questoes[i], errorCount: 1,
  }));
  const { page, context } = await openLibrary(harness, [entry('quiz_big', data, { wrongQuestions: stored })]);
  await startFromCard(page, 'Muitas');
  // Question 30 wrong again, questions 61 to 70 wrong for the first time, 71 right, the rest left open.
  const answers = data.questoes.map((q, i) => (i === 29 || (i >= 60 && i < 70) ? 'b' : i === 70 ? 'a' : null));
  await answerAll(page, answers);
  await page.locator('#finishBtn').click();
  await page.locator('[data-action="finalize-process"]').click();
  const ids = (await wrongList(page, 'quiz_big')).map((r) => r.questao.id);
  const expected = [30, ...Array.from({ length: 60 }, (_, i) => i + 1).filter((n) => n !== 30), 61, 62, 63, 64, 65];
  assert.deepEqual(ids, expected);
  await context.close();
});

test('an exam with shuffled alternatives stores each wrong question as it was shown', async () => {
  const data = quiz('Embaralhada', 1, () => question(1, 'Qual delas?', ['a']));
  const { page, context } = await openLibrary(harness, [entry('quiz_sh', data)]);
  await startFromCard(page, 'Embaralhada', { mode: 'exam', shuffleOptions: true });
  const shown = await page.evaluate(() => QuizEngine.getCurrentQuestion().alternativas.map((a) => a.id));
  const wrongLetter = String.fromCharCode(65 + shown.findIndex((id) => id !== 'a'));
  await play(page, [wrongLetter]);
  const [record] = await wrongList(page, 'quiz_sh');
  assert.deepEqual(record.questao.alternativas.map((a) => a.id), shown);
  assert.equal((await storedLibrary(page))[0].data.questoes[0].alternativas.map((a) => a.id).join(''), 'abcd', 'the entry keeps its own order');
  await context.close();
});

test('a review attempt writes its answers back to the lists of the source entries', async () => {
  const first = quiz('Primeira', 2);
  const second = quiz('Segunda', 1, () => question('s1', 'Da segunda'));
  const record = (sourceId, name, q, count) => ({ sourceQuizId: sourceId, sourceQuizName: name, questao: q, errorCount: count });
  const { page, context, errors } = await openLibrary(harness, [
    entry('quiz_a', first, { wrongQuestions: [record('quiz_a', 'Nome antigo', first.questoes[0], 2), record('quiz_a', 'Nome antigo', first.questoes[1], 1)] }),
    entry('quiz_b', second, { wrongQuestions: [record('quiz_b', 'Segunda', second.questoes[0], 1)] }),
  ]);
  const review = {
    nomeSimulado: 'Revisão 3 questões',
    questoes: [first.questoes[1], second.questoes[0], first.questoes[0]],
    _reviewSources: { s1: 'quiz_b', 1: 'quiz_a', 2: 'quiz_a' },
  };
  await page.evaluate((data) => ScreenManager.loadQuizOptions(data, null, (options) => ScreenManager.loadQuiz(data, null, options)), review);
  await chooseOptionsAndStart(page);
  await play(page, [null, 'A', 'C']);   // 2 left open, s1 right, 1 wrong

  assert.deepEqual(await wrongList(page, 'quiz_b'), []);
  const listA = await wrongList(page, 'quiz_a');
  assert.deepEqual(summary(listA), [[1, 3], [2, 1]]);
  assert.deepEqual(listA.map((r) => r.sourceQuizName), ['Primeira', 'Nome antigo'], 'refreshed only where answered');
  assert.deepEqual((await storedLibrary(page)).map((e) => e.meta.timesPlayed), [0, 0]);
  assert.deepEqual(errors, []);
  await context.close();
});
