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

// Times are judged against the same machine's time to build 15,000 plain elements, so that a slow
// or busy machine does not fail the test while a draw that grows out of proportion still does.
const MAX_DRAW_FACTOR = 40;
const MAX_KEYSTROKE_FACTOR = 40;
// About the pace of a quick typist.
const KEY_INTERVAL_MS = 120;

function median(list) {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

test(`drawing and searching a library of ${ENTRIES} entries`, async (t) => {
  const { page, context } = await openLibrary(harness, { studara_library: library }, { timeout: 120000 });
  // The grid draws the newest cards first, a slice at a time.
  const firstDrawn = await cardTitles(page);
  assert.ok(firstDrawn.length > 0 && firstDrawn.length < ENTRIES);
  assert.deepEqual(firstDrawn, library.slice(0, firstDrawn.length).map((e) => e.data.nomeSimulado));

  const baselines = await page.evaluate(() => Array.from({ length: 5 }, () => {
    const start = performance.now();
    const elements = document.createDocumentFragment();
    for (let i = 0; i < 15000; i++) {
      const element = document.createElement('div');
      element.className = 'x';
      element.append('t');
      elements.append(element);
    }
    return performance.now() - start;
  }));
  const baseline = median(baselines);

  // A full draw of new cards, layout included, as after a change of the library.
  const drawTimes = await page.evaluate(() => {
    const times = [];
    for (let i = 0; i < 3; i++) {
      StorageManager.saveLibrary(StorageManager.getLibrary());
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
  const expected = library.map((e) => e.data.nomeSimulado).filter((title) => title.toLowerCase().includes(query));
  const found = await cardTitles(page);
  assert.ok(found.length > 0);
  assert.deepEqual(found, expected.slice(0, found.length));

  const round = (list) => list.map((ms) => Math.round(ms));
  t.diagnostic(`baseline, 15,000 plain elements (ms): ${Math.round(baseline)}`);
  t.diagnostic(`draw of new cards, the first of ${ENTRIES} (ms): ${round(drawTimes).join(', ')}`);
  t.diagnostic(`keystrokes typing "${query}" every ${KEY_INTERVAL_MS} ms (ms, input to drawn frame): ${round(keystrokes).join(', ')}`);
  const drawFactor = median(drawTimes) / baseline;
  // The median keystroke: on a busy machine one keystroke can wait for the processor whatever the
  // page does, while a search that grows out of proportion slows every one of them.
  const keystrokeFactor = median(keystrokes) / baseline;
  t.diagnostic(`draw ${drawFactor.toFixed(1)}x, median keystroke ${keystrokeFactor.toFixed(1)}x the baseline`);
  assert.ok(drawFactor < MAX_DRAW_FACTOR, `a draw took ${drawFactor.toFixed(1)} times the baseline`);
  assert.ok(keystrokeFactor < MAX_KEYSTROKE_FACTOR, `keystrokes took ${keystrokeFactor.toFixed(1)} times the baseline`);
  await context.close();
});
