// A quiz of 1,000 questions stays responsive: drawing a question and confirming an answer
// (which also rewrites the study session) are timed in the page and reported.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { question, quiz, entry, openLibrary, startFromCard } from '../support/quiz-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const QUESTIONS = 1000;
// Far above the measured figures (see the diagnostic line), so that only a real regression fails on a busy machine.
const BUDGET_MS = 1000;

test(`a quiz of ${QUESTIONS} questions draws and confirms quickly`, async (t) => {
  const data = quiz('Mil questões', QUESTIONS, (i) => question(i + 1, `Enunciado ${i + 1} ${'texto '.repeat(30)}`));
  const { page, context } = await openLibrary(harness, [entry('quiz_1000', data)]);
  await startFromCard(page, 'Mil questões');

  const figures = await page.evaluate((rounds) => {
    const median = (list) => list.slice().sort((a, b) => a - b)[Math.floor(list.length / 2)];
    const timed = (action) => {
      const start = performance.now();
      action();
      void document.body.offsetHeight; // include style and layout of the redraw
      return performance.now() - start;
    };
    const draw = [];
    const confirm = [];
    for (let i = 0; i < rounds; i += 1) {
      draw.push(timed(() => QuizRenderer.renderQuestion()));
      document.querySelector('#questionContainer input').click();
      confirm.push(timed(() => document.getElementById('confirmBtn').click()));
      document.getElementById('nextBtn').click();
    }
    return { draw: median(draw), confirm: median(confirm), answered: QuizEngine.getState().correctCount };
  }, 15);

  t.diagnostic(`draw ${figures.draw.toFixed(1)} ms, confirm ${figures.confirm.toFixed(1)} ms (medians of 15)`);
  assert.equal(figures.answered, 15);
  assert.ok(figures.draw < BUDGET_MS, `draw took ${figures.draw} ms`);
  assert.ok(figures.confirm < BUDGET_MS, `confirm took ${figures.confirm} ms`);
  assert.equal(await page.locator('#questionGrid .grid-item').count(), QUESTIONS);
  await context.close();
});
