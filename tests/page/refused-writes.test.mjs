import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { entry, openLibrary, card, confirmDialog, toastTexts } from '../support/library-fixtures.mjs';
import { fillStorage } from '../support/store-page.mjs';
import { startFromCard, answer, next } from '../support/quiz-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const FULL = 'o armazenamento local está cheio.';
const library = [entry('quiz_1_a', 'Anatomia'), entry('quiz_2_b', 'Bioquímica')];
const collections = [{ id: 'col_1', name: 'Semana 1', items: [] }];
const stored = (page, key) => page.evaluate((name) => localStorage.getItem(name), key);

// Every later write is refused, even one that would make the store smaller.
const refuseWrites = (page) => page.evaluate(() => {
  Storage.prototype.setItem = () => { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
});

test('with the storage full, a new collection is not announced as created and its name stays in the dialog', async () => {
  const { page, context } = await openLibrary(harness, { studara_library: library });
  await page.evaluate(fillStorage);
  await page.getByRole('button', { name: '+ Nova Pasta' }).click();
  await page.locator('#newCollectionName').fill('Semana 3');
  await page.locator('#btnConfirmCreateCollection').click();

  assert.deepEqual(await toastTexts(page), [`error: A pasta "Semana 3" não foi criada: ${FULL}`]);
  assert.equal(await page.locator('#createCollectionModal').isVisible(), true);
  assert.equal(await page.locator('#newCollectionName').inputValue(), 'Semana 3');
  assert.equal(await stored(page, 'studara_collections'), null);
  assert.deepEqual(await page.locator('#libCollectionsWrapper .collection-pill').allTextContents(), ['Todos', '+ Nova Pasta']);
  await context.close();
});

test('an attempt whose result cannot be stored says so on the result screen; a refused session save warns', async () => {
  const { page, context } = await openLibrary(harness, { studara_library: library });
  await startFromCard(page, 'Anatomia', { mode: 'study' });
  await page.evaluate(fillStorage);
  await answer(page, 'B');
  assert.deepEqual(await toastTexts(page), [`warning: O progresso desta sessão não foi salvo: ${FULL}`]);
  await next(page);
  await answer(page, 'A');
  await page.locator('#finishBtn').click();
  await page.locator('[data-action="finalize-process"]').click();
  await page.locator('#resultScreen').waitFor();

  assert.equal((await toastTexts(page)).at(-1), `error: O resultado desta tentativa não foi salvo: ${FULL}`);
  assert.equal(JSON.parse(await stored(page, 'studara_library'))[0].meta.timesPlayed, 0);
  await context.close();
});

test('refused writes of collection changes and deletions are told, not reported as done', async () => {
  const { page, context } = await openLibrary(harness, { studara_library: library, studara_collections: collections });
  await refuseWrites(page);

  await page.locator('[data-action="delete-collection"]').click();
  await confirmDialog(page);
  await card(page, 'Anatomia').locator('[data-action="toggle-card-menu"]').click();
  await card(page, 'Anatomia').locator('[data-action="delete-quiz"]').click();
  await confirmDialog(page);
  await page.locator('#btnToggleSelection').click();
  await card(page, 'Bioquímica').click();
  await page.locator('[data-action="add-to-collection"]').click();
  await page.locator('[data-action="select-collection-target"]').click();
  await page.locator('[data-action="delete-selected"]').click();
  await confirmDialog(page);

  assert.deepEqual(await toastTexts(page), [
    `error: A pasta "Semana 1" não foi removida: ${FULL}`,
    `error: A exclusão não foi salva: ${FULL}`,
    `error: Os simulados não foram adicionados à pasta: ${FULL}`,
    `error: A exclusão não foi salva: ${FULL}`,
  ]);
  assert.deepEqual(JSON.parse(await stored(page, 'studara_collections')), collections);
  assert.equal(JSON.parse(await stored(page, 'studara_library')).length, 2);
  await context.close();
});

test('a folder whose adding or removal the store refuses is told, not reported as done', async () => {
  const { page, context } = await openLibrary(harness, { studara_library: library, studara_folders: ['/provas'] }, { folders: { '/provas': [] } });
  await page.evaluate(() => { __HOST__.dialog.open = async () => '/outras'; });
  await page.locator('.sidebar-nav [data-action="show-settings"]').click();
  await refuseWrites(page);
  await page.locator('[data-action="remove-local-folder"]').click();
  await confirmDialog(page);
  await page.locator('[data-action="add-local-folder"]').click();
  await page.locator('#toast-container .toast').nth(1).waitFor();
  assert.deepEqual(await toastTexts(page), [
    `error: O diretório "/provas" não foi removido: ${FULL}`,
    `error: O diretório "/outras" não foi adicionado: ${FULL}`,
  ]);
  assert.deepEqual(await page.locator('#folderSettingsList .folder-item-path').allTextContents(), ['/provas']);
  await context.close();
});
