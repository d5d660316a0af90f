import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { entry, openLibrary, card, cardTitles, confirmDialog, toastTexts } from '../support/library-fixtures.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const library = ['Anatomia', 'Bioquímica', 'Citologia'].map((title, i) => entry(`quiz_${i}_c`, title, { daysAfterBase: -i }));
const storedCollections = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('studara_collections')));
const pillNames = (page) => page.locator('#libCollectionsWrapper .collection-pill').allTextContents();
const activePill = (page) => page.locator('#libCollectionsWrapper .collection-pill.active').textContent();

async function createCollection(page, name, { withEnter = false } = {}) {
  await page.getByRole('button', { name: '+ Nova Pasta' }).click();
  const field = page.locator('#newCollectionName');
  await field.fill(name);
  if (withEnter) await field.press('Enter');
  else await page.locator('#btnConfirmCreateCollection').click();
}

test('creating collections: button or Enter, names trimmed, blank names refused, equal names kept apart', async () => {
  const { page, context } = await openLibrary(harness, { studara_library: library });
  assert.deepEqual(await pillNames(page), ['Todos', '+ Nova Pasta']);
  assert.equal(await activePill(page), 'Todos');

  // The field is emptied and focused when the dialog opens.
  await page.getByRole('button', { name: '+ Nova Pasta' }).click();
  await page.locator('#newCollectionName').fill('rascunho');
  await page.locator('#createCollectionModal [data-action="close-modal"]').click();
  await page.getByRole('button', { name: '+ Nova Pasta' }).click();
  assert.equal(await page.locator('#newCollectionName').inputValue(), '');
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'newCollectionName');
  assert.equal(await page.locator('#newCollectionName').getAttribute('maxlength'), '40');

  await page.locator('#newCollectionName').fill('   ');
  await page.locator('#newCollectionName').press('Enter');
  assert.deepEqual(await toastTexts(page), ['warning: Digite um nome para a pasta.']);
  assert.equal(await page.locator('#createCollectionModal').isVisible(), true);

  await page.locator('#newCollectionName').fill('  Semana 3  ');
  await page.locator('#btnConfirmCreateCollection').click();
  assert.equal(await page.locator('#createCollectionModal').isHidden(), true);
  await createCollection(page, 'Semana 3', { withEnter: true });
  await createCollection(page, '<b>Penal</b> & "aspas"');

  assert.deepEqual(await pillNames(page), ['Todos', 'Semana 3', 'Semana 3', '<b>Penal</b> & "aspas"', '+ Nova Pasta']);
  assert.equal(await page.locator('#libCollectionsWrapper b').count(), 0);
  assert.equal(await activePill(page), 'Todos');
  assert.deepEqual(await toastTexts(page), [
    'warning: Digite um nome para a pasta.',
    'success: Pasta "Semana 3" criada!',
    'success: Pasta "Semana 3" criada!',
    'success: Pasta "<b>Penal</b> & "aspas"" criada!',
  ]);

  const stored = await storedCollections(page);
  assert.deepEqual(stored.map((c) => [c.name, c.items]), [['Semana 3', []], ['Semana 3', []], ['<b>Penal</b> & "aspas"', []]]);
  assert.equal(new Set(stored.map((c) => c.id)).size, 3);
  for (const { id } of stored) assert.match(id, /^col_[0-9a-z]+_[0-9a-z]+$/);
  assert.deepEqual(Object.keys(stored[0]), ['id', 'name', 'items']);
  await context.close();
});

test('adding the selection to a collection, keeping each id once, then filtering by it', async () => {
  const { page, context } = await openLibrary(harness, {
    studara_library: library,
    studara_collections: [
      { id: 'col_a_0aa', name: 'Básicas', items: ['quiz_0_c'] },
      { id: 'col_b_1bb', name: 'Outra', items: [] },
    ],
  });
  await page.locator('#btnToggleSelection').click();
  // Nothing selected: "Organizar" opens nothing.
  await page.getByRole('button', { name: 'Organizar' }).click();
  assert.equal(await page.locator('#collectionSelectModal').isHidden(), true);

  await card(page, 'Citologia').click();
  await card(page, 'Anatomia').click();
  await page.getByRole('button', { name: 'Organizar' }).click();
  assert.equal(await page.locator('#collectionAddCount').textContent(), '2');
  const targets = page.locator('#collectionSelectList [data-action="select-collection-target"]');
  assert.deepEqual(await targets.allTextContents(), ['Básicas', 'Outra']);
  await targets.filter({ hasText: 'Básicas' }).click();

  assert.equal(await page.locator('#collectionSelectModal').isHidden(), true);
  assert.deepEqual(await toastTexts(page), ['success: 2 simulado(s) adicionado(s) à pasta "Básicas".']);
  assert.deepEqual((await storedCollections(page))[0].items, ['quiz_0_c', 'quiz_2_c']);
  // The selection empties but the mode stays on.
  assert.equal(await page.locator('#libSelectionCount').textContent(), '0 selecionados');
  assert.equal(await page.locator('#libBulkToolbar').isVisible(), true);

  // Choosing a filter leaves selection mode and marks the pill.
  await page.getByRole('button', { name: 'Básicas', exact: true }).click();
  assert.equal(await activePill(page), 'Básicas');
  assert.deepEqual(await cardTitles(page), ['Anatomia', 'Citologia']);
  assert.equal(await page.locator('#libBulkToolbar').isHidden(), true);
  await context.close();
});

test('"Organizar" without any collection asks to create one first', async () => {
  const { page, context } = await openLibrary(harness, { studara_library: library });
  await page.locator('#btnToggleSelection').click();
  await card(page, 'Anatomia').click();
  await page.getByRole('button', { name: 'Organizar' }).click();
  assert.deepEqual(await toastTexts(page), ['warning: Nenhuma pasta criada. Crie uma pasta primeiro.']);
  assert.equal(await page.locator('#collectionSelectModal').isHidden(), true);
  await context.close();
});

test('deleting collections: the active one brings "Todos" back, another keeps the filter; entries stay', async () => {
  const { page, context } = await openLibrary(harness, {
    studara_library: library,
    studara_collections: [
      { id: 'col_a_0aa', name: 'Primeira', items: ['quiz_1_c'] },
      { id: 'col_b_1bb', name: 'Segunda', items: ['quiz_0_c', 'quiz_2_c'] },
    ],
  });
  const deleteButtonOf = (id) => page.locator(`#libCollectionsWrapper [data-action="delete-collection"][data-collection="${id}"]`);

  await page.getByRole('button', { name: 'Segunda', exact: true }).click();
  await deleteButtonOf('col_a_0aa').click();
  assert.equal(await confirmDialog(page), 'Excluir a pasta "Primeira"? Os simulados não serão apagados.');
  assert.deepEqual(await toastTexts(page), ['info: Pasta "Primeira" removida.']);
  assert.equal(await activePill(page), 'Segunda');
  assert.deepEqual(await cardTitles(page), ['Anatomia', 'Citologia']);

  await page.locator('#btnToggleSelection').click();
  await deleteButtonOf('col_b_1bb').click();
  await page.locator('#modalBtnCancel').click();
  assert.equal((await storedCollections(page)).length, 1);

  await deleteButtonOf('col_b_1bb').click();
  await confirmDialog(page);
  assert.deepEqual(await pillNames(page), ['Todos', '+ Nova Pasta']);
  assert.equal(await activePill(page), 'Todos');
  assert.deepEqual(await cardTitles(page), ['Anatomia', 'Bioquímica', 'Citologia']);
  assert.equal(await page.locator('#libBulkToolbar').isHidden(), true);
  assert.deepEqual(await storedCollections(page), []);
  await context.close();
});

test('an entry deleted from the library leaves the filter but stays among the collection\'s items', async () => {
  const { page, context } = await openLibrary(harness, {
    studara_library: library,
    studara_collections: [{ id: 'col_a_0aa', name: 'Todas', items: ['quiz_0_c', 'quiz_1_c'] }],
  });
  await page.locator('#libCollectionsWrapper [data-collection="col_a_0aa"].collection-pill').click();
  const target = card(page, 'Anatomia');
  await target.locator('[data-action="toggle-card-menu"]').click();
  await target.locator('[data-action="delete-quiz"]').click();
  await confirmDialog(page);
  assert.deepEqual(await cardTitles(page), ['Bioquímica']);
  assert.deepEqual((await storedCollections(page))[0].items, ['quiz_0_c', 'quiz_1_c']);
  await context.close();
});

test('stored collections that are not records are left out instead of stopping the start-up', async () => {
  const { page, context } = await openLibrary(harness, {
    studara_library: library,
    studara_collections: [null, 5, ['x'], { id: 'col_a_0aa', name: 'Inteira', items: ['quiz_1_c'] }],
  });
  assert.deepEqual(await pillNames(page), ['Todos', 'Inteira', '+ Nova Pasta']);
  assert.deepEqual(await cardTitles(page), ['Anatomia', 'Bioquímica', 'Citologia']);
  await page.getByRole('button', { name: 'Inteira', exact: true }).click();
  assert.deepEqual(await cardTitles(page), ['Bioquímica']);
  await context.close();
});
