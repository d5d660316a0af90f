import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { entry, openLibrary, cardTitles } from '../support/library-fixtures.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const SUBJECTS = ['Direito Penal', 'Direito Civil', 'Anatomia', 'Farmacologia', 'Matemática', 'História'];
const ENTRIES = 2000;
const library = Array.from({ length: ENTRIES }, (_, i) => entry(`quiz_${i}_perf`, `${SUBJECTS[i % SUBJECTS.length]} ${i}`, {
  daysAfterBase: -i,
  quizOptions: { descricao: `Simulado número ${i}`, tags: ['perf', `lote${i % 10}`], questions: 1 },
  metaOverrides: {
    timesPlayed: 3,
    lastPlayed: Date.UTC(2024, 5, 1),
    averageScore: i % 101,
    history: [{ playedAt: 1, score: 80, correct: 4, total: 5 }, { playedAt: 0, score: 40, correct: 2, total: 5 }],
  },
}));

// Generous bounds: they catch a draw that grows out of proportion, not a slow machine.
const MAX_DRAW_MS = 4000;
const MAX_KEYSTROKE_MS = 3000;
// About the pace of a quick typist.
const KEY_INTERVAL_MS = 120;

test(`drawing and searching a library of ${ENTRIES} entries`, async (t) => {
  const { page, context } = await openLibrary(harness, { studara_library: library }, { timeout: 120000 });
  assert.equal((await cardTitles(page)).length, ENTRIES);

  // A full draw, layout included, as "Biblioteca" or a sort change runs it.
  const drawTimes = await page.evaluate(() => {
    const times = [];
    for (let i = 0; i < 3; i++) {
      const start = performance.now();
      LibraryManager.render();
      void document.getElementById('libraryList').offsetHeight;
      times.push(performance.now() - start);
    }
    return times;
  });

  // Each keystroke's time from its input event to the first frame drawn after it.
  await page.evaluate(() => {
    window.__keystrokes = [];
    document.getElementById('librarySearch').addEventListener('input', () => {
      const start = performance.now();
      requestAnimationFrame(() => setTimeout(() => window.__keystrokes.push(performance.now() - start), 0));
    }, true);
  });
  await page.locator('#librarySearch').click();
  const query = 'direito penal 1';
  await page.keyboard.type(query, { delay: KEY_INTERVAL_MS });
  await page.waitForFunction((n) => window.__keystrokes.length === n, query.length, { timeout: 120000 });
  const keystrokes = await page.evaluate(() => window.__keystrokes);
  const expected = library.filter((e) => e.data.nomeSimulado.toLowerCase().includes(query)).length;
  assert.equal((await cardTitles(page)).length, expected);

  const round = (list) => list.map((ms) => Math.round(ms));
  t.diagnostic(`full draw of ${ENTRIES} cards (ms): ${round(drawTimes).join(', ')}`);
  t.diagnostic(`keystrokes typing "${query}" every ${KEY_INTERVAL_MS} ms (ms, input to drawn frame): ${round(keystrokes).join(', ')}`);
  assert.ok(Math.max(...drawTimes) < MAX_DRAW_MS, `a draw took ${Math.round(Math.max(...drawTimes))} ms`);
  assert.ok(Math.max(...keystrokes) < MAX_KEYSTROKE_MS, `a keystroke took ${Math.round(Math.max(...keystrokes))} ms`);
  await context.close();
});
