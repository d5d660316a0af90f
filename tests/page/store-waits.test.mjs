// Nothing stored is lost while the store waits for the host: folders that cannot be read, writes
// made while a load waits, a reset or restore with a load still under way.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { STORE_PAGE, quiz } from '../support/store-page.mjs';
import { installWaitingHost, answerHost, waitingCalls } from '../support/waiting-host.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const played = (timesPlayed) => ({
  addedAt: 1700000000000, questionsCount: 1, timesPlayed, lastPlayed: 1700000500000, averageScore: 80,
  history: [{ playedAt: 1700000500000, score: 80, correct: 1, total: 1 }], wrongQuestions: [],
});
const file = (folder, name, title) => ({ path: `${folder}/${name}`, data: quiz(title, [`${title}?`]) });

async function openStore(seed) {
  const opened = await harness.open(STORE_PAGE, { init: installWaitingHost, initArg: seed });
  return opened;
}

// Starts a load in the page; `finished` tells whether it has ended.
const startLoad = (page) => page.evaluate(() => {
  window.__loads = (window.__loads || 0) + 1;
  window.__loaded = StorageManager.loadLibrary().then((library) => { window.__loadsEnded = (window.__loadsEnded || 0) + 1; return library; });
});
const stored = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('studara_library')));
const storedIds = async (page) => (await stored(page)).map((entry) => entry.id);
const shownIds = (page) => page.evaluate(() => StorageManager.getLibrary().map((entry) => entry.id));

test('a folder that was not read keeps its quizzes\' records; one read without the file, or no longer mapped, drops them', async () => {
  const { page, context } = await openStore({});
  const paths = {
    away: '/media/usb/a.json', refused: '/srv/recusada/b.json', gone: '/home/ana/provas/c.json',
    here: '/home/ana/provas/d.json', unmapped: '/antiga/e.json', nested: '/media/usb/sub/f.json',
  };
  const ids = await page.evaluate(({ paths, meta }) => {
    const records = Object.entries(paths).map(([name, path]) => ({
      id: StorageManager.generateFileId(path), filePath: path, meta: { ...meta, timesPlayed: name.length },
    }));
    localStorage.setItem('studara_library', JSON.stringify(records));
    localStorage.setItem('studara_folders', JSON.stringify(['/media/usb', '/srv/recusada/', '/home/ana/provas']));
    return Object.fromEntries(Object.keys(paths).map((name, i) => [name, records[i].id]));
  }, { paths, meta: played(0) });

  await startLoad(page);
  await answerHost(page, 'read_quiz_directory', { path: '/media/usb', error: 'Not a directory' });
  await answerHost(page, 'read_quiz_directory', { path: '/srv/recusada/', error: 'Invalid directory path' });
  await answerHost(page, 'read_quiz_directory', { path: '/home/ana/provas', value: [file('/home/ana/provas', 'd.json', 'Aqui')] });
  await page.evaluate(() => window.__loaded);
  assert.deepEqual(await shownIds(page), [ids.here]);
  assert.deepEqual(await storedIds(page), [ids.here, ids.away, ids.refused]);

  // A change of the library in between keeps the records waiting for their folders.
  await page.evaluate((hereId) => StorageManager.updateQuizStats(hereId, { percent: 50, correct: 1, total: 2 }), ids.here);
  assert.deepEqual(await storedIds(page), [ids.here, ids.away, ids.refused]);

  // The disk is back: its quiz returns with its history.
  await startLoad(page);
  await answerHost(page, 'read_quiz_directory', { path: '/media/usb', value: [file('/media/usb', 'a.json', 'Pendrive')] });
  await answerHost(page, 'read_quiz_directory', { path: '/srv/recusada/', error: 'Not a directory' });
  await answerHost(page, 'read_quiz_directory', { path: '/home/ana/provas', value: [] });
  const library = await page.evaluate(() => window.__loaded);
  assert.deepEqual(library.map((entry) => [entry.id, entry.meta.timesPlayed, entry.meta.history.length]), [[ids.away, 4, 1]]);
  assert.deepEqual(await storedIds(page), [ids.away, ids.refused]);
  await context.close();
});

test('a save and a change of statistics during the first load are kept, and the store never holds less than before', async () => {
  const old = { id: 'quiz_1_a', data: quiz('Antigo', ['Antigo?']), meta: played(1) };
  const { page, context } = await openStore({ studara_folders: ['/provas'] });
  await page.evaluate(({ old, meta }) => {
    const fromFolder = { id: StorageManager.generateFileId('/provas/x.json'), filePath: '/provas/x.json', meta };
    localStorage.setItem('studara_library', JSON.stringify([old, fromFolder]));
  }, { old, meta: played(3) });
  await startLoad(page);
  const during = await page.evaluate((newQuiz) => {
    const added = StorageManager.addToLibrary(newQuiz);
    const statsSaved = StorageManager.updateQuizStats('quiz_1_a', { percent: 100, correct: 1, total: 1 });
    return { added, statsSaved, shown: StorageManager.getLibrary().length, stored: JSON.parse(localStorage.getItem('studara_library')) };
  }, quiz('Novo', ['Novo?']));
  assert.equal(during.added.success, true);
  assert.equal(during.statsSaved, true);
  // Readers still see no library, but the store holds every entry it held, and the new one.
  assert.equal(during.shown, 0);
  assert.equal(during.stored.length, 3);

  await answerHost(page, 'read_quiz_directory', { path: '/provas', value: [{ path: '/provas/x.json', data: quiz('Da pasta', ['Pasta?']) }] });
  const library = await page.evaluate(() => window.__loaded);
  assert.deepEqual(library.map((entry) => [entry.data.nomeSimulado, entry.meta.timesPlayed]), [['Antigo', 2], ['Novo', 0], ['Da pasta', 3]]);
  assert.equal((await stored(page)).length, 3);
  await context.close();
});

test('an older load that ends after a newer one, and a load that read a file deleted meanwhile, bring nothing back', async () => {
  const { page, context } = await openStore({ studara_folders: ['/provas'] });
  const penal = { path: '/provas/penal.json', data: quiz('Penal', ['Pena?']) };
  const civil = { path: '/provas/civil.json', data: quiz('Civil', ['Posse?']) };
  await startLoad(page);
  await startLoad(page);
  // The newer load sees the file written in between; the older one read the folder before.
  await page.evaluate(() => { window.__waiting.reverse(); });
  await answerHost(page, 'read_quiz_directory', { value: [penal, civil] });
  await page.waitForFunction(() => window.__loadsEnded === 1);
  await answerHost(page, 'read_quiz_directory', { value: [civil] });
  await page.waitForFunction(() => window.__loadsEnded === 2);
  assert.deepEqual(await page.evaluate(() => StorageManager.getLibrary().map((entry) => entry.data.nomeSimulado)), ['Penal', 'Civil']);

  // A load waits while Penal is deleted; its answer, read before the deletion, still lists the file.
  await startLoad(page);
  const penalId = await page.evaluate(() => StorageManager.getLibrary()[0].id);
  const removal = page.evaluate((id) => StorageManager.removeFromLibrary(id), penalId);
  await answerHost(page, 'delete_quiz_file', { path: penal.path });
  assert.equal((await removal).removed, true);
  await answerHost(page, 'read_quiz_directory', { value: [penal, civil] });
  await page.evaluate(() => window.__loaded);
  assert.deepEqual(await page.evaluate(() => StorageManager.getLibrary().map((entry) => entry.data.nomeSimulado)), ['Civil']);
  assert.equal((await stored(page)).length, 1);
  await context.close();
});

test('after a reset or a restore, neither a load nor a write that started before lands in the store', async () => {
  const old = { id: 'quiz_1_a', data: quiz('Antigo', ['Antigo?']), meta: played(1) };
  const restored = { id: 'quiz_9_z', data: quiz('Restaurado', ['Restaurado?']), meta: played(5) };
  // [how the store is replaced, what it holds afterwards]
  const cases = [
    ['reset', null],
    ['restore', [restored]],
  ];
  for (const [how, expected] of cases) {
    const { page, context } = await openStore({ studara_library: [old], studara_folders: ['/provas'] });
    await startLoad(page);
    await page.evaluate(({ how, restored }) => {
      if (how === 'reset') StorageManager.eraseAll();
      else StorageManager.restoreBackup({ studara_library: [restored], studara_folders: [] });
      // An autosave whose timer was running, and a quiz finished meanwhile.
      StorageManager.saveDraft({ nomeSimulado: 'Rascunho antigo', questoes: [] });
      StorageManager.updateQuizStats('quiz_9_z', { percent: 0, correct: 0, total: 1 });
    }, { how, restored });
    await answerHost(page, 'read_quiz_directory', { value: [{ path: '/provas/p.json', data: quiz('Pasta', ['Pasta?']) }] });
    await page.evaluate(() => window.__loaded);
    assert.deepEqual(await stored(page), expected, how);
    assert.equal(await page.evaluate(() => localStorage.getItem('studara_draft')), null, how);
    assert.deepEqual(await waitingCalls(page), [], how);
    await context.close();
  }
});

// ----- The program's page -----

const PROVAS = '/home/ana/provas';
const internal = (id, title, meta = played(1)) => ({ id, data: quiz(title, [`${title}?`]), meta });

// The page on a seeded store, its start-up load waiting for the folder `PROVAS`.
async function openProgram(seed) {
  const opened = await harness.open('/index.html', { init: installWaitingHost, initArg: { studara_folders: [PROVAS], ...seed } });
  await opened.page.waitForFunction(() => window.__waiting.some((call) => call.command === 'read_quiz_directory'));
  await opened.page.evaluate(() => { CONFIG.TIMINGS.TOAST_DURATION = 10 * 60 * 1000; });
  return opened;
}

const toasts = (page) => page.locator('#toast-container .toast').evaluateAll((all) => all.map((toast) => {
  const type = [...toast.classList].find((name) => name !== 'toast');
  return `${type}: ${toast.querySelector('.toast-message').textContent}`;
}));
const titles = async (page) => (await page.locator('#libraryList .library-card .lib-title').allTextContents()).sort();
const confirmDialog = (page) => page.locator('#customModal:not(.hidden) #modalBtnConfirm').click();

test('a file the host does not delete keeps its quiz, and the user is told why; a bulk deletion counts those left', async () => {
  const { page, context } = await openProgram({ studara_library: [internal('quiz_1_a', 'Civil')] });
  await answerHost(page, 'read_quiz_directory', {
    value: [file(PROVAS, 'penal.json', 'Penal'), file(PROVAS, 'trabalho.json', 'Trabalho')],
  });
  await page.locator('#libraryList .library-card').nth(2).waitFor();

  const penal = page.locator('#libraryList .library-card', { hasText: 'Penal' });
  await penal.locator('[data-action="toggle-card-menu"]').click();
  await penal.locator('[data-action="delete-quiz"]').click();
  await confirmDialog(page);
  await page.waitForFunction(() => window.__waiting.length === 1);
  assert.deepEqual(await toasts(page), [], 'nothing is said before the host answers');
  await answerHost(page, 'delete_quiz_file', { error: 'Permission denied (os error 13)' });
  assert.deepEqual(await toasts(page), [
    'error: O arquivo do simulado não foi excluído: o sistema recusou a exclusão (Permission denied (os error 13)). O simulado continua na biblioteca.',
  ]);
  assert.deepEqual(await titles(page), ['Civil', 'Penal', 'Trabalho']);
  assert.equal((await stored(page)).length, 3);

  await page.evaluate(() => document.getElementById('toast-container').replaceChildren());
  await page.locator('#btnToggleSelection').click();
  await page.locator('[data-action="select-all-library"]').click();
  await page.locator('#libDeleteSelectedBtn').click();
  await confirmDialog(page);
  await page.waitForFunction(() => window.__waiting.length === 1);
  await answerHost(page, 'delete_quiz_file', { path: `${PROVAS}/penal.json`, error: 'File does not exist' });
  await page.waitForFunction(() => window.__waiting.length === 1);
  await answerHost(page, 'delete_quiz_file', { path: `${PROVAS}/trabalho.json` });
  assert.deepEqual(await toasts(page), [
    'info: 2 simulados excluídos.',
    'error: 1 simulado não pôde ser excluído, pois seu arquivo não foi apagado: o arquivo não foi encontrado. Ele continua na biblioteca.',
  ]);
  assert.deepEqual(await titles(page), ['Penal']);
  assert.deepEqual((await stored(page)).map((entry) => entry.filePath), [`${PROVAS}/penal.json`]);
  await context.close();
});

test('"Iniciar" during the first load keeps the library and the new quiz, and the draft stays cleared', async () => {
  const { writeQuiz } = await import('../support/creator-page.mjs');
  const { pauseClock } = await import('../support/browser.mjs');
  const { page, context } = await openProgram({ studara_library: [internal('quiz_1_a', 'Antigo')] });
  await pauseClock(page);
  await page.click('.nav-item[data-action="show-creator"]');
  await writeQuiz(page, { title: 'Novo' }, [{ statement: 'Quanto é 2 + 2?' }]);
  await page.click('#btnStartQuiz');
  // The quiz screen comes 300 ms after the start.
  await page.clock.runFor(300);
  await page.locator('#quizScreen:not(.hidden)').waitFor();
  assert.deepEqual((await stored(page)).map((entry) => entry.data.nomeSimulado), ['Antigo', 'Novo']);

  await answerHost(page, 'read_quiz_directory', { value: [] });
  assert.deepEqual(await page.evaluate(() => StorageManager.getLibrary().map((entry) => entry.data.nomeSimulado)), ['Antigo', 'Novo']);
  assert.deepEqual((await stored(page)).map((entry) => entry.data.nomeSimulado), ['Antigo', 'Novo']);
  assert.equal(await page.evaluate(() => localStorage.getItem('studara_draft')), null);
  await context.close();
});

test('a reset waiting for the key store leaves no old quiz when the load in flight ends', async () => {
  const { page, context } = await openProgram({ studara_library: [internal('quiz_1_a', 'Antigo')] });
  await page.locator('.sidebar-nav [data-action="show-settings"]').click();
  await page.locator('[data-action="reset-app"]').click();
  await confirmDialog(page);
  await page.waitForFunction(() => window.__waiting.some((call) => call.command === 'delete_service_key'));
  await answerHost(page, 'read_quiz_directory', { value: [file(PROVAS, 'penal.json', 'Penal')] });
  assert.equal(await page.evaluate(() => localStorage.getItem('studara_library')), null);
  assert.equal(await page.evaluate(() => localStorage.length), 0);
  await context.close();
});

test('stored counts given as texts are counted, and a draft whose title is no text shows an empty title', async () => {
  const { question, entry } = await import('../support/quiz-page.mjs');
  const played = entry('quiz_n', { nomeSimulado: 'Contas', questoes: [question(1, 'Primeira?')] }, { timesPlayed: '2' });
  played.meta.wrongQuestions = [{ sourceQuizId: 'quiz_n', sourceQuizName: 'Contas', questao: played.data.questoes[0], errorCount: '2' }];
  const { page, context } = await openProgram({
    studara_library: [played],
    studara_draft: { nomeSimulado: { texto: 'x' }, descricao: ['y'], questoes: [] },
  });
  await answerHost(page, 'read_quiz_directory', { value: [] });
  await page.locator('.library-card [data-action="load-quiz"]').click();
  const { chooseOptionsAndStart, answer } = await import('../support/quiz-page.mjs');
  await chooseOptionsAndStart(page, { mode: 'study' });
  await answer(page, 'B');
  await page.locator('#finishBtn').click();
  await page.locator('[data-action="finalize-process"]').click();
  await page.locator('#resultScreen:not(.hidden)').waitFor();
  const [meta] = (await stored(page)).map((item) => item.meta);
  assert.deepEqual([meta.timesPlayed, meta.wrongQuestions[0].errorCount], [3, 3]);

  await page.click('.nav-item[data-action="show-creator"]');
  assert.deepEqual([await page.inputValue('#builderTitle'), await page.inputValue('#builderDesc')], ['', '']);
  await context.close();
});
