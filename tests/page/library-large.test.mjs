import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { entry, openLibrary, cardTitles, confirmDialog, toastTexts } from '../support/library-fixtures.mjs';

const harness = await startPageHarness();
after(() => harness.close());

// A library of several screens of cards (many times what is drawn at first), newest first in the
// order of the array; small enough that scrolling through it stays quick on a slow machine.
const ENTRIES = 300;
const SUBJECTS = ['Anatomia', 'Direito', 'Farmacologia'];
const library = Array.from({ length: ENTRIES }, (_, i) => entry(
  `quiz_${i}_big`, `${SUBJECTS[i % SUBJECTS.length]} ${String(i).padStart(4, '0')}`, { daysAfterBase: -i },
));
const allTitles = library.map((item) => item.data.nomeSimulado);

function open(storage = {}) {
  return openLibrary(harness, { studara_library: library, ...storage }, { timeout: 60000 });
}

// Scrolls the main area down, as a user would, until the card with this title has been drawn.
async function scrollUntilDrawn(page, title) {
  await page.waitForFunction((wanted) => {
    const main = document.querySelector('.main-content');
    main.scrollTop = main.scrollHeight;
    return [...document.querySelectorAll('#libraryList .lib-title')].some((node) => node.textContent === wanted);
  }, title, { polling: 'raf', timeout: 120000 });
}

test('a large library draws its first cards at once and every further card as the user scrolls', async () => {
  const { page, context, errors } = await open();
  const first = await cardTitles(page);
  assert.ok(first.length > 0 && first.length < ENTRIES / 4, `${first.length} cards drawn at first`);
  assert.deepEqual(first, allTitles.slice(0, first.length));

  // A redraw that changes neither query, order nor filter (as after the library is read again)
  // keeps every drawn card, and so the place the user scrolled to.
  await scrollUntilDrawn(page, allTitles[150]);
  const { before, after: redrawn } = await page.evaluate(() => {
    const main = document.querySelector('.main-content');
    const state = () => ({ cards: document.querySelectorAll('#libraryList .library-card').length, top: main.scrollTop });
    const earlier = state();
    LibraryManager.render();
    return { before: earlier, after: state() };
  });
  assert.deepEqual(redrawn, before);

  await scrollUntilDrawn(page, allTitles.at(-1));
  assert.deepEqual(await cardTitles(page), allTitles);
  assert.deepEqual(errors.map(String), []);
  await context.close();
});

// Sets a field of the library's toolbar as the user does and reads the cards its redraw drew, in
// the same task: the further slices that a view scrolled far down asks for come after it.
function setAndRead(page, selector, value, type) {
  return page.evaluate(({ selector, value, type }) => {
    const field = document.querySelector(selector);
    field.value = value;
    field.dispatchEvent(new Event(type, { bubbles: true }));
    return [...document.querySelectorAll('#libraryList .library-card .lib-title')].map((node) => node.textContent);
  }, { selector, value, type });
}

test('a search or a new order after scrolling draws the first cards of its own list', async () => {
  const { page, context } = await open();
  await scrollUntilDrawn(page, allTitles[100]);

  await page.locator('#librarySearch').fill('direito');
  const matches = allTitles.filter((title) => title.startsWith('Direito'));
  const found = await cardTitles(page);
  assert.ok(found.length > 0 && found.length < matches.length, `${found.length} of ${matches.length} matches drawn`);
  assert.deepEqual(found, matches.slice(0, found.length));
  await scrollUntilDrawn(page, matches.at(-1));
  assert.deepEqual(await cardTitles(page), matches);

  const oldest = [...matches].reverse();
  const reordered = await setAndRead(page, '#librarySort', 'oldest', 'change');
  assert.ok(reordered.length > 0 && reordered.length < matches.length, `${reordered.length} of ${matches.length} drawn`);
  assert.deepEqual(reordered, oldest.slice(0, reordered.length));

  await page.locator('#librarySort').selectOption('recent');
  const again = await setAndRead(page, '#librarySearch', '', 'input');
  assert.ok(again.length > 0 && again.length < ENTRIES, `${again.length} of ${ENTRIES} drawn`);
  assert.deepEqual(again, allTitles.slice(0, again.length));
  await context.close();
});

test('"Selecionar Tudo" covers the cards not drawn yet, and the bulk actions act on all of them', async () => {
  const collection = { id: 'col_big', name: 'Tudo', items: [] };
  const { page, context } = await open({ studara_collections: [collection] });
  await page.locator('#btnToggleSelection').click();
  await page.locator('[data-action="select-all-library"]').click();
  assert.equal(await page.locator('#libSelectionCount').textContent(), `${ENTRIES} selecionados`);
  assert.equal(await page.locator('#libDeleteSelectedLabel').textContent(), `Excluir (${ENTRIES})`);

  // Cards drawn after the choice show it.
  const drawnAtChoice = (await cardTitles(page)).length;
  await scrollUntilDrawn(page, allTitles[drawnAtChoice * 2]);
  const later = page.locator('#libraryList .library-card').nth(drawnAtChoice * 2);
  assert.match(await later.getAttribute('class'), /\bis-selected\b/);
  assert.equal(await later.locator('.lib-card-checkbox').isChecked(), true);

  await page.evaluate(() => { document.querySelector('.main-content').scrollTop = 0; });
  await page.locator('[data-action="add-to-collection"]').click();
  await page.locator('#collectionSelectList [data-collection-id="col_big"]').click();
  assert.ok((await toastTexts(page)).includes(`success: ${ENTRIES} simulado(s) adicionado(s) à pasta "Tudo".`));
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('studara_collections'))[0].items);
  assert.deepEqual(stored, library.map((item) => item.id));

  await page.locator('[data-action="select-all-library"]').click();
  await page.locator('#libDeleteSelectedBtn').click();
  assert.equal(await confirmDialog(page),
    `Excluir ${ENTRIES} simulados permanentemente? Esta ação não pode ser desfeita.`);
  assert.equal(await page.locator('#libraryList').textContent(), 'Nenhum simulado salvo ainda.');
  assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('studara_library')).length), 0);
  await context.close();
});
