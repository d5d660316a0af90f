import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { fillStorage, openStorePage, quiz } from '../support/store-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const meta = (changes = {}) => ({
  addedAt: 1700000000000, questionsCount: 1, timesPlayed: 0, lastPlayed: null, averageScore: 0, history: [], wrongQuestions: [], ...changes,
});
const FILE_PATH = 'C:\\Provas\\penal.json';
const STORED = [
  { id: 'quiz_1_a', data: quiz('Civil', ['O que é posse?']), meta: meta() },
  { id: 'quiz_2_b', data: quiz('Trabalho', ['O que é CLT?']), meta: meta() },
];

// A loaded library of two internal entries and one folder-backed entry; afterwards every
// write to local storage is recorded by key.
async function openLoadedLibrary() {
  const opened = await openStorePage(harness, { folders: { 'C:\\Provas': [{ path: FILE_PATH, data: quiz('Penal', ['Qual é a pena?']) }] } });
  await opened.page.evaluate(async (stored) => {
    localStorage.setItem('studara_library', JSON.stringify(stored));
    localStorage.setItem('studara_folders', JSON.stringify(['C:\\Provas']));
    await StorageManager.loadLibrary();
    window.__writes = [];
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function recordWrite(key, value) {
      window.__writes.push(key);
      return setItem.call(this, key, value);
    };
  }, STORED);
  return opened;
}

test('adding a quiz appends a fresh internal entry; the same quiz is a duplicate and writes nothing', async () => {
  const { page, context } = await openLoadedLibrary();
  const result = await page.evaluate(({ added, sameAsFirst, sameAsFile, twinOfFirst }) => {
    const before = Date.now();
    const fresh = StorageManager.addToLibrary(added);
    const writesAfterAdd = window.__writes.length;
    const duplicate = StorageManager.addToLibrary(sameAsFirst);
    const fileDuplicate = StorageManager.addToLibrary(sameAsFile);
    const writesAfterDuplicates = window.__writes.length;
    const entry = StorageManager.getById(fresh.id);
    const storedLast = JSON.parse(localStorage.getItem('studara_library')).at(-1);
    const twin = StorageManager.addToLibrary(twinOfFirst);
    return {
      fresh, duplicate, fileDuplicate, twin, before, entry, storedLast,
      writes: window.__writes,
      writesAfterAdd,
      writesAfterDuplicates,
      ids: StorageManager.getLibrary().map((e) => e.id),
    };
  }, {
    added: quiz('Novo', ['Primeira?', 'Segunda?']),
    // The same quiz, its members in another order.
    sameAsFirst: (({ nomeSimulado, descricao, questoes }) => ({ questoes, descricao, nomeSimulado }))(quiz('Civil', ['O que é posse?'])),
    sameAsFile: quiz('Penal', ['Qual é a pena?']),
    // Same title and statements, other alternative texts, answers and description: another quiz.
    twinOfFirst: (() => {
      const q = { ...quiz('Civil', ['O que é posse?'], ['outra', 'coisa']), descricao: 'diferente' };
      q.questoes[0].respostasCorretas = ['b'];
      return q;
    })(),
  });
  assert.equal(result.fresh.success, true);
  assert.equal(result.fresh.isDuplicate, undefined);
  const [, time, suffix] = result.fresh.id.match(/^quiz_(\d+)_([0-9a-z]{1,7})$/) || [];
  assert.ok(Number(time) >= result.before && suffix, result.fresh.id);
  assert.deepEqual(result.entry.meta, { addedAt: Number(time), questionsCount: 2, timesPlayed: 0, lastPlayed: null, averageScore: 0, history: [], wrongQuestions: [] });
  assert.deepEqual(result.storedLast, result.entry);
  assert.equal(result.ids[3], result.fresh.id);
  assert.deepEqual(result.duplicate, { success: true, id: 'quiz_1_a', isDuplicate: true });
  assert.equal(result.fileDuplicate.id, result.ids[2]);
  assert.equal(result.fileDuplicate.isDuplicate, true);
  assert.equal(result.writesAfterAdd, 1);
  assert.equal(result.writesAfterDuplicates, 1);
  // A fingerprint shared with a different quiz is no duplicate: that quiz is added too.
  assert.equal(result.twin.isDuplicate, undefined);
  assert.equal(result.ids.length, 5);
  assert.equal(result.ids[4], result.twin.id);
  assert.deepEqual(result.writes, ['studara_library', 'studara_library']);
  await context.close();
});

test('an untitled quiz is stored, and the next load drops it', async () => {
  const { page, context } = await openLoadedLibrary();
  const result = await page.evaluate(async () => {
    const added = StorageManager.addToLibrary({ nomeSimulado: '', questoes: [] });
    const stored = JSON.parse(localStorage.getItem('studara_library')).some((entry) => entry.id === added.id);
    const again = StorageManager.addToLibrary({ nomeSimulado: '', questoes: [] });
    const reloaded = await StorageManager.loadLibrary();
    return { added, stored, again, present: reloaded.some((entry) => entry.id === added.id) };
  });
  assert.equal(result.added.success, true);
  assert.equal(result.stored, true);
  // Without a fingerprint the same quiz matches the first entry without one.
  assert.deepEqual(result.again, { success: true, id: result.added.id, isDuplicate: true });
  assert.equal(result.present, false);
  await context.close();
});

test('replacing a quiz keeps the entry\'s id, position and statistics', async () => {
  const { page, context } = await openLoadedLibrary();
  const result = await page.evaluate((replacement) => {
    StorageManager.updateQuizStats('quiz_2_b', { percent: 80, correct: 4, total: 5 });
    const fileId = StorageManager.getLibrary()[2].id;
    const replaced = StorageManager.replaceInLibrary('quiz_2_b', replacement);
    const fileReplaced = StorageManager.replaceInLibrary(fileId, replacement);
    window.__writes.length = 0;
    const unknown = StorageManager.replaceInLibrary('quiz_nao_existe', replacement);
    return {
      replaced, fileReplaced, unknown,
      writes: window.__writes.length,
      library: StorageManager.getLibrary(),
      stored: JSON.parse(localStorage.getItem('studara_library')),
    };
  }, quiz('Trabalho revisto', ['A?', 'B?', 'C?']));
  assert.deepEqual([result.replaced, result.fileReplaced, result.unknown, result.writes], [true, true, false, 0]);
  const entry = result.library[1];
  assert.equal(entry.id, 'quiz_2_b');
  assert.equal(entry.data.nomeSimulado, 'Trabalho revisto');
  assert.deepEqual([entry.meta.questionsCount, entry.meta.timesPlayed, entry.meta.averageScore], [3, 1, 80]);
  assert.deepEqual(result.stored[1], entry);
  // The folder-backed entry changes in memory; the store keeps only its meta.
  assert.equal(result.library[2].data.nomeSimulado, 'Trabalho revisto');
  assert.deepEqual(Object.keys(result.stored[2]), ['id', 'filePath', 'meta']);
  assert.equal(result.stored[2].meta.questionsCount, 3);
  await context.close();
});

test('recording attempts keeps ten history entries and averages them, halves rounded up', async () => {
  const { page, context } = await openLoadedLibrary();
  const result = await page.evaluate(() => {
    const scores = [0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100];
    const before = Date.now();
    scores.forEach((percent, i) => StorageManager.updateQuizStats('quiz_1_a', { percent, correct: i, total: 10, incorrect: 1, unanswered: 0 }));
    StorageManager.updateQuizStats('quiz_2_b', { percent: 50, correct: 1, total: 2 });
    StorageManager.updateQuizStats('quiz_2_b', { percent: 75, correct: 3, total: 4 });
    window.__writes.length = 0;
    const unknown = StorageManager.updateQuizStats('quiz_nao_existe', { percent: 10, correct: 1, total: 10 });
    return {
      before,
      many: StorageManager.getById('quiz_1_a').meta,
      two: StorageManager.getById('quiz_2_b').meta,
      stored: JSON.parse(localStorage.getItem('studara_library'))[0].meta,
      unknown,
      writes: window.__writes.length,
    };
  });
  const { many, two } = result;
  assert.equal(many.history.length, 10);
  assert.deepEqual(many.history.map((h) => h.score), [100, 90, 80, 70, 60, 50, 40, 30, 20, 10]);
  assert.deepEqual(Object.keys(many.history[0]), ['playedAt', 'score', 'correct', 'total']);
  assert.deepEqual([many.history[0].correct, many.history[0].total], [10, 10]);
  assert.equal(many.timesPlayed, 11);
  assert.equal(many.averageScore, 55);
  assert.ok(many.lastPlayed >= result.before && many.lastPlayed === many.history[0].playedAt);
  assert.deepEqual(Object.keys(many), ['addedAt', 'questionsCount', 'timesPlayed', 'lastPlayed', 'averageScore', 'history', 'wrongQuestions']);
  assert.deepEqual(result.stored, many);
  assert.equal(two.averageScore, 63);
  assert.deepEqual([result.unknown, result.writes], [false, 0]);
  await context.close();
});

test('meta updates replace members in place and append new ones; wrong-answer lists are stored unchanged', async () => {
  const { page, context } = await openLoadedLibrary();
  const result = await page.evaluate(() => {
    const list = [{ sourceQuizId: 'quiz_1_a', sourceQuizName: 'Civil', questao: { id: 1, enunciado: 'O que é posse?' }, errorCount: 2, extra: true }];
    const merged = StorageManager.updateLibraryMeta('quiz_1_a', { novo: 1, averageScore: 42 });
    const saved = StorageManager.saveWrongQuestions('quiz_1_a', list);
    window.__writes.length = 0;
    const unknown = StorageManager.updateLibraryMeta('quiz_nao_existe', { novo: 1 });
    return { merged, saved, unknown, writes: window.__writes.length, meta: JSON.parse(localStorage.getItem('studara_library'))[0].meta, list };
  });
  assert.deepEqual([result.merged, result.saved, result.unknown, result.writes], [true, true, false, 0]);
  assert.deepEqual(Object.keys(result.meta), ['addedAt', 'questionsCount', 'timesPlayed', 'lastPlayed', 'averageScore', 'history', 'wrongQuestions', 'novo']);
  assert.equal(result.meta.averageScore, 42);
  assert.deepEqual(result.meta.wrongQuestions, result.list);
  await context.close();
});

test('removing entries drops their sessions and deletes the files of folder-backed ones; a file not deleted keeps its entry', async () => {
  const { page, context, logs } = await openLoadedLibrary();
  const result = await page.evaluate(async () => {
    const fileId = StorageManager.getLibrary()[2].id;
    for (const id of ['quiz_1_a', 'quiz_2_b', fileId, 'quiz_nao_existe']) StorageManager.saveSession(id, { libraryId: id, mode: 'study' });
    const deletions = () => window.__standIn.calls.filter((call) => call.command === 'delete_quiz_file').map((call) => call.args.path);

    const internal = await StorageManager.removeFromLibrary('quiz_1_a');
    const afterInternal = deletions();
    window.__standIn.deleteFails = true;
    const file = await StorageManager.removeFromLibrary(fileId);
    const afterFile = deletions();
    window.__writes.length = 0;
    const unknown = await StorageManager.removeFromLibrary('quiz_nao_existe');
    const unknownWrites = [...window.__writes];
    return {
      internal, unknown, afterInternal, afterFile, unknownWrites,
      file: { ...file, failure: String(file.failure) },
      ids: StorageManager.getLibrary().map((entry) => entry.id),
      stored: JSON.parse(localStorage.getItem('studara_library')).map((entry) => entry.id),
      sessions: Object.keys(StorageManager.getAllSessions()),
      fileId,
    };
  });
  assert.deepEqual(result.internal, { removed: true, failure: null, saved: true });
  assert.deepEqual(result.file, { removed: false, failure: 'Error: Access is denied. (os error 5)', saved: true });
  assert.deepEqual(result.unknown, { removed: true, failure: null, saved: true });
  assert.deepEqual(result.afterInternal, []);
  assert.deepEqual(result.afterFile, [FILE_PATH]);
  assert.deepEqual(result.unknownWrites, ['studara_session', 'studara_library']);
  assert.deepEqual(result.ids, ['quiz_2_b', result.fileId]);
  assert.deepEqual(result.stored, ['quiz_2_b', result.fileId]);
  assert.deepEqual(result.sessions, ['quiz_2_b', result.fileId]);
  assert.ok((await logs()).some((entry) => entry.text === 'Failed to delete file from disk: Error: Access is denied. (os error 5)'));
  await context.close();
});

test('removing several entries writes the library once', async () => {
  const { page, context } = await openLoadedLibrary();
  const result = await page.evaluate(async () => {
    const fileId = StorageManager.getLibrary()[2].id;
    StorageManager.saveSession(fileId, { libraryId: fileId });
    StorageManager.saveSession('quiz_2_b', { libraryId: 'quiz_2_b' });
    window.__writes.length = 0;
    const removed = await StorageManager.removeManyFromLibrary([fileId, 'quiz_1_a', 'quiz_nao_existe']);
    return {
      removed: removed.removed.length === 3 && removed.failures.length === 0 && removed.saved,
      libraryWrites: window.__writes.filter((key) => key === 'studara_library').length,
      ids: StorageManager.getLibrary().map((entry) => entry.id),
      sessions: Object.keys(StorageManager.getAllSessions()),
      deleted: window.__standIn.calls.filter((call) => call.command === 'delete_quiz_file').map((call) => call.args.path),
    };
  });
  assert.deepEqual(result, { removed: true, libraryWrites: 1, ids: ['quiz_2_b'], sessions: ['quiz_2_b'], deleted: [FILE_PATH] });
  await context.close();
});

test('merged wrong-answer lists follow library order and keep the first record per source and question', async () => {
  const { page, context } = await openLoadedLibrary();
  const wrong = (source, id, errorCount) => ({ sourceQuizId: source, sourceQuizName: source, questao: { id, enunciado: `Q${id}` }, errorCount });
  const result = await page.evaluate((lists) => {
    StorageManager.saveWrongQuestions('quiz_1_a', lists.first);
    StorageManager.saveWrongQuestions('quiz_2_b', lists.second);
    const summary = (records) => records.map((r) => `${r.sourceQuizId}/${r.questao.id}/${r.errorCount}`);
    return {
      listed: summary(StorageManager.getAggregatedWrong(['quiz_2_b', 'quiz_1_a'])),
      all: summary(StorageManager.getAggregatedWrong(null)),
      one: summary(StorageManager.getAggregatedWrong(['quiz_2_b'])),
      none: StorageManager.getAggregatedWrong([]),
    };
  }, {
    first: [wrong('quiz_1_a', 1, 1), wrong('fonte', 7, 1), wrong('quiz_1_a', '1', 5)],
    second: [wrong('fonte', '7', 3), wrong('quiz_2_b', 1, 2)],
  });
  assert.deepEqual(result.listed, ['quiz_1_a/1/1', 'fonte/7/1', 'quiz_2_b/1/2']);
  assert.deepEqual(result.all, result.listed);
  assert.deepEqual(result.one, ['fonte/7/3', 'quiz_2_b/1/2']);
  assert.deepEqual(result.none, []);
  await context.close();
});

test('a refused library write reports SAVE_FAILED and leaves the library in memory as stored', async () => {
  const { page, context } = await openLoadedLibrary();
  await page.evaluate(fillStorage);
  const result = await page.evaluate((added) => {
    const outcome = StorageManager.addToLibrary(added);
    return {
      outcome,
      inMemory: StorageManager.getLibrary().length,
      stored: JSON.parse(localStorage.getItem('studara_library')).length,
      stats: StorageManager.updateQuizStats('quiz_1_a', { percent: 100, correct: 1, total: 1 }),
      timesPlayed: StorageManager.getById('quiz_1_a').meta.timesPlayed,
    };
  }, quiz('Um simulado com um título bem longo', ['Uma pergunta razoavelmente longa?']));
  assert.deepEqual(result, { outcome: { success: false, reason: 'SAVE_FAILED' }, inMemory: 3, stored: 3, stats: false, timesPlayed: 1 });
  await context.close();
});
