import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';

const harness = await startPageHarness();
after(() => harness.close());

// Values where a text, a number or a list is expected; the first ones throw in String() and Number().
const SHAPES = ['{"toString":0}', '["a",{"toString":0}]', '{"__proto__":{"toString":0}}', '42', 'null'];
const MARK = '\u0000hostile\u0000';
// The JSON text of a value, with every MARK replaced by the raw JSON of the shape.
const withShape = (value, shape) => JSON.stringify(value).split(JSON.stringify(MARK)).join(shape);

const question = (n, i) => ({
  id: i + 1,
  enunciado: `Questão ${i + 1} do caso ${n}`,
  tipo: 'unica',
  alternativas: [{ id: 'a', texto: 'Sim' }, { id: 'b', texto: 'Não' }],
  respostasCorretas: ['a'],
});
const goodQuiz = (n) => ({ nomeSimulado: `Caso ${n}`, descricao: 'd', tags: ['t'], questoes: [question(n, 0), question(n, 1)] });

// Every member of a quiz that the page reads, each replaced by the shape in its own entry.
const QUIZ_CASES = {
  title: (q) => { q.nomeSimulado = MARK; },
  description: (q) => { q.descricao = MARK; },
  tags: (q) => { q.tags = MARK; },
  tag: (q) => { q.tags = ['t', MARK]; },
  questions: (q) => { q.questoes = MARK; },
  question: (q) => { q.questoes[0] = MARK; },
  statement: (q) => { q.questoes[0].enunciado = MARK; },
  type: (q) => { q.questoes[0].tipo = MARK; },
  'question id': (q) => { q.questoes[0].id = MARK; },
  alternatives: (q) => { q.questoes[0].alternativas = MARK; },
  alternative: (q) => { q.questoes[0].alternativas[1] = MARK; },
  'alternative id': (q) => { q.questoes[0].alternativas[0].id = MARK; },
  'alternative text': (q) => { q.questoes[0].alternativas[0].texto = MARK; },
  answers: (q) => { q.questoes[0].respostasCorretas = MARK; },
  answer: (q) => { q.questoes[0].respostasCorretas = [MARK]; },
};

const meta = (extra = {}) => ({
  addedAt: 1700000000000, questionsCount: 2, timesPlayed: 1, lastPlayed: 1700000000000, averageScore: 50,
  history: [{ playedAt: 1700000000000, score: 50, correct: 1, total: 2 }, { playedAt: 1690000000000, score: 50, correct: 1, total: 2 }],
  wrongQuestions: [],
  ...extra,
});

// Every stored member the page reads, each replaced by the shape in its own library entry.
const META_CASES = ['addedAt', 'questionsCount', 'timesPlayed', 'lastPlayed', 'averageScore', 'history', 'wrongQuestions'];

// Runs in the page: plays the entry from start to result in the given mode, answering "A" everywhere.
function playThrough({ id, mode, resume }) {
  const entry = StorageManager.getById(id);
  if (resume) ScreenManager.resumeSession(StorageManager.getSession(id));
  else {
    QuizEngine.init(entry.data, id, { mode });
    ScreenManager._showAttempt();
  }
  const total = QuizEngine.getState().quizData.questoes.length;
  for (let i = 0; i < total; i += 1) {
    const first = document.querySelector('#questionContainer input[data-action="select-alternative"]');
    if (first) first.click();
    document.querySelector('#confirmBtn:not(.hidden)')?.click();
    document.querySelector('#nextBtn:not(.hidden), #skipBtn:not(.hidden)')?.click();
  }
  QuizRenderer.renderGrid();
  ReviewManager.renderFinalReview();
  ReviewManager.finalizeProcess();
  return document.getElementById('resultScreen').classList.contains('hidden') ? 'no result' : 'result';
}

async function openWith(texts) {
  const opened = await harness.open('/index.html', {
    init: (values) => {
      if (sessionStorage.getItem('__seeded')) return;
      sessionStorage.setItem('__seeded', '1');
      localStorage.setItem('studara_first_visit', 'false');
      for (const [key, text] of Object.entries(values)) localStorage.setItem(key, text);
    },
    initArg: texts,
  });
  await opened.page.locator('#libraryList .library-card').first().waitFor();
  return opened;
}

for (const shape of SHAPES) {
  test(`quiz members holding ${shape} leave the other quizzes, and the rest of their own, playable`, async () => {
    const names = Object.keys(QUIZ_CASES);
    const entries = names.map((name, n) => {
      const data = goodQuiz(n);
      QUIZ_CASES[name](data);
      return { id: `quiz_${n}_x`, data, meta: meta() };
    });
    const { page, context, errors } = await openWith({ studara_library: withShape(entries, shape) });
    // Only a title without a text form of its own (null) leaves the library, as any untitled quiz does.
    const expected = shape === 'null' ? names.length - 1 : names.length;
    assert.equal(await page.locator('#libraryList .library-card').count(), expected);
    await page.fill('#librarySearch', 'caso');
    await page.dispatchEvent('#librarySearch', 'input');
    for (const sort of ['az', 'questions', 'oldest']) await page.selectOption('#librarySort', sort);

    const outcomes = {};
    for (const [n, name] of names.entries()) {
      if (shape === 'null' && name === 'title') continue;
      for (const mode of ['study', 'exam']) {
        outcomes[`${name} ${mode}`] = await page.evaluate(playThrough, { id: `quiz_${n}_x`, mode })
          .catch((error) => error.message);
      }
    }
    assert.deepEqual(Object.values(outcomes).filter((outcome) => outcome !== 'result'), [], JSON.stringify(outcomes));
    assert.deepEqual(errors.map(String), []);
    await context.close();
  });

  test(`stored records holding ${shape} are skipped alone at start-up`, async () => {
    const entries = META_CASES.map((member, n) => ({ id: `quiz_${n}_m`, data: goodQuiz(n), meta: meta({ [member]: MARK }) }));
    const at = entries.length;
    entries.push(
      { id: `quiz_${at}_h`, data: goodQuiz(at), meta: meta({ history: [MARK, { playedAt: MARK, score: MARK, correct: MARK, total: MARK }] }) },
      { id: `quiz_${at + 1}_w`, data: goodQuiz(at + 1), meta: meta({ wrongQuestions: [MARK, { sourceQuizId: MARK, questao: MARK, errorCount: MARK }] }) },
      { id: MARK, data: goodQuiz(at + 2), meta: meta() },
      MARK,
    );
    const resumable = `quiz_${at}_h`;
    const sessions = {
      quiz_0_m: MARK,
      [resumable]: {
        quizData: goodQuiz(at), libraryId: resumable, mode: 'study', currentQuestion: MARK, userAnswers: [MARK, MARK],
        questionAnswered: MARK, visitedQuestions: [MARK], correctCount: MARK, incorrectCount: MARK, flagged: [MARK, 0],
        timerSeconds: MARK, timerRemaining: MARK, savedAt: MARK,
      },
    };
    const collections = [MARK, { id: MARK, name: 'Sem id', items: [] }, { id: 'col_a', name: MARK, items: [] },
      { id: 'col_b', name: 'Boa', items: MARK }, { id: 'col_c', name: 'Itens', items: [MARK, 'quiz_1_m'] }];
    const texts = {
      studara_library: withShape(entries, shape),
      studara_session: withShape(sessions, shape),
      studara_collections: withShape(collections, shape),
    };
    for (const key of ['studara_theme', 'studara_accent', 'studara_sidebar_compact', 'studara_ui_density', 'studara_folders', 'studara_draft']) {
      texts[key] = shape;
    }
    const { page, context, errors } = await openWith(texts);

    // Entries without a text id cannot be named, so they alone are left out.
    assert.equal(await page.locator('#libraryList .library-card').count(), at + 2);
    const pills = await page.locator('#libCollectionsWrapper .collection-pill').allTextContents();
    assert.deepEqual(pills.filter((name) => ['Todos', 'Boa', 'Itens', '+ Nova Pasta'].includes(name)), ['Todos', 'Boa', 'Itens', '+ Nova Pasta']);
    assert.equal(pills.length, 5);
    for (const id of ['col_a', 'col_b', 'col_c', '']) {
      await page.evaluate((collection) => LibraryManager.setCollectionFilter(collection), id);
    }
    assert.equal(await page.locator('#libraryList .library-card').count(), at + 2);

    assert.equal(await page.evaluate(playThrough, { id: resumable, resume: true }), 'result');
    assert.equal(await page.locator('#reviewContainer .history-tile').count(), 3);
    assert.equal(await page.evaluate(playThrough, { id: 'quiz_0_m', mode: 'study' }), 'result');
    assert.deepEqual(errors.map(String), []);
    await context.close();
  });
}
