// Saving and starting the creator's quiz: the library entry, the file through the host's save dialog
// (or a download without the host), the watched-folder offer, and what a failed step leaves.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { entry, toastTexts, confirmDialog } from '../support/library-fixtures.mjs';
import { openCreator } from '../support/creator-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const question = (enunciado, correct = 'a') => ({
  id: 1, enunciado, tipo: 'unica', alternativas: [{ id: 'a', texto: 'Sim' }, { id: 'b', texto: 'Não' }], respostasCorretas: [correct],
});
const quizData = (title, correct = 'a') => ({ nomeSimulado: title, descricao: '', tags: [], questoes: [question('Pergunta um?', correct)] });

// Puts a quiz into the editor as a restored draft would (no library entry behind it).
const load = (page, data, id = null) => page.evaluate(([loaded, entryId]) => {
  CreatorManager.loadForEdit({ id: entryId, data: loaded });
  ToastSystem.container.replaceChildren();
}, [data, id]);

const libraryTitles = (page) => page.evaluate(() => StorageManager.getLibrary().map((e) => `${e.id.split('_')[0]}:${e.data.nomeSimulado}`));

// Replaces the stand-in host's dialog and files with a small disk: the save dialog answers
// window.__nextPath, written files are read back by read_quiz_directory, and __failWrite fails writes.
function installDisk() {
  window.__disk = {};
  window.__saves = [];
  window.__nextPath = null;
  __HOST__.dialog.save = async (options) => { window.__saves.push(options); return window.__nextPath; };
  __HOST__.fs.writeTextFile = async (path, text) => {
    if (window.__failWrite) throw new Error('Permission denied (os error 13)');
    window.__disk[path] = text;
  };
  const invoke = __HOST__.core.invoke;
  __HOST__.core.invoke = async (name, args) => {
    if (name !== 'read_quiz_directory') return invoke(name, args);
    return Object.entries(window.__disk).filter(([path]) => path.startsWith(`${args.path}/`))
      .map(([path, text]) => ({ path, data: JSON.parse(text) }));
  };
  window.__settings = [];
  window.SettingsManager = {
    getFolders: () => JSON.parse(localStorage.getItem('studara_folders') || '[]'),
    addFolder(path) {
      window.__settings.push(`add ${path}`);
      localStorage.setItem('studara_folders', JSON.stringify([...this.getFolders(), path]));
      return true;
    },
    renderFolders: () => window.__settings.push('render'),
  };
}

async function openWithHost(storage = {}) {
  const opened = await openCreator(harness, { studara_folders: ['/home/ana/mapeada'], ...storage }, { folders: {} });
  await opened.page.evaluate(installDisk);
  return opened;
}

test('without the host, "Salvar" stores the quiz, downloads it under the title\'s file name and points the editor at it', async () => {
  const { page, context, errors } = await openCreator(harness, { studara_draft: quizData('x') });
  await load(page, quizData('Ação Nº 1'));
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#btnExport')]);
  assert.equal(download.suggestedFilename(), 'a__o_n__1.json');
  const saved = await page.evaluate(() => ({ id: CreatorManager._editingId, library: StorageManager.getLibrary(), draft: localStorage.getItem('studara_draft') }));
  assert.equal(saved.library.length, 1);
  assert.equal(saved.id, saved.library[0].id);
  assert.deepEqual(saved.library[0].data, quizData('Ação Nº 1'));
  assert.equal(saved.draft, null);
  assert.deepEqual(await toastTexts(page), ['success: Simulado salvo com sucesso!']);

  // The button still reads "Salvar"; its next press replaces the entry just saved.
  await page.evaluate(() => { builderDesc.value = 'revisto'; });
  await page.click('#btnExport');
  assert.equal((await toastTexts(page)).at(-1), 'success: Simulado atualizado na biblioteca!');
  assert.deepEqual(await page.evaluate(() => [StorageManager.getLibrary().length, StorageManager.getLibrary()[0].data.descricao, CreatorManager._editingId]),
    [1, 'revisto', null]);

  // An untitled quiz is not valid: nothing is stored and the title is asked for.
  await page.evaluate(() => { builderTitle.value = ''; });
  for (const button of ['#btnExport', '#btnStartQuiz']) {
    await page.evaluate(() => ToastSystem.container.replaceChildren());
    await page.click(button);
    assert.deepEqual(await toastTexts(page), ['warning: Informe o título do simulado.']);
  }
  assert.equal(await page.evaluate(() => StorageManager.getLibrary().length), 1);
  assert.deepEqual(errors, []);
  await context.close();
});

test('with the host, the quiz goes through the save dialog to a file that the next load reads in its entry\'s place', async () => {
  const { page, context } = await openWithHost();
  await load(page, quizData('Simulado Um'));
  await page.evaluate(() => { window.__nextPath = '/home/ana/mapeada/simulado_um.json'; });
  await page.click('#btnExport');
  await page.locator('#toast-container .toast', { hasText: 'Simulado salvo com sucesso!' }).waitFor();
  const state = await page.evaluate(() => ({ saves: window.__saves, disk: window.__disk, editing: CreatorManager._editingId, library: StorageManager.getLibrary() }));
  assert.deepEqual(state.saves, [{ defaultPath: 'simulado_um.json', filters: [{ name: 'Studara Simulado', extensions: ['json'] }] }]);
  assert.equal(state.disk['/home/ana/mapeada/simulado_um.json'], JSON.stringify(quizData('Simulado Um'), null, 2));
  // The file's entry took the internal entry's place, and the editor follows it.
  assert.deepEqual(state.library.map((e) => e.filePath), ['/home/ana/mapeada/simulado_um.json']);
  assert.equal(state.editing, state.library[0].id);
  assert.deepEqual(await toastTexts(page), ['success: Simulado salvo em disco!', 'success: Simulado salvo com sucesso!']);
  // A mapped folder is not offered again.
  assert.equal(await page.isHidden('#customModal'), true);

  // Saving again edits the file's entry: the dialog opens on that very file.
  await page.evaluate(() => { builderDesc.value = 'segunda versão'; ToastSystem.container.replaceChildren(); });
  await page.click('#btnExport');
  await page.locator('#toast-container .toast').waitFor();
  const edited = await page.evaluate(() => ({ saves: window.__saves, disk: window.__disk, library: StorageManager.getLibrary(), editing: CreatorManager._editingId }));
  assert.equal(edited.saves[1].defaultPath, '/home/ana/mapeada/simulado_um.json');
  assert.equal(JSON.parse(edited.disk['/home/ana/mapeada/simulado_um.json']).descricao, 'segunda versão');
  assert.deepEqual(edited.library.map((e) => [e.filePath, e.data.descricao]), [['/home/ana/mapeada/simulado_um.json', 'segunda versão']]);
  assert.equal(edited.editing, null);
  assert.deepEqual(await toastTexts(page), ['success: Simulado atualizado na biblioteca!']);
  await context.close();
});

test('a file saved outside the mapped folders offers its folder; a cancelled dialog or a failed write still keeps the library copy', async () => {
  const { page, context } = await openWithHost();
  await load(page, quizData('Fora'));
  await page.evaluate(() => { window.__nextPath = '/home/ana/outra/fora.json'; });
  await page.click('#btnExport');
  assert.equal(await confirmDialog(page), 'O diretório "/home/ana/outra" não está na lista de pastas monitoradas.\nDeseja adicioná-lo?');
  await page.waitForFunction(() => StorageManager.getLibrary().some((e) => e.filePath === '/home/ana/outra/fora.json'));
  assert.deepEqual(await page.evaluate(() => window.__settings), ['add /home/ana/outra', 'render']);
  assert.deepEqual(await toastTexts(page), ['success: Simulado salvo em disco!', 'success: Simulado salvo com sucesso!']);

  // Cancelled: only the final toast; the quiz is in the library and the draft is gone.
  await load(page, quizData('Cancelado'));
  await page.evaluate(() => { window.__nextPath = null; localStorage.setItem('studara_draft', '{"nomeSimulado":"Cancelado"}'); });
  await page.click('#btnExport');
  await page.locator('#toast-container .toast').waitFor();
  assert.deepEqual(await toastTexts(page), ['success: Simulado salvo com sucesso!']);
  assert.equal(await page.evaluate(() => localStorage.getItem('studara_draft')), null);

  // Failed: the user hears of it, and of the library copy.
  await load(page, quizData('Falhou'));
  await page.evaluate(() => { window.__nextPath = '/home/ana/mapeada/falhou.json'; window.__failWrite = true; });
  await page.click('#btnExport');
  await page.locator('#toast-container .toast.success').waitFor();
  assert.deepEqual(await toastTexts(page), [
    'error: Erro ao gravar o arquivo em disco. O simulado está salvo na biblioteca.', 'success: Simulado salvo com sucesso!',
  ]);
  assert.deepEqual((await libraryTitles(page)).sort(), ['file:Fora', 'quiz:Cancelado', 'quiz:Falhou']);
  await context.close();
});

test('the edit of a folder quiz is saved only into its file: a cancel or a failed write keeps it in the editor', async () => {
  const { page, context } = await openWithHost();
  await page.evaluate(async (data) => {
    window.__disk['/home/ana/mapeada/prova.json'] = JSON.stringify(data);
    await StorageManager.loadLibrary();
  }, quizData('Prova'));
  const fileId = await page.evaluate(() => StorageManager.getLibrary()[0].id);
  await load(page, quizData('Prova revista'), fileId);

  await page.click('#btnExport');
  await page.locator('#toast-container .toast').waitFor();
  assert.deepEqual(await toastTexts(page), ['warning: Alterações não salvas: o arquivo do simulado não foi gravado.']);
  await page.evaluate(() => { window.__nextPath = '/home/ana/mapeada/prova.json'; window.__failWrite = true; ToastSystem.container.replaceChildren(); });
  await page.click('#btnExport');
  await page.locator('#toast-container .toast').waitFor();
  assert.deepEqual(await toastTexts(page), ['error: Erro ao gravar o arquivo. As alterações não foram salvas.']);
  const kept = await page.evaluate(() => [CreatorManager._editingId, StorageManager.getLibrary()[0].data.nomeSimulado, window.__saves.map((s) => s.defaultPath)]);
  assert.deepEqual(kept, [fileId, 'Prova', ['/home/ana/mapeada/prova.json', '/home/ana/mapeada/prova.json']]);

  await page.evaluate(() => { window.__failWrite = false; ToastSystem.container.replaceChildren(); });
  await page.click('#btnExport');
  await page.locator('#toast-container .toast').waitFor();
  assert.deepEqual(await toastTexts(page), ['success: Simulado atualizado na biblioteca!']);
  // The next start reads the edit back from the file.
  const reloaded = await page.evaluate(async () => (await StorageManager.loadLibrary()).map((e) => [e.id, e.data.nomeSimulado]));
  assert.deepEqual(reloaded, [[fileId, 'Prova revista']]);
  await context.close();
});

test('a different quiz that shares an entry\'s fingerprint is added beside it; the very same quiz is not stored twice', async () => {
  const other = entry('quiz_1_outro', 'Simulado 1', { quizOptions: { questions: 1 } });
  const { page, context } = await openCreator(harness, { studara_library: [other] });
  // Same title, statement and number of alternatives, another answer.
  const twin = { ...other.data, questoes: [{ ...other.data.questoes[0], respostasCorretas: ['b'] }] };
  await load(page, twin);
  await page.click('#btnExport');
  const added = await page.evaluate(() => ({ editing: CreatorManager._editingId, library: StorageManager.getLibrary() }));
  assert.equal(added.library.length, 2);
  assert.deepEqual(added.library[0], other);
  assert.equal(added.editing, added.library[1].id);
  assert.equal((await page.evaluate(async () => StorageManager.loadLibrary())).length, 2);

  // The same quiz again (its members in another order) finds the stored entry.
  const reordered = Object.fromEntries(Object.entries(other.data).reverse());
  await load(page, reordered);
  await page.click('#btnStartQuiz');
  assert.deepEqual(await page.evaluate(() => [CreatorManager._editingId, StorageManager.getLibrary().length]), [other.id, 2]);
  assert.equal((await toastTexts(page)).at(-1), 'success: Simulado salvo! Iniciando...');
  await page.clock.runFor(300);
  assert.equal(await page.isVisible('#quizScreen'), true);
  assert.equal(await page.evaluate(() => QuizEngine.getState().libraryId), other.id);
  await context.close();
});

test('a library write that fails leaves no entry behind, and a failed replace keeps the edit in the editor', async () => {
  const kept = entry('quiz_1_mantido', 'Mantido', { quizOptions: { questions: 1 } });
  const { page, context } = await openCreator(harness, { studara_library: [kept] });
  await page.evaluate(() => {
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function refuse(key, value) {
      if (window.__refuse && key === 'studara_library') throw new DOMException('cheio', 'QuotaExceededError');
      return setItem.call(this, key, value);
    };
    window.__refuse = true;
  });
  await load(page, quizData('Novo'));
  await page.evaluate(() => localStorage.setItem('studara_draft', JSON.stringify(CreatorManager.buildQuizObject())));
  await page.click('#btnExport');
  assert.equal(await confirmDialog(page), 'Erro ao salvar na biblioteca.');
  await page.click('#btnStartQuiz');
  assert.equal(await confirmDialog(page), 'Erro ao salvar o simulado.');
  assert.deepEqual(await page.evaluate(() => [StorageManager.getLibrary().length, CreatorManager._editingId, Boolean(localStorage.getItem('studara_draft'))]),
    [1, null, true]);

  // Refused replace: the entry in memory stays as stored; the editor, its target and the draft stay.
  await load(page, { ...kept.data, descricao: 'editado' }, kept.id);
  await page.click('#btnExport');
  assert.equal(await confirmDialog(page), 'As alterações não foram salvas na biblioteca. Elas continuam no editor.');
  assert.deepEqual(await page.evaluate(() => [StorageManager.getById('quiz_1_mantido').data.descricao, CreatorManager._editingId,
    JSON.parse(localStorage.getItem('studara_draft')).descricao]), ['', kept.id, 'editado']);

  // An entry that left the library is not reported as updated either.
  await page.evaluate(() => { window.__refuse = false; StorageManager.removeFromLibrary('quiz_1_mantido'); });
  await page.click('#btnExport');
  assert.equal(await confirmDialog(page), 'As alterações não foram salvas na biblioteca. Elas continuam no editor.');

  // Once the store takes writes again, a new save stores the quiz.
  await load(page, quizData('Novo'));
  await page.click('#btnExport');
  assert.deepEqual(await libraryTitles(page), ['quiz:Novo']);
  await context.close();
});
