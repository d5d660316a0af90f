// The exam countdown under the browser's clock control: two minutes per question, shown as MM:SS.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness, pauseClock } from '../support/browser.mjs';
import { quiz, entry, openLibrary, card, chooseOptionsAndStart, answer, next } from '../support/quiz-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const library = [entry('quiz_3', quiz('Três', 3)), entry('quiz_50', quiz('Cinquenta', 50))];

// Opens the library with a paused fake clock, which moves only when the test says so;
// the quiz screen appears 300 ms after the start.
async function openWithClock() {
  const opened = await openLibrary(harness, library);
  await pauseClock(opened.page);
  return opened;
}

async function start(page, title, mode) {
  await card(page, title).locator('[data-action="load-quiz"]').click();
  const started = chooseOptionsAndStart(page, { mode });
  await page.locator('#quizOptionsModal').waitFor({ state: 'hidden' });
  await page.clock.runFor(300);
  await started;
}

const timer = (page) => page.locator('#timerDisplay');

test('an exam counts down from two minutes per question, warns in the last minute and ends in the final review', async () => {
  const { page, context, errors } = await openWithClock();
  await start(page, 'Três', 'exam');
  assert.equal(await timer(page).textContent(), '06:00');
  assert.ok(await timer(page).isVisible());
  await page.clock.runFor(1000);
  assert.equal(await timer(page).textContent(), '05:59');
  await answer(page, 'A');

  await page.clock.runFor(298_000);
  assert.equal(await timer(page).textContent(), '01:01');
  assert.doesNotMatch(await timer(page).getAttribute('class'), /timer-warning/);
  await page.clock.runFor(1000);
  assert.equal(await timer(page).textContent(), '01:00');
  assert.match(await timer(page).getAttribute('class'), /timer-warning/);

  await page.clock.runFor(60_000);
  assert.ok(await timer(page).isHidden(), 'the time is hidden at zero');
  await page.getByText('Tempo esgotado! Finalizando simulado...').waitFor();
  assert.ok(await page.locator('#quizScreen').isVisible(), 'the review waits one second');
  await page.clock.runFor(1000);
  assert.ok(await page.locator('#reviewScreen').isVisible());

  // Nothing is locked: the user may go back and confirm more before finalizing.
  await page.locator('[data-action="back-to-quiz"]').click();
  await next(page);
  await answer(page, 'B');
  assert.equal(await page.locator('#incorrectCount').textContent(), '1');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a running exam goes on when left, replacing it stops it, and a later study attempt shows no time', async () => {
  const { page, context } = await openWithClock();
  await start(page, 'Cinquenta', 'exam');
  assert.equal(await timer(page).textContent(), '100:00');
  await page.locator('.sidebar [data-action="show-library"]').click();
  await page.clock.runFor(5000);
  await page.locator('#resumeQuizNavItem').click();
  assert.ok(await page.locator('#quizScreen').isHidden(), 'an exam has no stored session to resume');
  assert.equal(await page.evaluate(() => QuizEngine.getState().timerRemaining), 5995);

  await start(page, 'Três', 'exam');
  assert.equal(await timer(page).textContent(), '06:00');
  await page.clock.runFor(3000);
  assert.equal(await timer(page).textContent(), '05:57', 'one countdown, not two');

  await page.locator('.sidebar [data-action="show-library"]').click();
  await start(page, 'Três', 'study');
  assert.ok(await timer(page).isHidden());
  await page.clock.runFor(400_000);
  assert.ok(await timer(page).isHidden());
  assert.ok(await page.locator('#quizScreen').isVisible(), 'the replaced exam never expires');
  await context.close();
});

test('an exam expiring while the user is elsewhere brings the final review; finalizing early stops the countdown', async () => {
  const { page, context } = await openWithClock();
  await start(page, 'Três', 'exam');
  await page.locator('.sidebar [data-action="show-library"]').click();
  await page.clock.runFor(361_000);
  assert.ok(await page.locator('#reviewScreen').isVisible());

  await page.locator('[data-action="finalize-process"]').click();
  await page.locator('[data-action="reset-quiz"]').click();
  assert.equal(await timer(page).textContent(), '06:00', 'a retried exam gets its full time at once');
  await page.clock.runFor(2000);
  assert.equal(await timer(page).textContent(), '05:58');
  await answer(page, 'A');
  await next(page);
  await next(page);
  await answer(page, 'A');
  await page.locator('#finishBtn').click();
  await page.locator('[data-action="finalize-process"]').click();
  await page.clock.runFor(400_000);
  assert.ok(await page.locator('#resultScreen').isVisible());
  assert.equal(await page.getByText('Tempo esgotado! Finalizando simulado...').count(), 0);
  assert.equal(await page.locator('#resultScore').textContent(), '2/3');
  await context.close();
});
