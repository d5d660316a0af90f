// The question grid follows every action by redrawing only the cells whose state changed,
// and ends up exactly as a grid drawn anew from the same attempt.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { quiz, entry, openLibrary, startFromCard, pick, confirm, next } from '../support/quiz-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

// Records the grid cells written to from now on; "grid" when cells were added or removed.
function watchGrid(page) {
  return page.evaluate(() => {
    window.gridWrites = [];
    window.gridWatch = new MutationObserver((records) => records.forEach((record) => {
      window.gridWrites.push(record.type === 'childList' ? 'grid' : Number(record.target.dataset.index));
    }));
    window.gridWatch.observe(document.getElementById('questionGrid'), { subtree: true, childList: true, attributes: true });
  });
}

async function writtenCells(page) {
  return page.evaluate(() => {
    window.gridWatch.takeRecords().forEach((record) => {
      window.gridWrites.push(record.type === 'childList' ? 'grid' : Number(record.target.dataset.index));
    });
    const cells = [...new Set(window.gridWrites)].sort((a, b) => a - b);
    window.gridWrites = [];
    return cells;
  });
}

async function jumpTo(page, number) {
  await page.locator('[data-action="open-question-grid"]').click();
  await page.locator('#questionGrid .grid-item', { hasText: new RegExp(`^${number}$`) }).click();
  await page.locator('#questionGridModal').waitFor({ state: 'hidden' });
}

const flag = (page) => page.locator('[data-action="flag-question"]').click();

for (const mode of ['study', 'exam']) {
  test(`in ${mode} mode each action redraws only the cells it changes, and the grid matches a fresh one`, async () => {
    const { page, context, errors } = await openLibrary(harness, [entry('quiz_g', quiz('Grade', 6))]);
    await startFromCard(page, 'Grade', { mode });
    await watchGrid(page);

    // Each step: what the user does, the cells it redraws, the glyph the flag button then shows.
    const steps = [
      ['a choice', () => pick(page, 'A'), [], 'flag'],
      ['a right answer confirmed', () => confirm(page), [0], 'flag'],
      ['the next question', () => next(page), [0, 1], 'flag'],
      ['a flag', () => flag(page), [1], 'flagFilled'],
      ['a skip', () => next(page), [1, 2], 'flag'],
      ['a jump through the grid', () => jumpTo(page, 5), [2, 4], 'flag'],
      ['another flag', () => flag(page), [4], 'flagFilled'],
      ['that flag taken off', () => flag(page), [4], 'flag'],
      ['a wrong answer confirmed', async () => { await pick(page, 'B'); await confirm(page); }, [4], 'flag'],
      ['a jump back', () => jumpTo(page, 1), [0, 4], 'flag'],
    ];
    const flagGlyph = () => page.locator('[data-action="flag-question"] [data-icon]')
      .evaluate((holder) => (holder.querySelector('svg') ? holder.dataset.icon : 'none'));
    for (const [what, action, cells, glyph] of steps) {
      await action();
      assert.deepEqual(await writtenCells(page), cells, what);
      assert.equal(await flagGlyph(), glyph, what);
    }

    const { shown, fresh } = await page.evaluate(() => {
      const grid = document.getElementById('questionGrid');
      const before = grid.innerHTML;
      grid.replaceChildren();
      QuizRenderer.renderGrid();
      return { shown: before, fresh: grid.innerHTML };
    });
    assert.equal(shown, fresh);
    assert.match(fresh, /Questão 2 \(marcada\), pulada/);
    assert.match(fresh, mode === 'study' ? /answered-incorrect[^>]*Questão 5, incorreta/ : /visited[^>]*Questão 5, respondida/);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test('a new attempt draws its own grid in full', async () => {
  const { page, context } = await openLibrary(harness, [entry('quiz_a', quiz('Longo', 5)), entry('quiz_b', quiz('Curto', 3))]);
  await startFromCard(page, 'Longo');
  await pick(page, 'A');
  await confirm(page);
  await flag(page);
  await page.locator('.sidebar [data-action="show-library"]').click();
  await startFromCard(page, 'Curto', { mode: 'exam' });
  const labels = await page.locator('#questionGrid .grid-item').evaluateAll((cells) => cells.map((c) => c.getAttribute('aria-label')));
  assert.deepEqual(labels, ['Questão 1, atual', 'Questão 2, não visitada', 'Questão 3, não visitada']);
  assert.equal(await page.locator('#questionGrid [style]').count(), 0);
  await context.close();
});
