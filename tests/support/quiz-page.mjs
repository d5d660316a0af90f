// Quizzes, a seeded library and the steps of taking a quiz as a user, for the quiz page tests.

// A question with alternatives a, b, c, d; `correct` lists the right ids.
export function question(id, enunciado, correct = ['a'], tipo = correct.length > 1 ? 'multipla' : 'unica') {
  return {
    id,
    enunciado,
    tipo,
    alternativas: ['a', 'b', 'c', 'd'].map((alt) => ({ id: alt, texto: `Opção ${alt} da questão ${id}` })),
    respostasCorretas: correct,
  };
}

export function quiz(title, questionCount, build = (i) => question(i + 1, `Enunciado da questão ${i + 1}`)) {
  return {
    nomeSimulado: title,
    descricao: 'Simulado de teste',
    tags: ['teste'],
    questoes: Array.from({ length: questionCount }, (_, i) => build(i)),
  };
}

export function entry(id, data, meta = {}) {
  return {
    id,
    data,
    meta: {
      addedAt: 1700000000000,
      questionsCount: data.questoes.length,
      timesPlayed: 0,
      lastPlayed: null,
      averageScore: 0,
      history: [],
      wrongQuestions: [],
      ...meta,
    },
  };
}

// Seeds the store once per tab, so that a reload keeps what the page wrote since.
function seedStore(values) {
  if (sessionStorage.getItem('quiz-test-seeded')) return;
  sessionStorage.setItem('quiz-test-seeded', '1');
  localStorage.setItem('studara_first_visit', 'false');
  for (const [key, value] of Object.entries(values)) localStorage.setItem(key, JSON.stringify(value));
}

// Opens the page with the given library entries (and any further stored keys) and waits for start-up.
export async function openLibrary(harness, entries, { store = {}, clock, viewport, locale } = {}) {
  const values = { studara_library: entries, ...store };
  const opened = await harness.open('/index.html', {
    viewport,
    locale,
    init: seedStore,
    initArg: values,
  });
  if (clock) await clock(opened.page);
  if (entries.length) await opened.page.locator('.library-card').first().waitFor();
  return opened;
}

// The library card of a quiz, found by its title.
export function card(page, title) {
  return page.locator('.library-card', { hasText: title });
}

// "INICIAR" on a card, the options dialog filled in, and the quiz screen awaited.
export async function startFromCard(page, title, { mode = 'study', shuffleQuestions = false, shuffleOptions = false } = {}) {
  await card(page, title).locator('[data-action="load-quiz"]').click();
  await chooseOptionsAndStart(page, { mode, shuffleQuestions, shuffleOptions });
}

export async function chooseOptionsAndStart(page, { mode = 'study', shuffleQuestions = false, shuffleOptions = false } = {}) {
  const dialog = page.locator('#quizOptionsModal');
  await dialog.waitFor({ state: 'visible' });
  await dialog.locator(`input[name="quizMode"][value="${mode}"]`).check();
  await dialog.locator('#optShuffleQuestions').setChecked(shuffleQuestions);
  await dialog.locator('#optShuffleOptions').setChecked(shuffleOptions);
  await dialog.locator('[data-action="confirm-quiz-options"]').click();
  await page.locator('#quizScreen').waitFor({ state: 'visible' });
}

// Picks alternatives by their shown letters ("A", "B", ...) on the question on screen.
export async function pick(page, ...letters) {
  for (const letter of letters) {
    await page.locator('#questionContainer .alternative', { hasText: new RegExp(`^${letter}\\. `) }).click();
  }
}

// Picks the alternative whose text is given, wherever shuffling put it.
export async function pickText(page, text) {
  await page.locator('#questionContainer .alternative', { hasText: text }).click();
}

export async function confirm(page) {
  await page.locator('#confirmBtn').click();
}

export async function answer(page, ...letters) {
  await pick(page, ...letters);
  await confirm(page);
}

export async function next(page) {
  await page.locator('#nextBtn:visible, #skipBtn:visible').first().click();
}

export async function visibleButtons(page) {
  return page.locator('#quizScreen .navigation button:visible').evaluateAll((buttons) => buttons.map((b) => b.id));
}

export async function storedLibrary(page) {
  return page.evaluate(() => JSON.parse(localStorage.getItem('studara_library') || '[]'));
}

export async function storedSessions(page) {
  return page.evaluate(() => JSON.parse(localStorage.getItem('studara_session') || '{}'));
}

// Letters positional on screen: the text of each alternative, in order.
export async function shownAlternatives(page) {
  return page.locator('#questionContainer .alternative-text').allTextContents();
}
