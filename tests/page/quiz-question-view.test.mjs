import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { quiz, question, entry, openLibrary, startFromCard, answer, next, pick } from '../support/quiz-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

// Statements long enough that a question fills more than a small window.
const long = (i) => ({ ...question(i + 1, `${'Um enunciado longo que ocupa várias linhas da tela. '.repeat(30)}(${i + 1})`) });
const library = [entry('quiz_1_a', quiz('Longo', 3, long))];

const inView = (page, selector) => page.locator(selector).evaluate((element) => {
  const box = element.getBoundingClientRect();
  return box.height > 0 && box.top >= 0 && box.bottom <= window.innerHeight;
});

for (const mode of ['study', 'exam']) {
  test(`at 800×600 in ${mode} mode, another question starts from the top with its bar in view`, async () => {
    const { page, context } = await openLibrary(harness, library, { viewport: { width: 800, height: 600 } });
    await startFromCard(page, 'Longo', { mode });
    const scroller = page.locator('.main-content');
    const scrollToEnd = () => scroller.evaluate((element) => { element.scrollTop = element.scrollHeight; });

    await scrollToEnd();
    await pick(page, 'B');
    assert.ok(await scroller.evaluate((element) => element.scrollTop) > 0, 'choosing keeps the scroll position');
    await answer(page, 'A');
    await scrollToEnd();
    await next(page);
    assert.equal(await scroller.evaluate((element) => element.scrollTop), 0);
    const bar = ['#questionCounterCompact', '[data-action="flag-question"]', mode === 'exam' ? '#timerDisplay' : '.score-display'];
    for (const selector of bar) assert.equal(await inView(page, selector), true, selector);

    await scrollToEnd();
    await page.locator('[data-action="open-question-grid"]').evaluate((button) => button.click());
    await page.locator('#questionGrid [data-index="0"]').click();
    assert.equal(await scroller.evaluate((element) => element.scrollTop), 0);
    await context.close();
  });
}

test('in exam mode the grid names answered, flagged and current questions only; study mode tells right from wrong', async () => {
  const names = async (page) => page.locator('#questionGrid .grid-item').evaluateAll((cells) => cells.map((c) => c.getAttribute('aria-label')));
  const results = {};
  for (const mode of ['exam', 'study']) {
    const { page, context } = await openLibrary(harness, [entry('quiz_1_a', quiz('Curto', 4))]);
    await startFromCard(page, 'Curto', { mode });
    await answer(page, 'A');
    await next(page);
    await answer(page, 'B');
    await next(page);
    await page.locator('[data-action="flag-question"]').click();
    results[mode] = await names(page);
    await context.close();
  }
  assert.deepEqual(results.exam, ['Questão 1, respondida', 'Questão 2, respondida', 'Questão 3 (marcada), atual', 'Questão 4, não visitada']);
  assert.deepEqual(results.study, ['Questão 1, correta', 'Questão 2, incorreta', 'Questão 3 (marcada), atual', 'Questão 4, não visitada']);
});

test('at 800×600 the information bar keeps its pieces apart and inside it, with a long title too', async () => {
  const title = 'Direito Constitucional e Administrativo para Concursos';
  for (const mode of ['study', 'exam']) {
    const { page, context } = await openLibrary(harness, [entry('quiz_b', quiz(title, 2))], { viewport: { width: 800, height: 600 } });
    await startFromCard(page, title, { mode });
    const layout = await page.locator('#quizInfoBar').evaluate((bar) => {
      const pieces = ['#quizBadgeTitle', '#modeIndicator', '#timerDisplay', '.score-mini.correct', '.score-mini.incorrect', '.toggle-visibility-btn']
        .map((selector) => bar.querySelector(selector))
        .filter((element) => element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden')
        .map((element) => element.getBoundingClientRect());
      const box = bar.getBoundingClientRect();
      return {
        inside: pieces.every((piece) => piece.left >= box.left && piece.right <= box.right),
        gaps: pieces.slice(1).map((piece, i) => Math.round(piece.left - pieces[i].right)),
      };
    });
    assert.equal(layout.inside, true, mode);
    assert.ok(layout.gaps.every((gap) => gap >= 8), `${mode}: gaps ${layout.gaps}`);
    await context.close();
  }
});
