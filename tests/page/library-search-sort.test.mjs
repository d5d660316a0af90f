import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { entry, openLibrary, cardTitles } from '../support/library-fixtures.mjs';

const harness = await startPageHarness();
after(() => harness.close());

// Library order: Penal, Constitucional, Civil, Processo, Ética (two pairs added at the same millisecond).
const library = [
  entry('quiz_1_penal', 'Direito Penal', {
    daysAfterBase: 2, quizOptions: { descricao: 'Crimes em espécie', tags: ['oab', '2024'], questions: 3 },
  }),
  entry('quiz_2_const', 'Constitucional', {
    daysAfterBase: 2, quizOptions: { descricao: 'Direitos fundamentais', tags: ['stf'], questions: 5 },
  }),
  entry('quiz_3_civil', 'civil básico', { daysAfterBase: 0, quizOptions: { tags: ['2024', 'oab'], questions: 1 } }),
  entry('quiz_4_proc', 'Processo Penal', { daysAfterBase: 3, quizOptions: { descricao: 'Questão de prova', questions: 3 } }),
  entry('quiz_5_etica', 'Ética', { daysAfterBase: 0, quizOptions: { tags: ['Revisão Final'], questions: 2 } }),
];

let page;
let context;
before(async () => {
  ({ page, context } = await openLibrary(harness, {
    studara_library: library,
    studara_collections: [
      { id: 'col_a_0xy', name: 'Penal', items: ['quiz_4_proc', 'quiz_gone', 'quiz_1_penal'] },
      { id: 'col_b_1xy', name: 'Só apagados', items: ['quiz_gone'] },
    ],
  }));
});
after(() => context.close());

async function search(query) {
  await page.locator('#librarySearch').fill(query);
}

async function sortBy(value) {
  await page.locator('#librarySort').selectOption(value);
}

test('the sort select offers every order, "Mais Recentes" first', async () => {
  const options = await page.locator('#librarySort option').evaluateAll((list) => list.map((o) => [o.value, o.textContent]));
  assert.deepEqual(options, [
    ['recent', 'Mais Recentes'], ['oldest', 'Mais Antigos'], ['az', 'A-Z (Alfabética)'], ['questions', 'Nº de Questões'],
  ]);
  assert.equal(await page.locator('#librarySort').inputValue(), 'recent');
  assert.equal(await page.locator('#librarySearch').getAttribute('placeholder'), 'Buscar por título, descrição ou tags...');
});

test('every sort orders the cards, ties keeping library order', async () => {
  const cases = [
    ['recent', ['Processo Penal', 'Direito Penal', 'Constitucional', 'civil básico', 'Ética']],
    ['oldest', ['civil básico', 'Ética', 'Direito Penal', 'Constitucional', 'Processo Penal']],
    ['az', ['civil básico', 'Constitucional', 'Direito Penal', 'Ética', 'Processo Penal']],
    ['questions', ['Constitucional', 'Direito Penal', 'Processo Penal', 'Ética', 'civil básico']],
  ];
  for (const [value, titles] of cases) {
    await sortBy(value);
    assert.deepEqual(await cardTitles(page), titles, value);
  }
  await sortBy('recent');
});

test('search finds title, description and tags, case and blanks aside, without accent folding', async () => {
  const cases = [
    ['  PENAL ', ['Processo Penal', 'Direito Penal']],
    ['fundamentais', ['Constitucional']],
    ['STF', ['Constitucional']],
    ['oab 2024', ['Direito Penal']],
    ['2024 oab', ['civil básico']],
    ['questão', ['Processo Penal']],
    ['questao', []],
    ['etica', []],
    ['revisão final', ['Ética']],
  ];
  for (const [query, titles] of cases) {
    await search(query);
    assert.deepEqual(await cardTitles(page), titles, JSON.stringify(query));
    const empty = titles.length === 0 ? ['Nenhum resultado encontrado.'] : [];
    assert.deepEqual(await page.locator('#libraryList .empty-state').allTextContents(), empty);
  }
  await search('');
  assert.equal((await cardTitles(page)).length, 5);
});

test('a collection filter keeps its existing entries in sort order, and search works within it', async () => {
  await page.getByRole('button', { name: 'Penal', exact: true }).click();
  assert.deepEqual(await cardTitles(page), ['Processo Penal', 'Direito Penal']);
  await sortBy('oldest');
  assert.deepEqual(await cardTitles(page), ['Direito Penal', 'Processo Penal']);
  await search('processo');
  assert.deepEqual(await cardTitles(page), ['Processo Penal']);
  await search('');
  await sortBy('recent');

  // A collection whose entries are all gone shows the empty library's text, not the search one.
  await page.getByRole('button', { name: 'Só apagados', exact: true }).click();
  assert.deepEqual(await cardTitles(page), []);
  assert.equal(await page.locator('#libraryList .empty-state').textContent(), 'Nenhum simulado salvo ainda.');

  await page.getByRole('button', { name: 'Todos', exact: true }).click();
  assert.equal((await cardTitles(page)).length, 5);
});

test('an empty library says so', async () => {
  const empty = await openLibrary(harness, {});
  assert.equal(await empty.page.locator('#libraryList .empty-state').textContent(), 'Nenhum simulado salvo ainda.');
  await empty.context.close();
});

test('cards drawn again after a search show what changed meanwhile, with their menus closed', async () => {
  await search('penal');
  const card = page.locator('#libraryList .library-card', { hasText: 'Direito Penal' });
  await card.locator('[data-action="toggle-card-menu"]').click();
  assert.equal(await card.locator('.card-context-menu').isVisible(), true);

  await search('direito');
  assert.equal(await card.locator('.card-context-menu').isVisible(), false);

  await page.evaluate(() => {
    StorageManager.updateQuizStats('quiz_1_penal', { percent: 50, correct: 1, total: 2 });
    StorageManager.saveSession('quiz_1_penal', { libraryId: 'quiz_1_penal', currentIndex: 0 });
    LibraryManager.render();
  });
  assert.equal(await card.locator('[data-tooltip="Vezes jogado"]').textContent(), '1');
  assert.equal(await card.locator('.btn-play-main').textContent(), 'RETOMAR');

  await page.evaluate(() => {
    StorageManager.removeSession('quiz_1_penal');
    LibraryManager.render();
  });
  assert.equal(await card.locator('.btn-play-main').textContent(), 'INICIAR');
  await search('');
});

test('a card selected, hidden by a search and then unselected comes back unselected', async () => {
  await page.locator('#btnToggleSelection').click();
  await page.locator('#libraryList .library-card', { hasText: 'Constitucional' }).click();
  await search('penal');
  await page.getByRole('button', { name: 'Nenhum', exact: true }).click();
  await search('');
  const marks = await page.locator('#libraryList .library-card').evaluateAll((cards) => cards.map((c) => [
    c.querySelector('.lib-title').textContent, c.classList.contains('is-selected'), c.querySelector('.lib-card-checkbox').checked,
  ]));
  assert.deepEqual(marks.filter(([, selected, checked]) => selected || checked), []);
  assert.equal(marks.length, 5);
  await page.locator('#btnToggleSelection').click();
});

test('two entries sharing an id each get a card', async () => {
  const twins = await openLibrary(harness, {
    studara_library: [entry('quiz_7_twin', 'Gêmeo A'), entry('quiz_7_twin', 'Gêmeo B', { daysAfterBase: 1 })],
  });
  assert.deepEqual(await cardTitles(twins.page), ['Gêmeo B', 'Gêmeo A']);
  await twins.page.locator('#librarySearch').fill('gêmeo');
  assert.deepEqual(await cardTitles(twins.page), ['Gêmeo B', 'Gêmeo A']);
  await twins.context.close();
});
