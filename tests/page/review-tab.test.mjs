// The library's review tab: its sources, the quantity slider and its rule, the empty states and the scope.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { entry, withWrong, openLibrary } from '../support/library-fixtures.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const panel = (page) => page.locator('#libReviewPanel');
const row = (page, title) => panel(page).locator('.review-quiz-row').filter({ hasText: title });

async function openReviewTab(page) {
  await page.locator('.lib-tab[data-tab="revisao"]').click();
}

async function openSimuladosTab(page) {
  await page.locator('.lib-tab[data-tab="simulados"]').click();
}

// Every source row as [title, count, checked, disabled].
function rows(page) {
  return panel(page).locator('.review-quiz-row').evaluateAll((labels) => labels.map((label) => {
    const box = label.querySelector('input');
    return [label.querySelector('.review-quiz-name').textContent, label.querySelector('.review-quiz-count').textContent,
      box.checked, box.disabled && label.classList.contains('disabled')];
  }));
}

// The slider block as { display, value, max, end } or the line shown without a selection.
function slider(page) {
  return page.evaluate(() => {
    const input = document.getElementById('reviewQtySlider');
    if (!input) return document.getElementById('reviewSliderWrapper').textContent;
    return {
      display: document.getElementById('reviewQtyDisplay').textContent,
      value: input.value,
      max: input.max,
      end: document.querySelector('.review-qty-labels').lastChild.textContent,
    };
  });
}

test('sources with records are preselected on each visit; the quantity follows the rule as they change', async () => {
  const library = [
    withWrong(entry('quiz_a', 'Anatomia', { quizOptions: { questions: 4 } }), 4),
    withWrong(entry('quiz_b', '<b>Bioquímica</b>'), 2),
    withWrong(entry('quiz_c', 'Citologia'), 1),
    entry('quiz_d', 'Direito'),
  ];
  const { page, context, errors } = await openLibrary(harness, { studara_library: library });
  assert.equal(await page.locator('#wrongBadge').textContent(), '7');
  await openReviewTab(page);
  assert.equal(await panel(page).locator('.review-info-notice').textContent(),
    'O rastreamento de erros funciona apenas para simulados salvos na Biblioteca Local.');
  assert.deepEqual(await rows(page), [
    ['Anatomia', '4 ✗', true, false],
    ['<b>Bioquímica</b>', '2 ✗', true, false],
    ['Citologia', '1 ✗', true, false],
    ['Direito', '—', false, true],
  ]);
  assert.equal(await panel(page).locator('.review-quiz-count.has-errors').count(), 3);
  assert.deepEqual(await slider(page), { display: '7', value: '7', max: '7', end: '7 disponíveis' });

  // A click on the row's title reaches its box; a row without records cannot be chosen.
  await row(page, 'Anatomia').locator('.review-quiz-name').click();
  assert.deepEqual(await slider(page), { display: '3', value: '3', max: '3', end: '3 disponíveis' });
  await row(page, 'Direito').click({ force: true });
  assert.equal(await row(page, 'Direito').locator('input').isChecked(), false);
  await row(page, 'Anatomia').locator('input').check();
  assert.deepEqual(await slider(page), { display: '3', value: '3', max: '7', end: '7 disponíveis' });
  await page.locator('#reviewQtySlider').fill('5');
  assert.equal(await page.locator('#reviewQtyDisplay').textContent(), '5');
  assert.equal(await page.evaluate(() => LibraryManager.getReviewQuantity()), 5);
  assert.deepEqual(await page.evaluate(() => LibraryManager.getSelectedForReview()), ['quiz_b', 'quiz_c', 'quiz_a']);

  for (const title of ['Anatomia', 'Bioquímica', 'Citologia']) await row(page, title).locator('input').uncheck();
  assert.equal(await slider(page), 'Selecione ao menos um simulado com erros para iniciar a revisão.');
  assert.equal(await panel(page).locator('[data-action="start-review-quiz"]').count(), 0);
  await row(page, 'Anatomia').locator('input').check();
  assert.deepEqual(await slider(page), { display: '1', value: '1', max: '4', end: '4 disponíveis' });

  // Back from the other tab, every source with records is checked again; the quantity stays.
  await openSimuladosTab(page);
  await openReviewTab(page);
  assert.deepEqual((await rows(page)).map((r) => r[2]), [true, true, true, false]);
  assert.deepEqual(await slider(page), { display: '1', value: '1', max: '7', end: '7 disponíveis' });
  assert.equal(await panel(page).locator('b').count(), 0);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a first visit without records sets the quantity to 1, which holds once records exist', async () => {
  const { page, context } = await openLibrary(harness, { studara_library: [entry('quiz_a', 'Anatomia', { quizOptions: { questions: 3 } })] });
  assert.equal(await page.locator('#wrongBadge').isHidden(), true);
  await openReviewTab(page);
  assert.deepEqual(await panel(page).locator('p').allTextContents(), [
    'Nenhuma questão com erro registrada ainda.',
    'Complete um simulado salvo na biblioteca para começar a rastrear erros.',
  ]);
  assert.equal(await panel(page).locator('[data-action="enter-app"]').count(), 0);
  assert.equal(await page.evaluate(() => LibraryManager.getReviewQuantity()), 1);

  await openSimuladosTab(page);
  await page.evaluate(() => {
    const [item] = StorageManager.getLibrary();
    StorageManager.saveWrongQuestions(item.id, item.data.questoes.map((questao) => (
      { sourceQuizId: item.id, sourceQuizName: 'Anatomia', questao, errorCount: 1 })));
    LibraryManager.render();
  });
  assert.equal(await page.locator('#wrongBadge').textContent(), '3');
  await openReviewTab(page);
  assert.deepEqual(await slider(page), { display: '1', value: '1', max: '3', end: '3 disponíveis' });
  await context.close();
});

test('the collection filter sets the scope of the rows, the badge and the empty states, and preselects anew', async () => {
  const library = [
    withWrong(entry('quiz_a', 'Anatomia'), 2),
    entry('quiz_b', 'Bioquímica'),
    withWrong(entry('quiz_c', 'Citologia'), 1),
  ];
  const { page, context } = await openLibrary(harness, {
    studara_library: library,
    studara_collections: [
      { id: 'col_1', name: 'Com erros', items: ['quiz_a', 'quiz_b'] },
      { id: 'col_2', name: 'Sem erros', items: ['quiz_b'] },
      { id: 'col_3', name: 'Vazia', items: ['quiz_apagado'] },
    ],
  });
  const pill = (name) => page.locator('#libCollectionsWrapper .collection-pill', { hasText: name });
  await openReviewTab(page);
  await row(page, 'Anatomia').locator('input').uncheck();
  assert.equal(await page.locator('#wrongBadge').textContent(), '3');

  await pill('Com erros').click();
  assert.deepEqual(await rows(page), [['Anatomia', '2 ✗', true, false], ['Bioquímica', '—', false, true]]);
  assert.equal(await page.locator('#wrongBadge').textContent(), '2');
  assert.deepEqual(await slider(page), { display: '1', value: '1', max: '2', end: '2 disponíveis' });
  // Citologia stays chosen, but outside the collection it takes no part.
  assert.deepEqual(await page.evaluate(() => LibraryManager.getSelectedForReview()), ['quiz_a']);

  await pill('Sem erros').click();
  assert.equal(await page.locator('#wrongBadge').isHidden(), true);
  assert.deepEqual(await panel(page).locator('p').allTextContents(), [
    'Nenhuma questão com erro registrada ainda.',
    'Complete um simulado salvo na biblioteca para começar a rastrear erros.',
  ]);

  await pill('Vazia').click();
  assert.deepEqual(await panel(page).locator('p').allTextContents(), [
    'Nenhuma questão com erro registrada ainda.',
    'Adicione simulados à biblioteca e jogue para começar a rastrear seus erros.',
  ]);
  assert.equal(await panel(page).locator('.review-info-notice').count(), 1);
  await panel(page).getByRole('button', { name: 'Ir para o início' }).click();
  assert.equal(await page.locator('.lib-tab.active').getAttribute('data-tab'), 'revisao');
  assert.equal(await page.locator('#libraryScreen').isVisible(), true);
  await context.close();
});
