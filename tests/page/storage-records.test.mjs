import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { fillStorage, openStorePage } from '../support/store-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

test('absent and unreadable values give each reader its default', async () => {
  const { page, context, logs } = await openStorePage(harness);
  // [key, stored text or null for a missing key, reader, expected]
  const cases = [
    ['studara_library', null, 'StorageManager.get(key, [])', []],
    ['studara_library', '', 'StorageManager.get(key, [])', []],
    ['studara_library', '[{"id"', 'StorageManager.get(key, [])', []],
    ['studara_library', 'null', 'StorageManager.get(key, [])', []],
    ['studara_library', '{"id":"quiz_1"}', 'StorageManager.get(key, [])', []],
    ['studara_library', '"texto"', 'StorageManager.get(key, [])', []],
    ['studara_library', '[1,"a"]', 'StorageManager.get(key, [])', [1, 'a']],
    ['studara_session', 'null', 'StorageManager.getAllSessions()', {}],
    ['studara_session', '[]', 'StorageManager.getAllSessions()', {}],
    ['studara_session', '{', 'StorageManager.getAllSessions()', {}],
    ['studara_session', '[{"quiz_1":{}}]', 'StorageManager.getSession("quiz_1")', null],
    ['studara_session', '{"quiz_1":{"mode":"study"}}', 'StorageManager.getSession("quiz_1")', { mode: 'study' }],
    ['studara_draft', '', 'StorageManager.getDraft()', null],
    ['studara_draft', '[]', 'StorageManager.getDraft()', null],
    ['studara_draft', '42', 'StorageManager.getDraft()', null],
    ['studara_draft', '"rascunho"', 'StorageManager.getDraft()', null],
    ['studara_draft', 'true', 'StorageManager.getDraft()', null],
    ['studara_draft', '{"nomeSimulado":"A"', 'StorageManager.getDraft()', null],
    ['studara_draft', '{"nomeSimulado":"A"}', 'StorageManager.getDraft()', { nomeSimulado: 'A' }],
    ['studara_collections', '{"id":"col_1"}', 'StorageManager.get(key, [])', []],
    ['studara_ai_cache', '["x"]', 'StorageManager.get(key, {})', {}],
    ['studara_first_visit', null, 'StorageManager.isFirstVisit()', true],
    ['studara_first_visit', '', 'StorageManager.isFirstVisit()', true],
    ['studara_first_visit', 'false', 'StorageManager.isFirstVisit()', false],
    ['studara_first_visit', 'true', 'StorageManager.isFirstVisit()', false],
  ];
  const results = await page.evaluate((list) => list.map(([key, text, reader]) => {
    localStorage.clear();
    if (text !== null) localStorage.setItem(key, text);
    return new Function('key', `return ${reader};`)(key);
  }), cases);
  cases.forEach(([key, text, reader, expected], i) => assert.deepEqual(results[i], expected, `${reader} with ${key} = ${text}`));

  const errors = (await logs()).filter((entry) => entry.level === 'error').map((entry) => entry.text);
  assert.ok(errors.some((text) => text.startsWith('Error reading studara_library from storage SyntaxError')), errors.join('\n'));
  assert.ok(errors.some((text) => text.startsWith('Error reading studara_draft from storage')));
  await context.close();
});

test('set writes compact JSON with members in order and unknown members kept; remove drops the key', async () => {
  const { page, context } = await openStorePage(harness);
  const result = await page.evaluate(() => {
    const record = { z: 1, a: { outro: [true, null], b: 'ç' }, m: 'x' };
    const written = StorageManager.set('studara_collections', record);
    const text = localStorage.getItem('studara_collections');
    const readBack = JSON.stringify(StorageManager.get('studara_collections', {}));
    StorageManager.remove('studara_collections');
    return { written, text, readBack, gone: localStorage.getItem('studara_collections') };
  });
  assert.deepEqual(result, {
    written: true,
    text: '{"z":1,"a":{"outro":[true,null],"b":"ç"},"m":"x"}',
    readBack: '{"z":1,"a":{"outro":[true,null],"b":"ç"},"m":"x"}',
    gone: null,
  });
  await context.close();
});

test('a write the browser refuses returns false, keeps the old value and is logged', async () => {
  const { page, context, logs } = await openStorePage(harness);
  await page.evaluate(() => StorageManager.saveDraft({ nomeSimulado: 'Antigo' }));
  await page.evaluate(fillStorage);
  const result = await page.evaluate(() => ({
    draftWritten: StorageManager.saveDraft({ nomeSimulado: 'Um rascunho bem mais longo que o antigo' }),
    draft: localStorage.getItem('studara_draft'),
    setWritten: StorageManager.set('studara_collections', [{ id: 'col_1', name: 'Pasta', items: [] }]),
    collections: localStorage.getItem('studara_collections'),
  }));
  assert.deepEqual(result, {
    draftWritten: false,
    draft: '{"nomeSimulado":"Antigo"}',
    setWritten: false,
    collections: null,
  });
  const errors = (await logs()).filter((entry) => entry.level === 'error').map((entry) => entry.text);
  assert.ok(errors.some((text) => text.startsWith('Error saving studara_draft to storage QuotaExceededError')), errors.join('\n'));
  assert.ok(errors.some((text) => text.startsWith('Error saving studara_collections to storage')));
  await context.close();
});

// Every key the program writes, each in the form its writer gives it.
function writeEveryKey() {
  const quiz = {
    nomeSimulado: 'Direito "Penal" – 2024',
    descricao: 'Linha 1\nLinha 2',
    tags: ['oab', 'penal'],
    tempoLimiteMinutos: 90,
    questoes: [{ id: 1, enunciado: 'Qual é a pena?', tipo: 'unica', alternativas: [{ id: 'a', texto: '1 ano' }, { id: 'b', texto: '2 anos' }], respostasCorretas: ['b'] }],
    extra: { desconhecido: 1 },
  };
  const meta = { addedAt: 1718000000123, questionsCount: 1, timesPlayed: 2, lastPlayed: 1718000999000, averageScore: 63, history: [{ playedAt: 1718000999000, score: 75, correct: 3, total: 4 }], wrongQuestions: [{ sourceQuizId: 'quiz_1718000000123_k3j9x0a', sourceQuizName: quiz.nomeSimulado, questao: quiz.questoes[0], errorCount: 2 }] };
  const json = (value) => JSON.stringify(value);
  let zoom = 1;
  for (let i = 0; i < 3; i++) zoom += 0.05;
  return {
    studara_library: json([{ id: 'quiz_1718000000123_k3j9x0a', data: quiz, meta }, { id: 'file_h82p56', filePath: 'C:\\Simulados\\prova.json', meta }]),
    studara_session: json({ quiz_1718000000123_k3j9x0a: { quizData: quiz, libraryId: 'quiz_1718000000123_k3j9x0a', mode: 'study', currentQuestion: 0, userAnswers: [null], questionAnswered: [false], visitedQuestions: [true], correctCount: 0, incorrectCount: 0, flagged: [], timerSeconds: 0, timerRemaining: 0, savedAt: 1718001000000 } }),
    studara_draft: json({ nomeSimulado: '  Rascunho ', descricao: '', tags: [], questoes: [] }),
    studara_first_visit: 'false',
    studara_ai_config: json({ detailLevel: 'advanced', aiModel: 'llama-3.3-70b-versatile' }),
    studara_ai_cache: json({ q_22ci: { summary: 'Resumo', parts: [{ id: 'a', text: 'Porque…' }], timestamp: 1718002000000 }, '123e4567-e89b-12d3-a456-426614174000': 'texto antigo' }),
    studara_folders: json(['C:\\Simulados', '/home/ana/Provas & Testes']),
    studara_collections: json([{ id: 'col_lx2a3b_0_k9', name: 'Revisão', items: ['quiz_1718000000123_k3j9x0a', 'file_h82p56'] }]),
    studara_font_family: "'Inter', sans-serif",
    studara_imported_fonts: json([{ name: 'Roboto Slab', value: "'Roboto Slab', sans-serif" }]),
    studara_theme: 'light',
    studara_accent: 'cyan',
    studara_zoom: String(zoom),
    studara_sidebar_compact: 'true',
    studara_ui_density: 'compact',
  };
}

test('a backup restored into an empty store gives every key back its very text', async () => {
  const { page, context } = await openStorePage(harness);
  const result = await page.evaluate((source) => {
    const texts = new Function(`return (${source})()`)();
    for (const [key, text] of Object.entries(texts)) localStorage.setItem(key, text);
    localStorage.setItem('outra_chave', 'fica de fora');
    const file = JSON.stringify(StorageManager.createBackup(), null, 2);
    localStorage.clear();
    const restored = StorageManager.restoreBackup(JSON.parse(file));
    const after = {};
    for (let i = 0; i < localStorage.length; i++) after[localStorage.key(i)] = localStorage.getItem(localStorage.key(i));
    return { texts, after, restored, members: Object.keys(JSON.parse(file)).sort() };
  }, writeEveryKey.toString());
  assert.equal(result.restored, true);
  assert.equal(Object.keys(result.texts).length, 15);
  assert.deepEqual(result.members, Object.keys(result.texts).sort());
  assert.deepEqual(result.after, result.texts);
  await context.close();
});

test('backup values: raw texts as strings, JSON as values, no service key; restore writes only studara_ members', async () => {
  const { page, context } = await openStorePage(harness);
  const result = await page.evaluate(() => {
    localStorage.setItem('studara_font_family', "'Inter', sans-serif");
    localStorage.setItem('studara_theme', 'dark');
    localStorage.setItem('studara_zoom', '1.05');
    localStorage.setItem('studara_sidebar_compact', 'true');
    localStorage.setItem('studara_ai_config', '{"detailLevel":"beginner","apiKey":"Z3NrX3NlY3JldA==","aiModel":"m"}');
    const backup = StorageManager.createBackup();
    const storedConfig = localStorage.getItem('studara_ai_config');

    localStorage.clear();
    localStorage.setItem('studara_accent', 'pink');
    const restored = StorageManager.restoreBackup({ ...backup, outro_nome: 'x', studara_theme: 'light', studara_library: [] });
    const arrayRestore = StorageManager.restoreBackup(['studara_theme']);
    const numberRestore = StorageManager.restoreBackup(5);
    return {
      backup,
      storedConfig,
      restored,
      arrayRestore,
      numberRestore,
      texts: ['studara_font_family', 'studara_theme', 'studara_zoom', 'studara_sidebar_compact', 'studara_ai_config', 'studara_accent', 'studara_library', 'outro_nome']
        .map((key) => localStorage.getItem(key)),
      keys: localStorage.length,
    };
  });
  assert.deepEqual(result.backup, {
    studara_font_family: "'Inter', sans-serif",
    studara_theme: 'dark',
    studara_zoom: 1.05,
    studara_sidebar_compact: true,
    studara_ai_config: { detailLevel: 'beginner', aiModel: 'm' },
  });
  // The export leaves the stored record as it was.
  assert.equal(result.storedConfig, '{"detailLevel":"beginner","apiKey":"Z3NrX3NlY3JldA==","aiModel":"m"}');
  assert.deepEqual([result.restored, result.arrayRestore, result.numberRestore], [true, true, true]);
  assert.deepEqual(result.texts, ["'Inter', sans-serif", 'light', '1.05', 'true', '{"detailLevel":"beginner","aiModel":"m"}', 'pink', '[]', null]);
  assert.equal(result.keys, 7);
  await context.close();
});

test('a restore stops at the first write the browser refuses', async () => {
  const { page, context, logs } = await openStorePage(harness);
  await page.evaluate(() => localStorage.setItem('studara_theme', 'dark'));
  await page.evaluate(fillStorage);
  const result = await page.evaluate(() => {
    const restored = StorageManager.restoreBackup({ studara_theme: 'x', studara_library: ['y'.repeat(1000)], studara_accent: 'z' });
    return { restored, theme: localStorage.getItem('studara_theme'), library: localStorage.getItem('studara_library'), accent: localStorage.getItem('studara_accent') };
  });
  // The theme's text is no longer than before, so it still fits.
  assert.deepEqual(result, { restored: false, theme: 'x', library: null, accent: null });
  assert.ok((await logs()).some((entry) => entry.text.startsWith('Error saving studara_library to storage')));
  await context.close();
});
