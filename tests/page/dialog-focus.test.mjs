// Tab and Shift+Tab, pressed as a user does, keep the focus inside every dialog that traps it.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { openPage } from '../support/creator-page.mjs';
import { entry, card } from '../support/library-fixtures.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const anatomy = entry('quiz_a', 'Anatomia', { quizOptions: { questions: 3 } });
const storage = {
  studara_library: [anatomy],
  studara_draft: anatomy.data,
  studara_collections: [{ id: 'col_a_0aa', name: 'Básicas', items: [] }, { id: 'col_b_1bb', name: 'Outra', items: [] }],
};

// A new question of the stored draft: its dialog opens, then takes the focus, 100 ms apart.
async function openNewQuestion(page) {
  await page.click('.nav-item[data-action="show-creator"]');
  await page.click('#btnAddQuestion');
  await page.clock.runFor(200);
}

// Each dialog as a user reaches it, and the controls that Tab stops at, in order.
const dialogs = [
  {
    name: 'a notice, which leaves the focus behind the overlay',
    overlay: 'customModal',
    open: async (page) => {
      await card(page, 'Anatomia').locator('[data-action="toggle-card-menu"]').focus();
      await page.evaluate(() => ModalManager.alert('Aviso.'));
    },
    stops: ['modalBtnConfirm'],
  },
  {
    name: 'a notice above the question dialog, which keeps the focus',
    overlay: 'customModal',
    open: async (page) => {
      await openNewQuestion(page);
      await page.evaluate(() => ModalManager.alert('Aviso.'));
    },
    stops: ['modalBtnConfirm'],
  },
  {
    name: 'a confirmation',
    overlay: 'customModal',
    open: (page) => page.evaluate(() => ModalManager.confirm('Excluir?', () => {})),
    stops: ['modalBtnCancel', 'modalBtnConfirm'],
  },
  {
    name: 'the options dialog with "Exame" chosen by the arrow key',
    overlay: 'quizOptionsModal',
    open: async (page) => {
      await card(page, 'Anatomia').locator('[data-action="load-quiz"]').click();
      await page.keyboard.press('ArrowDown');
    },
    stops: ['radio exam', 'optShuffleQuestions', 'optShuffleOptions', 'Cancelar', 'INICIAR'],
  },
  {
    name: 'the question grid',
    overlay: 'questionGridModal',
    open: async (page) => {
      await card(page, 'Anatomia').locator('[data-action="load-quiz"]').click();
      await page.click('[data-action="confirm-quiz-options"]');
      await page.clock.runFor(300);
      await page.click('[data-action="open-question-grid"]');
    },
    stops: ['Questão 1, atual', 'Questão 2, não visitada', 'Questão 3, não visitada', 'FECHAR'],
  },
  {
    name: 'the question dialog with "SALVAR" disabled',
    overlay: 'questionEditModal',
    open: openNewQuestion,
    stops: [
      'editEnunciado', 'editTipo',
      'Alternativa correta', 'Texto da alternativa', 'Remover alternativa',
      'Alternativa correta', 'Texto da alternativa', 'Remover alternativa',
      'Alternativa', 'CANCELAR',
    ],
  },
  {
    name: 'the preview',
    overlay: 'previewModal',
    open: async (page) => {
      await page.click('.nav-item[data-action="show-creator"]');
      await page.click('#btnPreview');
    },
    stops: ['COPIAR', 'FECHAR'],
  },
  {
    name: 'the new collection dialog',
    overlay: 'createCollectionModal',
    open: async (page) => {
      await page.getByRole('button', { name: '+ Nova Pasta' }).click();
      await page.clock.runFor(100);
    },
    stops: ['newCollectionName', 'Cancelar', 'btnConfirmCreateCollection'],
  },
  {
    name: 'the collection picker',
    overlay: 'collectionSelectModal',
    open: async (page) => {
      await page.locator('#btnToggleSelection').click();
      await card(page, 'Anatomia').click();
      await page.getByRole('button', { name: 'Organizar' }).click();
    },
    stops: ['Básicas', 'Outra', 'Cancelar'],
  },
];

// The focused control by its id, its label or its text; "outside" when it is not in the overlay.
const focused = (page, overlay) => page.evaluate((id) => {
  const active = document.activeElement;
  if (!document.getElementById(id).contains(active)) return `outside: ${active.outerHTML.slice(0, 80)}`;
  if (active.type === 'radio') return `radio ${active.value}`;
  return active.id || active.getAttribute('aria-label') || active.textContent.trim();
}, overlay);

// Presses the key `count` times and gives back where the focus went after each press.
async function walk(page, overlay, key, count) {
  const seen = [];
  for (let i = 0; i < count; i++) {
    await page.keyboard.press(key);
    seen.push(await focused(page, overlay));
  }
  return seen;
}

// The stops that follow `from` round the dialog, `count` of them; from outside, the first (or last).
function cycle(stops, from, count, step) {
  const n = stops.length;
  let at = stops.indexOf(from);
  if (at < 0) at = step > 0 ? -1 : n;
  return Array.from({ length: count }, (_, i) => stops[(((at + step * (i + 1)) % n) + n) % n]);
}

test('Tab and Shift+Tab go round the controls of an open dialog and never leave it', async () => {
  const { page, context, errors } = await openPage(harness, storage);
  for (const dialog of dialogs) {
    // Each dialog on the page as it starts from the same store.
    await page.evaluate(() => { localStorage.clear(); sessionStorage.clear(); });
    await page.reload();
    await page.locator('#libraryList > *').first().waitFor();
    await dialog.open(page);
    await page.locator(`#${dialog.overlay}`).waitFor({ state: 'visible' });
    // Twice round and one more, so that each direction wraps at least twice.
    const count = 2 * dialog.stops.length + 1;
    const start = await focused(page, dialog.overlay);
    const forward = await walk(page, dialog.overlay, 'Tab', count);
    assert.deepEqual(forward, cycle(dialog.stops, start, count, 1), `${dialog.name}: Tab`);
    const backward = await walk(page, dialog.overlay, 'Shift+Tab', count);
    assert.deepEqual(backward, cycle(dialog.stops, forward.at(-1), count, -1), `${dialog.name}: Shift+Tab`);
  }
  assert.deepEqual(errors, []);
  await context.close();
});
