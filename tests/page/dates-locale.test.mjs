import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { quiz, entry, openLibrary, card, startFromCard, answer } from '../support/quiz-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

// Noon UTC, so that no time zone moves the day.
const MARCH_10 = Date.UTC(2024, 2, 10, 12);
const APRIL_2 = Date.UTC(2024, 3, 2, 12);
const played = [{ playedAt: APRIL_2, score: 100, correct: 1, total: 1 }, { playedAt: MARCH_10, score: 0, correct: 0, total: 1 }];
const library = [entry('quiz_1_a', quiz('Datas', 1), { addedAt: MARCH_10, lastPlayed: APRIL_2, timesPlayed: 2, history: played })];

test('cards and result tiles show Brazilian dates under an American system language', async () => {
  const { page, context } = await openLibrary(harness, library, { locale: 'en-US' });
  assert.equal(await page.evaluate(() => navigator.language), 'en-US');
  assert.equal(await card(page, 'Datas').locator('.lib-date').textContent(), '10/03/2024');
  assert.match(await card(page, 'Datas').locator('[data-tooltip="Última vez"]').textContent(), /^02\/04\/2024$/);

  await startFromCard(page, 'Datas', { mode: 'study' });
  await answer(page, 'A');
  await page.locator('#finishBtn').click();
  await page.locator('[data-action="finalize-process"]').click();
  const tiles = await page.locator('#reviewContainer .history-tile span.text-muted').allTextContents();
  assert.deepEqual(tiles.slice(1), ['02/04/2024', '10/03/2024']);
  assert.match(tiles[0], /^\d{2}\/\d{2}\/\d{4}$/);
  await context.close();
});
