import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';

const harness = await startPageHarness();
after(() => harness.close());

// Runs in the page before its scripts: one mapped folder whose only file has a 20 MB description.
function hugeFolder() {
  localStorage.setItem('studara_first_visit', 'false');
  localStorage.setItem('studara_folders', JSON.stringify(['/quizzes']));
  const data = {
    nomeSimulado: `Enorme ${'t'.repeat(1 << 20)}`,
    descricao: 'd'.repeat(20 * 1024 * 1024),
    tags: Array.from({ length: 1000 }, (_, i) => `tag${i}`.repeat(1000)),
    questoes: [{ id: 1, enunciado: 'Pergunta', tipo: 'unica', alternativas: [{ id: 'a', texto: 'Sim' }], respostasCorretas: ['a'] }],
  };
  window.__HOST__ = {
    core: {
      invoke: async (name) => (name === 'read_quiz_directory' ? [{ path: '/quizzes/enorme.json', data }] : []),
    },
  };
}

// The draw reads the stored 20 MB back, so it takes some time of its own: about half a second on a
// busy two-core machine. Drawing the whole texts would take many seconds.
const DRAW_BUDGET_MS = 3000;

test('a quiz with a 20 MB description draws its card within a few seconds, its texts cut', async () => {
  const { page, context, errors } = await harness.open('/index.html', { init: hugeFolder });
  await page.locator('#libraryList .library-card').waitFor();
  const timing = await page.evaluate(() => {
    const started = performance.now();
    StorageManager._libraryRevision += 1;
    LibraryManager.render();
    void document.getElementById('libraryList').getBoundingClientRect().height;
    return performance.now() - started;
  });
  const shown = await page.locator('#libraryList .library-card').evaluate((card) => ({
    title: card.querySelector('.lib-title').textContent.length,
    tooltip: card.querySelector('.lib-title').getAttribute('title').length,
    description: card.querySelector('.lib-desc').textContent.length,
    tags: [...card.querySelectorAll('.lib-tags span')].map((tag) => tag.textContent.length),
  }));
  assert.ok(timing < DRAW_BUDGET_MS, `drawn in ${timing} ms`);
  assert.ok(shown.title <= 200 && shown.tooltip <= 200 && shown.description <= 400, JSON.stringify(shown));
  assert.ok(shown.tags.length <= 20 && shown.tags.every((length) => length <= 50), JSON.stringify(shown.tags));
  console.log(`huge card drawn in ${Math.round(timing)} ms`);
  assert.deepEqual(errors.map(String), []);
  await context.close();
});
