import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { fillStorage, openStorePage, quiz } from '../support/store-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const playedMeta = (timesPlayed) => ({
  addedAt: 1700000000000,
  questionsCount: 99,
  timesPlayed,
  lastPlayed: 1700000500000,
  averageScore: 80,
  history: [{ playedAt: 1700000500000, score: 80, correct: 4, total: 5 }],
  wrongQuestions: [],
});

async function load(page, { stored, folders }) {
  return page.evaluate(async ({ stored, folders }) => {
    localStorage.setItem('studara_library', typeof stored === 'string' ? stored : JSON.stringify(stored));
    if (folders !== undefined) localStorage.setItem('studara_folders', JSON.stringify(folders));
    const before = StorageManager.getLibrary();
    const library = await StorageManager.loadLibrary();
    return {
      before,
      library,
      same: library === StorageManager.getLibrary(),
      stored: JSON.parse(localStorage.getItem('studara_library')),
      calls: window.__standIn ? window.__standIn.calls.map((call) => call.args.path) : null,
    };
  }, { stored, folders });
}

test('fingerprints and path ids come out as their vectors', async () => {
  const { page, context } = await openStorePage(harness);
  const withAlternatives = (title, pairs) => ({
    nomeSimulado: title,
    questoes: pairs.map(([enunciado, count]) => ({ enunciado, alternativas: Array.from({ length: count }, (_, i) => ({ id: String(i), texto: 't' })) })),
  });
  // [quiz, fingerprint]
  const fingerprints = [
    [withAlternatives('abc', [['abcde', 2]]), 'q_lr58hr'],
    [withAlternatives('Simulado 1', []), 'q_4cldv1'],
    [{ nomeSimulado: 'Simulado 1' }, 'q_4cldv1'],
    [withAlternatives('Simulado 1', [['Quanto é 2 + 2?', 4]]), 'q_uz3ooq'],
    [withAlternatives('Simulado 1', [['Quanto é 2 + 2?', 5]]), 'q_uz3oop'],
    [withAlternatives('Simulado 1', [['Quanto é 2 + 2?', 4], ['Qual é a capital do Brasil?', 5]]), 'q_kywqk9'],
    // Only the title, statements and alternative counts count.
    [{ ...withAlternatives('abc', [['abcde', 2]]), descricao: 'outra', tags: ['t'], tempoLimiteMinutos: 5 }, 'q_lr58hr'],
    [{ nomeSimulado: '' , questoes: [] }, null],
    [{ questoes: [] }, null],
    [null, null],
  ];
  // [path, id]
  const ids = [
    ['abc', 'file_22ci'],
    ['abcdefghij', 'file_29irom3'],
    ['C:\\Simulados\\prova.json', 'file_h82p56'],
    ['C:\\Simulados\\Direito\\penal_2024.json', 'file_28or3wf'],
    ['/home/user/simulados/prova.json', 'file_2eww9gb'],
  ];
  const results = await page.evaluate(({ fingerprints, ids }) => ({
    fingerprints: fingerprints.map((q) => StorageManager.generateFingerprint(q)),
    ids: ids.map((path) => StorageManager.generateFileId(path)),
    // A question that is no object counts as "undefined" with no alternatives.
    oddQuestions: StorageManager.generateFingerprint({ nomeSimulado: 'T', questoes: [1, null, { alternativas: [1] }] })
      === `q_${Utils.hash('T|undefined|0|undefined|0|undefined|1')}`,
  }), { fingerprints: fingerprints.map(([q]) => q), ids: ids.map(([path]) => path) });
  fingerprints.forEach(([q, expected], i) => assert.equal(results.fingerprints[i], expected, JSON.stringify(q)));
  ids.forEach(([path, expected], i) => assert.equal(results.ids[i], expected, path));
  assert.equal(results.oddQuestions, true);
  await context.close();
});

test('without the host the library is the titled internal entries, one per quiz, in stored order', async () => {
  const { page, context } = await openStorePage(harness);
  const first = { id: 'quiz_1_a', data: quiz('Penal', ['Qual é a pena?']), meta: playedMeta(1), extra: 'kept' };
  const untitled = { id: 'quiz_2_b', data: quiz('', ['Sem título']), meta: playedMeta(0) };
  const second = { id: 'quiz_3_c', data: { ...quiz('Civil', ['O que é posse?']), autor: 'Ana' }, meta: playedMeta(0), origem: 'antiga' };
  const folderBacked = { id: 'file_h82p56', filePath: 'C:\\Simulados\\prova.json', meta: playedMeta(2) };
  // The same quiz as the first: it takes the first one's place.
  const firstAgain = { id: 'quiz_4_d', data: quiz('Penal', ['Qual é a pena?']), meta: playedMeta(7) };
  // Same title and statements as the first, other alternative texts: the same fingerprint, another quiz.
  const twin = { id: 'quiz_6_f', data: quiz('Penal', ['Qual é a pena?'], ['outra', 'coisa']), meta: playedMeta(3) };
  const noData = { id: 'quiz_5_e', meta: playedMeta(0) };
  const result = await load(page, { stored: [first, untitled, second, folderBacked, null, noData, twin, firstAgain], folders: ['C:\\Simulados'] });
  assert.deepEqual(result.before, []);
  assert.equal(result.same, true);
  assert.deepEqual(result.library, [firstAgain, second, twin]);
  // No folder was read, so the file's statistics wait for the next start with the host.
  assert.deepEqual(result.stored, [firstAgain, second, twin, folderBacked]);
  await context.close();
});

test('an unreadable stored library loads empty and is replaced', async () => {
  const { page, context } = await openStorePage(harness, { folders: {} });
  const result = await load(page, { stored: '[{"id":"quiz_1"', folders: [] });
  assert.deepEqual(result.library, []);
  assert.deepEqual(result.stored, []);
  await context.close();
});

test('a file equal to an internal entry takes its place and statistics', async () => {
  const saved = { id: 'quiz_1_a', data: quiz('Penal', ['Qual é a pena?', 'E a multa?']), meta: playedMeta(4) };
  const other = { id: 'quiz_2_b', data: quiz('Civil', ['O que é posse?']), meta: playedMeta(0) };
  const fileQuiz = { ...quiz('Penal', ['Qual é a pena?', 'E a multa?']), novo: { membro: 1 } };
  const { page, context } = await openStorePage(harness, { folders: { 'C:\\Provas': [{ path: 'C:\\Provas\\penal.json', data: fileQuiz }] } });
  const result = await load(page, { stored: [saved, other], folders: ['C:\\Provas'] });
  const id = await page.evaluate(() => StorageManager.generateFileId('C:\\Provas\\penal.json'));
  const meta = { ...playedMeta(4), questionsCount: 2 };
  assert.deepEqual(result.library, [{ id, filePath: 'C:\\Provas\\penal.json', data: fileQuiz, meta }, other]);
  assert.deepEqual(Object.keys(result.library[0]), ['id', 'filePath', 'data', 'meta']);
  assert.deepEqual(result.stored, [{ id, filePath: 'C:\\Provas\\penal.json', meta }, other]);
  assert.deepEqual(Object.keys(result.stored[0]), ['id', 'filePath', 'meta']);
  await context.close();
});

test('folders are read one after another; a refused folder is logged and skipped', async () => {
  const pathA1 = 'C:\\A\\penal.json';
  const pathB1 = 'D:\\B\\copia-penal.json';
  const penal = quiz('Penal', ['Qual é a pena?']);
  const folders = {
    'C:\\A': [
      { path: pathA1, data: penal },
      { path: 'C:\\A\\civil.json', data: quiz('Civil', ['O que é posse?', 'E a propriedade?', 'E o usufruto?']) },
    ],
    'D:\\B': [
      null,
      { path: 5, data: penal },
      { path: 'D:\\B\\sem-titulo.json', data: { questoes: [1] } },
      { path: pathB1, data: penal },
      { path: 'D:\\B\\estranho.json', data: { nomeSimulado: 'Estranho', questoes: [1, null] } },
    ],
  };
  const { page, context, logs } = await openStorePage(harness, { folders });
  const idOf = (path) => page.evaluate((p) => StorageManager.generateFileId(p), path);
  const [idA1, idB1, idGone] = [await idOf(pathA1), await idOf(pathB1), await idOf('C:\\sumiu.json')];
  const stored = [
    { id: idA1, filePath: pathA1, meta: playedMeta(5), ignored: 'x' },
    { id: idGone, filePath: 'C:\\sumiu.json', meta: playedMeta(9) },
  ];
  const result = await load(page, { stored, folders: ['C:\\A', 'Z:\\nao-existe', 'D:\\B'] });

  assert.deepEqual(result.calls, ['C:\\A', 'Z:\\nao-existe', 'D:\\B']);
  assert.equal(await page.evaluate(() => window.__standIn.maxActive), 1);
  assert.ok((await logs()).some((entry) => entry.level === 'error' && entry.text === 'Failed to read folder: Z:\\nao-existe Error: Not a directory'));

  // The later equal file takes the earlier one's place and, having no meta of its own, its meta.
  assert.deepEqual(result.library.map((entry) => [entry.filePath, entry.meta.timesPlayed, entry.meta.questionsCount]), [
    [pathB1, 5, 1],
    ['C:\\A\\civil.json', 0, 3],
    ['D:\\B\\estranho.json', 0, 2],
  ]);
  assert.equal(result.library[0].id, idB1);
  const fresh = result.library[1].meta;
  assert.deepEqual({ ...fresh, addedAt: 0 }, { addedAt: 0, questionsCount: 3, timesPlayed: 0, lastPlayed: null, averageScore: 0, history: [], wrongQuestions: [] });
  assert.ok(Math.abs(fresh.addedAt - Date.now()) < 60000);
  // The vanished file's meta is not written again.
  assert.deepEqual(result.stored.map((entry) => entry.id), result.library.map((entry) => entry.id));
  await context.close();
});

test('a folder listed twice keeps each file once with its own meta', async () => {
  const penal = { path: 'C:\\A\\penal.json', data: quiz('Penal', ['Qual é a pena?']) };
  const civil = { path: 'C:\\A\\civil.json', data: quiz('Civil', ['O que é posse?']) };
  const { page, context } = await openStorePage(harness, { folders: { 'C:\\A': [penal, civil] } });
  const id = await page.evaluate(() => StorageManager.generateFileId('C:\\A\\penal.json'));
  const result = await load(page, { stored: [{ id, filePath: penal.path, meta: playedMeta(3) }], folders: ['C:\\A', 'C:\\A'] });
  assert.deepEqual(result.calls, ['C:\\A', 'C:\\A']);
  assert.deepEqual(result.library.map((entry) => [entry.filePath, entry.meta.timesPlayed]), [[penal.path, 3], [civil.path, 0]]);
  await context.close();
});

test('a changed file keeps its id and statistics; a moved one starts afresh', async () => {
  const path = 'C:\\A\\penal.json';
  const { page, context } = await openStorePage(harness, { folders: { 'C:\\A': [{ path, data: quiz('Penal', ['Qual é a pena?']) }] } });
  const first = await load(page, { stored: [], folders: ['C:\\A'] });
  await page.evaluate((id) => StorageManager.updateQuizStats(id, { percent: 90, correct: 9, total: 10 }), first.library[0].id);

  const changed = await page.evaluate(async (p) => {
    window.__standIn.folders['C:\\A'] = [{ path: p, data: { nomeSimulado: 'Penal revisto', questoes: [{ enunciado: 'Nova' }] } }];
    return StorageManager.loadLibrary();
  }, path);
  assert.equal(changed[0].id, first.library[0].id);
  assert.deepEqual([changed[0].meta.timesPlayed, changed[0].meta.averageScore, changed[0].data.nomeSimulado], [1, 90, 'Penal revisto']);

  const moved = await page.evaluate(async () => {
    window.__standIn.folders['C:\\A'][0].path = 'C:\\A\\renomeado.json';
    return StorageManager.loadLibrary();
  });
  assert.notEqual(moved[0].id, first.library[0].id);
  assert.equal(moved[0].meta.timesPlayed, 0);
  await context.close();
});

test('the folder list comes from SettingsManager when it is present, and an unreadable stored list reads nothing', async () => {
  const { page, context } = await openStorePage(harness, { folders: { 'C:\\A': [], 'C:\\B': [] } });
  const unreadable = await page.evaluate(async () => {
    localStorage.setItem('studara_folders', '{"0":"C:\\\\A"}');
    await StorageManager.loadLibrary();
    return window.__standIn.calls.length;
  });
  assert.equal(unreadable, 0);
  const fromSettings = await page.evaluate(async () => {
    localStorage.setItem('studara_folders', JSON.stringify(['C:\\A']));
    window.SettingsManager = { getFolders: () => ['C:\\B'] };
    await StorageManager.loadLibrary();
    return window.__standIn.calls.map((call) => call.args.path);
  });
  assert.deepEqual(fromSettings, ['C:\\B']);
  await context.close();
});

test('a bridge whose call throws is treated as a refused folder', async () => {
  const { page, context, logs } = await openStorePage(harness);
  const library = await page.evaluate(async () => {
    window.__HOST__ = { core: { invoke() { throw new Error('bridge gone'); } } };
    localStorage.setItem('studara_folders', JSON.stringify(['C:\\A']));
    localStorage.setItem('studara_library', JSON.stringify([{ id: 'quiz_1', data: { nomeSimulado: 'T', questoes: [] }, meta: {} }]));
    return StorageManager.loadLibrary();
  });
  assert.deepEqual(library.map((entry) => entry.id), ['quiz_1']);
  assert.ok((await logs()).some((entry) => entry.text === 'Failed to read folder: C:\\A Error: bridge gone'));
  await context.close();
});

test('a refused write of the loaded library keeps the new library in memory', async () => {
  const { page, context, logs } = await openStorePage(harness, { folders: { 'C:\\A': [{ path: 'C:\\A\\p.json', data: quiz('Penal', ['Qual é a pena?']) }] } });
  await page.evaluate(() => {
    localStorage.setItem('studara_library', '[]');
    localStorage.setItem('studara_folders', JSON.stringify(['C:\\A']));
  });
  await page.evaluate(fillStorage);
  const result = await page.evaluate(async () => {
    const library = await StorageManager.loadLibrary();
    return { count: library.length, inMemory: StorageManager.getLibrary().length, stored: localStorage.getItem('studara_library') };
  });
  assert.deepEqual(result, { count: 1, inMemory: 1, stored: '[]' });
  assert.ok((await logs()).some((entry) => entry.text.startsWith('Error saving studara_library to storage')));
  await context.close();
});
