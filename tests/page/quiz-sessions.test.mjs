// Study sessions: saved at every confirmed answer, resumed from the card, the prompt or the sidebar.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import {
  quiz, entry, openLibrary, card, startFromCard, pick, answer, next, storedSessions,
} from '../support/quiz-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const gridLabels = async (page) => {
  await page.locator('[data-action="open-question-grid"]').click();
  const labels = await page.locator('#questionGrid .grid-item').evaluateAll((items) => items.map((i) => i.getAttribute('aria-label')));
  await page.locator('#questionGridModal [data-action="close-modal"]').click();
  return labels;
};

// Clicks an element carrying the action, as a library card's "INICIAR" would.
const clickAction = (page, action, id) => page.evaluate(([a, i]) => {
  const button = document.createElement('button');
  button.dataset.action = a;
  button.dataset.id = i;
  document.body.append(button);
  button.click();
  button.remove();
}, [action, id]);

test('a study attempt survives a reload with its answers, flags and position as of its last confirmation', async () => {
  const { page, context, errors } = await openLibrary(harness, [entry('quiz_r', quiz('Retomável', 4))]);
  await startFromCard(page, 'Retomável');
  await answer(page, 'A');
  await next(page);
  await page.locator('[data-action="flag-question"]').click();
  await answer(page, 'B');
  await next(page);
  await pick(page, 'C');

  const session = (await storedSessions(page)).quiz_r;
  assert.deepEqual(Object.keys(session), [
    'quizData', 'libraryId', 'mode', 'currentQuestion', 'userAnswers', 'questionAnswered', 'visitedQuestions',
    'correctCount', 'incorrectCount', 'flagged', 'timerSeconds', 'timerRemaining', 'savedAt',
  ]);
  assert.deepEqual(
    [session.mode, session.currentQuestion, session.userAnswers, session.flagged, session.timerSeconds],
    ['study', 1, ['a', 'b', null, null], [1], 0],
  );

  await page.reload();
  await card(page, 'Retomável').locator('[data-action="resume-quiz"]').click();
  await page.locator('#quizScreen').waitFor({ state: 'visible' });
  assert.equal(await page.locator('#questionCounterCompact').textContent(), 'Questão 2 de 4');
  assert.equal(await page.locator('#correctCount').textContent(), '1');
  assert.equal(await page.locator('#incorrectCount').textContent(), '1');
  assert.match(await page.locator('[data-action="flag-question"]').getAttribute('class'), /active/);
  assert.match(await page.locator('#questionContainer .alternative').nth(1).getAttribute('class'), /incorrect/);
  assert.deepEqual(await gridLabels(page), [
    'Questão 1, correta', 'Questão 2 (marcada), atual', 'Questão 3, não visitada', 'Questão 4, não visitada',
  ]);
  await next(page);
  assert.equal(await page.locator('#questionContainer input:checked').count(), 0, 'the unconfirmed choice was not saved');
  assert.deepEqual(errors, []);
  await context.close();
});

test('starting an entry with a stored session asks whether to resume or start anew', async () => {
  const { page, context } = await openLibrary(harness, [entry('quiz_p', quiz('Com sessão', 3))]);
  await startFromCard(page, 'Com sessão');
  await answer(page, 'A');
  await page.evaluate(() => {
    const sessions = JSON.parse(localStorage.getItem('studara_session'));
    sessions.quiz_p.savedAt = Date.now() - 150_000;
    localStorage.setItem('studara_session', JSON.stringify(sessions));
  });
  await page.reload();
  await card(page, 'Com sessão').waitFor();

  await clickAction(page, 'load-quiz', 'quiz_p');
  const dialog = page.locator('#customModal');
  assert.equal(await dialog.locator('#modalTitle').textContent(), 'RETOMAR PROGRESSO');
  assert.equal(await dialog.locator('#modalMessage').textContent(),
    'Existe uma sessão de Estudo em andamento para "Com sessão" (3 min atrás). Como deseja prosseguir?');
  await dialog.getByRole('button', { name: 'RETOMAR' }).click();
  await page.locator('#quizScreen').waitFor({ state: 'visible' });
  assert.equal(await page.locator('#correctCount').textContent(), '1');
  assert.equal(await page.evaluate(() => document.activeElement.className), 'question-text', 'the question takes the focus');

  await page.locator('.sidebar [data-action="show-library"]').click();
  const mainButton = card(page, 'Com sessão').locator('.btn-play-main');
  assert.equal((await mainButton.textContent()).trim(), 'RETOMAR');
  await clickAction(page, 'load-quiz', 'quiz_p');
  await dialog.getByRole('button', { name: 'NOVA TENTATIVA' }).click();
  await page.locator('#quizOptionsModal').waitFor({ state: 'visible' });
  assert.deepEqual(await storedSessions(page), {}, 'the session is gone before the options dialog');
  assert.ok(await page.locator('#quizOptionsModal').evaluate((el) => el.contains(document.activeElement)));
  await page.locator('#quizOptionsModal [data-action="close-modal"]').click();
  assert.deepEqual(await storedSessions(page), {});
  assert.equal((await mainButton.textContent()).trim(), 'INICIAR', 'the card no longer offers to resume');
  assert.equal(await mainButton.getAttribute('data-action'), 'load-quiz');
  await context.close();
});

test('the sidebar resumes the stored snapshot and disappears once the attempt is finalized', async () => {
  const { page, context } = await openLibrary(harness, [entry('quiz_b', quiz('Lateral', 3))]);
  const resumeItem = page.locator('#resumeQuizNavItem');
  await startFromCard(page, 'Lateral');
  assert.ok(await resumeItem.isHidden());
  await answer(page, 'A');
  await next(page);
  await next(page);
  await pick(page, 'D');
  await page.locator('.sidebar [data-action="show-library"]').click();
  assert.ok(await resumeItem.isVisible());

  await resumeItem.click();
  await page.locator('#quizScreen').waitFor({ state: 'visible' });
  assert.ok(await resumeItem.isHidden());
  assert.equal(await page.locator('#questionCounterCompact').textContent(), 'Questão 1 de 3', 'back at the last confirmed question');
  await next(page);
  await next(page);
  assert.equal(await page.locator('#questionContainer input:checked').count(), 0);

  await answer(page, 'A');
  await page.locator('#finishBtn').click();
  assert.ok(await resumeItem.isVisible(), 'the final review is not the quiz screen');
  await page.locator('[data-action="finalize-process"]').click();
  assert.ok(await resumeItem.isHidden());
  await page.locator('.sidebar [data-action="show-library"]').click();
  assert.ok(await resumeItem.isHidden());
  assert.deepEqual(await storedSessions(page), {}, 'finalizing drops the session');
  await context.close();
});

test('exam attempts write no session', async () => {
  const { page, context } = await openLibrary(harness, [entry('quiz_n', quiz('Sem sessão', 2))]);
  await startFromCard(page, 'Sem sessão', { mode: 'exam' });
  await answer(page, 'A');
  assert.deepEqual(await storedSessions(page), {});
  await context.close();
});
