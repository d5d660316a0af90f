import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { openStorePage } from '../support/store-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

test('sessions are kept per entry; removing an absent one writes nothing', async () => {
  const { page, context } = await openStorePage(harness);
  const result = await page.evaluate(() => {
    const writes = [];
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function recordWrite(key, value) {
      writes.push(key);
      return setItem.call(this, key, value);
    };
    localStorage.setItem('studara_session', 'null');
    writes.length = 0;
    const results = {
      absent: StorageManager.getSession('quiz_1'),
      removeAbsent: StorageManager.removeSession('quiz_1'),
      inherited: StorageManager.getSession('constructor'),
      writesSoFar: writes.length,
      firstSave: StorageManager.saveSession('quiz_1', { libraryId: 'quiz_1', currentQuestion: 0 }),
      afterUnreadable: localStorage.getItem('studara_session'),
    };
    StorageManager.saveSession('file_22ci', { libraryId: 'file_22ci', currentQuestion: 4 });
    StorageManager.saveSession('quiz_1', { libraryId: 'quiz_1', currentQuestion: 2 });
    results.one = StorageManager.getSession('quiz_1');
    results.other = StorageManager.getSession('file_22ci');
    results.removed = StorageManager.removeSession('quiz_1');
    results.remaining = StorageManager.getAllSessions();
    return results;
  });
  assert.deepEqual(result, {
    absent: null,
    removeAbsent: false,
    inherited: null,
    writesSoFar: 0,
    firstSave: true,
    afterUnreadable: '{"quiz_1":{"libraryId":"quiz_1","currentQuestion":0}}',
    one: { libraryId: 'quiz_1', currentQuestion: 2 },
    other: { libraryId: 'file_22ci', currentQuestion: 4 },
    removed: true,
    remaining: { file_22ci: { libraryId: 'file_22ci', currentQuestion: 4 } },
  });
  await context.close();
});

test('the draft is written, read back and cleared', async () => {
  const { page, context } = await openStorePage(harness);
  const result = await page.evaluate(() => {
    const draft = { nomeSimulado: 'Rascunho ', descricao: '', tags: ['a'], questoes: [] };
    const saved = StorageManager.saveDraft(draft);
    const text = localStorage.getItem('studara_draft');
    const read = StorageManager.getDraft();
    const cleared = StorageManager.clearDraft();
    return { saved, text, read, cleared, after: StorageManager.getDraft(), key: localStorage.getItem('studara_draft') };
  });
  assert.deepEqual(result, {
    saved: true,
    text: '{"nomeSimulado":"Rascunho ","descricao":"","tags":["a"],"questoes":[]}',
    read: { nomeSimulado: 'Rascunho ', descricao: '', tags: ['a'], questoes: [] },
    cleared: undefined,
    after: null,
    key: null,
  });
  await context.close();
});

test('usage counts the UTF-8 bytes of every value, and the figures are cached while the store looks unchanged', async () => {
  const { page, context } = await openStorePage(harness);
  const result = await page.evaluate(() => {
    let now = 1_000_000;
    Date.now = () => now;
    localStorage.setItem('outra_chave_longa', 'é');
    localStorage.setItem('studara_theme', 'x\uD800');
    const first = StorageManager.getStorageStats();
    const again = StorageManager.getStorageStats();
    // Same length in UTF-16 code units: the cache is trusted.
    localStorage.setItem('outra_chave_longa', 'e');
    const sameLength = StorageManager.getStorageStats();
    localStorage.setItem('outra_chave_longa', 'eee');
    const longer = StorageManager.getStorageStats();
    StorageManager.set('studara_accent', 'é');
    const afterSet = StorageManager.getStorageStats();
    const cached = StorageManager.getStorageStats();
    StorageManager.remove('studara_accent');
    const afterRemove = StorageManager.getStorageStats();
    localStorage.setItem('outra_chave_longa', 'ééé');
    now += 1999;
    const stillCached = StorageManager.getStorageStats();
    now += 1;
    const expired = StorageManager.getStorageStats();
    return {
      first, sameAgain: first === again, sameLength: sameLength === first, longer,
      afterSet, setCached: cached === afterSet, afterRemove, stillCached: stillCached === afterRemove, expired,
    };
  });
  assert.deepEqual(result.first, { usage: 6, quota: 4194304, percent: 6 / 4194304 });
  assert.equal(result.sameAgain, true);
  assert.equal(result.sameLength, true);
  assert.equal(result.longer.usage, 7);
  assert.equal(result.afterSet.usage, 11);
  assert.equal(result.setCached, true);
  assert.equal(result.afterRemove.usage, 7);
  assert.equal(result.stillCached, true);
  assert.equal(result.expired.usage, 10);
  await context.close();
});

test('the quota test blocks at 85 % of the budget, counting the data in UTF-8', async () => {
  const { page, context } = await openStorePage(harness);
  // A quiz whose compact JSON text takes exactly `bytes` bytes, a million of its characters taking two bytes each.
  const quizOf = (bytes) => {
    const frame = JSON.stringify({ nomeSimulado: '' }).length;
    return { nomeSimulado: 'é'.repeat(1_000_000) + 'x'.repeat(bytes - frame - 2_000_000) };
  };
  const result = await page.evaluate((source) => {
    const quizOf = new Function(`return ${source}`)();
    const check = (bytes) => StorageManager.canStore(quizOf(bytes));
    const empty = [check(3565158), check(3565159)];
    localStorage.setItem('studara_theme', 'ééé');
    const used = [check(3565152), check(3565153)];
    return { empty, used };
  }, quizOf.toString());
  const stats = (usage) => ({ usage, quota: 4194304, percent: usage / 4194304 });
  assert.deepEqual(result.empty, [
    { allowed: true, stats: stats(0) },
    { allowed: false, reason: 'QUOTA_EXCEEDED', stats: stats(0) },
  ]);
  assert.deepEqual(result.used, [
    { allowed: true, stats: stats(6) },
    { allowed: false, reason: 'QUOTA_EXCEEDED', stats: stats(6) },
  ]);
  await context.close();
});
