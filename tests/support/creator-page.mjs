// The creator's page tests: the page opened on a seeded store under a paused clock, and the steps
// of writing a quiz as a user does.
import { seedPage } from './library-fixtures.mjs';
import { pauseClock } from './browser.mjs';

// Opens the page (a stand-in host when `folders` is given) and waits until start-up has drawn the library.
// The clock is paused: the 100 ms dialog delays and the 30 s autosave pass only with page.clock.runFor.
export async function openPage(harness, storage = {}, { folders, viewport } = {}) {
  const opened = await harness.open('/index.html', { init: seedPage, initArg: { storage, folders }, viewport });
  await opened.page.locator('#libraryList > *').first().waitFor();
  await pauseClock(opened.page);
  await opened.page.evaluate(() => { CONFIG.TIMINGS.TOAST_DURATION = 10 * 60 * 1000; });
  return opened;
}

export async function openCreator(harness, storage, options) {
  const opened = await openPage(harness, storage, options);
  await opened.page.click('.nav-item[data-action="show-creator"]');
  return opened;
}

// Types the general data and confirms it; the first question's dialog opens 100 ms later.
export async function fillMeta(page, { title, desc = '', tags = '', timer = '' }) {
  await page.fill('#builderTitle', title);
  if (desc) await page.fill('#builderDesc', desc);
  if (tags) await page.fill('#builderTags', tags);
  if (timer) await page.fill('#builderTimer', timer);
  await page.click('#btnConfirmMeta');
  await page.clock.runFor(100);
}

// Fills the open question dialog: a statement, the alternatives' texts and the indices of the right ones.
export async function fillQuestion(page, { statement, alternatives = ['Sim', 'Não'], correct = [0], tipo = 'unica' }) {
  const dialog = page.locator('#questionEditModal');
  await dialog.waitFor({ state: 'visible' });
  await page.fill('#editEnunciado', statement);
  await page.selectOption('#editTipo', tipo);
  const rows = dialog.locator('.edit-alternative-row');
  while (await rows.count() < alternatives.length) await dialog.locator('[data-action="edit-add-alternative"]').click();
  for (let i = 0; i < alternatives.length; i++) {
    await rows.nth(i).locator('.alt-text').fill(alternatives[i]);
    await rows.nth(i).locator('.alt-check').setChecked(correct.includes(i));
  }
}

export async function saveQuestion(page) {
  await page.click('#editSaveBtn');
  await page.locator('#questionEditModal').waitFor({ state: 'hidden' });
}

// "Nova Questao" (or the first question after "Confirmar Dados"), filled and saved.
export async function addQuestion(page, question) {
  await page.click('#btnAddQuestion');
  await page.clock.runFor(100);
  await fillQuestion(page, question);
  await saveQuestion(page);
}

// A titled quiz of the given questions, written through the editor.
export async function writeQuiz(page, meta, questions) {
  await fillMeta(page, meta);
  await fillQuestion(page, questions[0]);
  await saveQuestion(page);
  for (const question of questions.slice(1)) await addQuestion(page, question);
}

export function cardTexts(page) {
  return page.locator('#builderQuestionsList > .builder-card').evaluateAll((cards) => cards.map((card) => [
    card.querySelector('.q-number').textContent,
    card.querySelector('.q-snippet').textContent,
  ]));
}

export function buttonStates(page) {
  return page.evaluate(() => Object.fromEntries(['btnAddQuestion', 'btnExport', 'btnPreview', 'btnStartQuiz']
    .map((id) => [id, !document.getElementById(id).disabled])));
}
