import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { openStorePage } from '../support/store-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

test('the data scripts only define their globals when they load', async () => {
  const { page, context, errors, logs } = await openStorePage(harness, { watchGlobals: true });
  // Sanitizer and StorageManager also name interfaces of the browser, which the page's objects replace.
  assert.deepEqual(
    (await page.evaluate(() => window.__changedGlobals())).sort(),
    ['APP_VERSION', 'CONFIG', 'Sanitizer', 'SettingsManager', 'StorageManager', 'Utils', 'Validator'],
  );
  assert.equal(await page.evaluate(() => APP_VERSION), '1.3.0');
  assert.deepEqual(await page.evaluate(() => [typeof StorageManager.loadLibrary, typeof Sanitizer.sanitizeUrl]), ['function', 'function']);
  assert.equal(await page.evaluate(() => localStorage.length), 0);
  assert.deepEqual(await logs(), []);
  assert.deepEqual(errors, []);
  await context.close();
});

test('CONFIG holds exactly the shared constants', async () => {
  const { page, context } = await openStorePage(harness);
  assert.deepEqual(await page.evaluate(() => CONFIG), {
    STORAGE: {
      LIBRARY_KEY: 'studara_library',
      DRAFT_KEY: 'studara_draft',
      FIRST_VISIT_KEY: 'studara_first_visit',
      SESSION_KEY: 'studara_session',
      AI_CONFIG_KEY: 'studara_ai_config',
      AI_CACHE_KEY: 'studara_ai_cache',
    },
    LIMITS: {
      STORAGE_SAFE_QUOTA_BYTES: 4194304,
      STORAGE_BLOCK_THRESHOLD: 0.85,
      ENUNCIADO_MIN_LENGTH: 5,
      MAX_HISTORY_ENTRIES: 10,
      ENUNCIADO_PREVIEW_LENGTH: 120,
      MAX_WRONG_PER_QUIZ: 65,
    },
    TIMINGS: { AUTOSAVE_INTERVAL: 30000, TOAST_DURATION: 4000, SECONDS_PER_QUESTION: 120 },
    QUESTION_TYPES: { SINGLE: 'unica', MULTIPLE: 'multipla' },
    QUIZ_MODES: { STUDY: 'study', EXAM: 'exam' },
    SERVICES: {
      CHAT_COMPLETION_ORIGIN: 'https://api.groq.com',
      FAVICON_ORIGIN: 'https://www.google.com',
      WEB_FONT_ORIGIN: 'https://fonts.googleapis.com',
    },
    ELEMENTS: {
      QUIZ_SCREEN: 'quizScreen',
      CREATOR_SCREEN: 'creatorScreen',
      RESULT_SCREEN: 'resultScreen',
      REVIEW_SCREEN: 'reviewScreen',
      HELP_SCREEN: 'helpScreen',
    },
  });
  await context.close();
});

test('Utils answers its tables of cases', async () => {
  const { page, context } = await openStorePage(harness);
  // [expression evaluated in the page, expected result]
  const cases = [
    // The text hash: vectors, the falsy shortcut, the text form of other values, the most negative h.
    ['Utils.hash("a")', '2p'],
    ['Utils.hash("abc")', '22ci'],
    ['Utils.hash("abcdefghij")', 'ahnmmz'],
    ['Utils.hash("Questão")', 'wnz0eq'],
    ['Utils.hash("simulado")', '83waim'],
    ['Utils.hash("aAhAa9q")', 'zik0zk'],
    ['Utils.hash()', '0'],
    ['Utils.hash(null)', '0'],
    ['Utils.hash("")', '0'],
    ['Utils.hash(0)', '0'],
    ['Utils.hash(false)', '0'],
    ['Utils.hash(-0)', '0'],
    ['Utils.hash(NaN)', '1o7v'],
    ['Utils.hash(123) === Utils.hash("123")', true],
    ['Utils.formatTime(0)', '00:00'],
    ['Utils.formatTime(59)', '00:59'],
    ['Utils.formatTime(61)', '01:01'],
    ['Utils.formatTime(7200)', '120:00'],
    ['Utils.truncate("x".repeat(120)) === "x".repeat(120)', true],
    ['Utils.truncate("x".repeat(121))', `${'x'.repeat(120)}...`],
    ['Utils.truncate("abcdef", 3)', 'abc...'],
    ['Utils.truncate("abc", 3)', 'abc'],
    ['Utils.scoreColor(0)', 'var(--text-muted)'],
    ['Utils.scoreColor(1)', 'var(--error)'],
    ['Utils.scoreColor(39)', 'var(--error)'],
    ['Utils.scoreColor(40)', 'var(--warning)'],
    ['Utils.scoreColor(69)', 'var(--warning)'],
    ['Utils.scoreColor(70)', 'var(--success)'],
    ['Utils.scoreColor(100)', 'var(--success)'],
    ['Utils.plural(0, "simulado")', '0 simulados'],
    ['Utils.plural(1, "simulado")', '1 simulado'],
    ['Utils.plural(2, "questão", "questões")', '2 questões'],
    // Question keys: the position without a question, long ids, else the statement's hash.
    ['Utils.getQuestionId(null, 4)', 'idx_4'],
    ['Utils.getQuestionId(undefined, 0)', 'idx_0'],
    ['Utils.getQuestionId({ id: "123e4567-e89b-12d3", enunciado: "abc" }, 0)', '123e4567-e89b-12d3'],
    ['Utils.getQuestionId({ id: 12345678901, enunciado: "abc" }, 0)', '12345678901'],
    ['Utils.getQuestionId({ id: "1234567890", enunciado: "abc" }, 0)', 'q_22ci'],
    ['Utils.getQuestionId({ id: 3, enunciado: "abc" }, 2)', 'q_22ci'],
    ['Utils.getQuestionId({ id: "" }, 2)', 'q_0'],
    ['Utils.getQuestionId({ enunciado: "" }, 2)', 'q_0'],
  ];
  const results = await page.evaluate((expressions) => expressions.map((source) => (0, eval)(source)), cases.map(([source]) => source));
  cases.forEach(([source, expected], i) => assert.deepEqual(results[i], expected, source));
  await context.close();
});
