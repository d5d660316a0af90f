// Taking a quiz from the keyboard alone: the keys a question costs, and where the focus goes.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { question, quiz, entry, openLibrary, startFromCard } from '../support/quiz-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

// A single-answer question (C) and a three-answer one (A, C, D), then a last question.
const data = quiz('Teclado', 3, (i) => question(i + 1, `Enunciado da questão ${i + 1}`, [['c'], ['a', 'c', 'd'], ['b']][i]));
const library = [entry('quiz_k', data)];

const focusState = (page) => page.evaluate(() => {
  const active = document.activeElement;
  const alternative = active.closest('#questionContainer .alternative');
  const inputs = Array.from(document.querySelectorAll('#questionContainer .alternative input'));
  return {
    id: active.id,
    header: active.classList.contains('question-text'),
    position: alternative ? inputs.indexOf(active) : null,
    type: alternative ? active.type : null,
    checked: inputs.map((input) => input.checked),
    question: QuizEngine.getState().currentQuestion,
    review: !document.getElementById('reviewScreen').classList.contains('hidden'),
  };
});

// Answers the question on screen as a keyboard user does, with real key presses: Tab onwards
// to the alternatives, the arrows within a group of radio buttons, Space to choose, then Enter
// on "Confirmar" and on the button that follows it. Returns the keys pressed until the next
// question (or the final review) is shown.
async function answerByKeyboard(page, wanted) {
  const start = (await focusState(page)).question;
  let keys = 0;
  for (;;) {
    const focus = await focusState(page);
    if (focus.question !== start || focus.review) return keys;
    assert.ok(keys < 40, 'the question is answered in fewer than 40 keys');
    const missing = wanted.filter((position) => !focus.checked[position]);
    let key = 'Tab';
    if (focus.position !== null && missing.length) {
      if (missing.includes(focus.position)) key = 'Space';
      else if (focus.type === 'radio') key = missing[0] > focus.position ? 'ArrowDown' : 'ArrowUp';
    } else if (['confirmBtn', 'nextBtn', 'finishBtn'].includes(focus.id)) {
      key = 'Enter';
    }
    await page.keyboard.press(key);
    keys += 1;
  }
}

test('each question costs a few keys from the keyboard, in study and in exam mode', async (t) => {
  const counts = {};
  for (const mode of ['study', 'exam']) {
    const { page, context } = await openLibrary(harness, library, { viewport: { width: 800, height: 600 } });
    await startFromCard(page, 'Teclado', { mode });
    assert.equal((await focusState(page)).header, true, 'the first question starts at its header');
    counts[mode] = {
      single: await answerByKeyboard(page, [2]),
      three: await answerByKeyboard(page, [0, 2, 3]),
    };
    assert.equal((await focusState(page)).header, true, 'another question starts at its header');
    await context.close();
  }
  t.diagnostic(`keys per question: ${JSON.stringify(counts)}`);
  // Single: Tab, two arrows, Tab to "Confirmar", Enter, Enter on "Próxima".
  // Three: Tab and Space on A, Tab to B, Tab and Space on C and on D, Tab, Enter, Enter.
  assert.deepEqual(counts, { study: { single: 6, three: 10 }, exam: { single: 6, three: 10 } });
});

test('a choice, a flag and a confirmation keep the place; the control used keeps the focus', async () => {
  const long = (i) => question(i + 1, `${'Um enunciado longo que ocupa várias linhas da tela. '.repeat(30)}(${i + 1})`, ['b']);
  const { page, context } = await openLibrary(harness, [entry('quiz_l', quiz('Longo', 2, long))], { viewport: { width: 800, height: 600 } });
  await startFromCard(page, 'Longo');
  const scroller = page.locator('.main-content');
  const scrollTop = () => scroller.evaluate((element) => element.scrollTop);
  const alternative = page.locator('#questionContainer .alternative').nth(3);
  await alternative.scrollIntoViewIfNeeded();
  const place = await scrollTop();
  assert.ok(place > 0);

  await alternative.click();
  assert.equal(await scrollTop(), place, 'choosing keeps the scroll position');
  assert.equal((await focusState(page)).position, 3, 'the same alternative keeps the focus');
  await page.keyboard.press('ArrowUp');
  assert.deepEqual(await focusState(page).then(({ position, checked }) => ({ position, checked })),
    { position: 2, checked: [false, false, true, false] }, 'the arrows go on from there');

  await page.locator('[data-action="flag-question"]').focus();
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.action), 'flag-question');

  // The keyboard order follows what is seen: "Confirmar" is drawn above "Pular".
  await page.locator('#questionContainer .alternative input').nth(2).focus();
  const place2 = await scrollTop();
  await page.keyboard.press('Tab');
  assert.equal((await focusState(page)).id, 'confirmBtn');
  await page.keyboard.press('Enter');
  assert.equal((await focusState(page)).id, 'nextBtn', '"Próxima" takes the place of "Confirmar"');
  assert.ok(await scrollTop() >= place2, 'the view does not jump back up');
  assert.equal(await page.locator('#nextBtn').evaluate((button) => {
    const box = button.getBoundingClientRect();
    return box.top >= 0 && box.bottom <= window.innerHeight;
  }), true, 'the focused button is in view');

  await page.keyboard.press('Enter');
  assert.equal((await focusState(page)).header, true);
  assert.equal(await scrollTop(), 0);
  await page.locator('#questionContainer .alternative').nth(1).click();
  await page.locator('#confirmBtn').click();
  assert.equal((await focusState(page)).id, 'finishBtn', 'on the last question "Finalizar" takes its place');

  // A jump through the grid shows another question, announced from its header as well.
  await page.locator('[data-action="open-question-grid"]').focus();
  await page.keyboard.press('Enter');
  await page.locator('#questionGrid [data-index="0"]').focus();
  await page.keyboard.press('Enter');
  assert.deepEqual(await focusState(page).then(({ header, question }) => ({ header, question })), { header: true, question: 0 });
  await context.close();
});
