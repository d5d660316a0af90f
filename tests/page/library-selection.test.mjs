import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { entry, quiz, openLibrary, card, cardTitles, confirmDialog, toastTexts } from '../support/library-fixtures.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const titles = ['Anatomia', 'Bioquímica', 'Citologia', 'Direito', 'Economia'];
const library = titles.map((title, i) => entry(`quiz_${i}_x`, title, { daysAfterBase: -i }));
const storedIds = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('studara_library')).map((e) => e.id));

async function selectionState(page) {
  return page.evaluate(() => ({
    button: document.querySelector('#btnToggleSelection .btn-label').textContent,
    toolbarShown: !document.getElementById('libBulkToolbar').classList.contains('hidden'),
    count: document.getElementById('libSelectionCount').textContent,
    deleteLabel: document.getElementById('libDeleteSelectedLabel').textContent,
    deleteDisabled: document.getElementById('libDeleteSelectedBtn').disabled,
    selected: [...document.querySelectorAll('#libraryList .library-card.is-selected .lib-title')].map((t) => t.textContent),
    checked: [...document.querySelectorAll('#libraryList .lib-card-checkbox:checked')].length,
  }));
}

test('selection mode: cards toggle on any click, counts and labels follow, leaving clears the choice', async () => {
  const { page, context } = await openLibrary(harness, { studara_library: library });
  const toggleMode = page.locator('#btnToggleSelection');
  assert.equal((await selectionState(page)).toolbarShown, false);

  await toggleMode.click();
  assert.deepEqual(await selectionState(page), {
    button: 'Cancelar', toolbarShown: true, count: '0 selecionados', deleteLabel: 'Excluir', deleteDisabled: true, selected: [], checked: 0,
  });
  // In selection mode a card has no start button or menu.
  assert.equal(await page.locator('#libraryList .btn-play-main, #libraryList .card-context-menu').count(), 0);

  await card(page, 'Anatomia').locator('.lib-title').click();
  // The check box lets the pointer through to the card, so a click on it toggles once.
  await card(page, 'Citologia').locator('.lib-card-checkbox').click({ force: true });
  let state = await selectionState(page);
  assert.deepEqual([state.count, state.deleteLabel, state.deleteDisabled], ['2 selecionados', 'Excluir (2)', false]);
  assert.deepEqual([state.selected, state.checked], [['Anatomia', 'Citologia'], 2]);

  await card(page, 'Citologia').click();
  state = await selectionState(page);
  assert.deepEqual([state.count, state.deleteLabel, state.selected], ['1 selecionado', 'Excluir (1)', ['Anatomia']]);

  await page.getByRole('button', { name: 'Nenhum', exact: true }).click();
  state = await selectionState(page);
  assert.deepEqual([state.button, state.count, state.deleteDisabled, state.selected], ['Cancelar', '0 selecionados', true, []]);

  await card(page, 'Direito').click();
  await toggleMode.click();
  assert.equal((await selectionState(page)).button, 'Selecionar');
  assert.equal(await page.locator('#libraryList .btn-play-main').count(), 5);
  await toggleMode.click();
  assert.deepEqual((await selectionState(page)).selected, []);
  await context.close();
});

test('"Selecionar Tudo" under a search selects the whole library; the bulk deletion removes it all', async () => {
  const { page, context } = await openLibrary(harness, { studara_library: library });
  await page.locator('#librarySearch').fill('omia');
  assert.deepEqual(await cardTitles(page), ['Anatomia', 'Economia']);

  await page.locator('#btnToggleSelection').click();
  await page.getByRole('button', { name: 'Selecionar Tudo' }).click();
  const state = await selectionState(page);
  assert.deepEqual([state.count, state.deleteLabel, state.selected], ['5 selecionados', 'Excluir (5)', ['Anatomia', 'Economia']]);

  await page.locator('#libDeleteSelectedBtn').click();
  assert.equal(await confirmDialog(page), 'Excluir 5 simulados permanentemente? Esta ação não pode ser desfeita.');
  assert.deepEqual(await toastTexts(page), ['5 simulados excluídos.']);
  assert.deepEqual(await storedIds(page), []);
  assert.equal((await selectionState(page)).button, 'Selecionar');
  assert.equal(await page.locator('#libBulkToolbar').isHidden(), true);
  await context.close();
});

test('deleting one selected entry uses the singular, and cancelling deletes nothing', async () => {
  const { page, context } = await openLibrary(harness, { studara_library: library });
  await page.locator('#btnToggleSelection').click();
  await card(page, 'Bioquímica').click();

  await page.locator('#libDeleteSelectedBtn').click();
  await page.locator('#modalBtnCancel').click();
  assert.equal((await storedIds(page)).length, 5);
  assert.equal((await selectionState(page)).count, '1 selecionado');

  await page.locator('#libDeleteSelectedBtn').click();
  assert.equal(await confirmDialog(page), 'Excluir 1 simulado permanentemente? Esta ação não pode ser desfeita.');
  assert.deepEqual(await toastTexts(page), ['1 simulado excluído.']);
  assert.deepEqual(await cardTitles(page), ['Anatomia', 'Citologia', 'Direito', 'Economia']);
  assert.equal(await page.locator('#libraryList .btn-play-main').count(), 4);
  await context.close();
});

test('a card\'s "Excluir" asks first, then removes the entry, its session and a folder-backed entry\'s file', async () => {
  const filePath = '/srv/simulados/farmaco.json';
  const { page, context } = await openLibrary(harness, {
    studara_library: library.slice(0, 2),
    studara_folders: ['/srv/simulados'],
    studara_session: { [library[0].id]: { libraryId: library[0].id, quizData: library[0].data, mode: 'study' } },
  }, { folders: { '/srv/simulados': [{ path: filePath, data: quiz('Farmacologia') }] } });

  const deleteFrom = async (title) => {
    const target = card(page, title);
    await target.locator('[data-action="toggle-card-menu"]').click();
    await target.locator('[data-action="delete-quiz"]').click();
  };

  await deleteFrom('Anatomia');
  await page.locator('#modalBtnCancel').click();
  assert.equal((await cardTitles(page)).length, 3);

  await deleteFrom('Anatomia');
  assert.equal(await confirmDialog(page), 'Excluir este simulado permanentemente?');
  assert.deepEqual(await toastTexts(page), ['Simulado excluído.']);
  assert.equal(await page.evaluate(() => localStorage.getItem('studara_session')), '{}');

  await deleteFrom('Farmacologia');
  await confirmDialog(page);
  assert.deepEqual(await cardTitles(page), ['Bioquímica']);
  const deletions = await page.evaluate(() => window.__hostCalls.filter((call) => call.name === 'delete_quiz_file'));
  assert.deepEqual(deletions, [{ name: 'delete_quiz_file', args: { path: filePath } }]);
  assert.deepEqual(await storedIds(page), [library[1].id]);
  await context.close();
});
