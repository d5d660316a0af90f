// Screen changes, the quiz options dialog and the launch of attempts.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness, pauseClock } from '../support/browser.mjs';

const harness = await startPageHarness();
after(() => harness.close());

function quizOf(count, title) {
  return {
    nomeSimulado: title,
    descricao: '',
    tags: [],
    questoes: Array.from({ length: count }, (_, i) => ({
      id: `q${i + 1}`,
      enunciado: `Enunciado da questão ${i + 1}`,
      tipo: 'unica',
      alternativas: [{ id: 'a', texto: 'Certa' }, { id: 'b', texto: 'Errada' }],
      respostasCorretas: ['a'],
    })),
  };
}

const frameState = (page) => page.evaluate(() => ({
  visible: Array.from(document.querySelectorAll('main > section'))
    .filter((screen) => !screen.classList.contains('hidden')).map((screen) => screen.id),
  marked: Array.from(document.querySelectorAll('.sidebar-nav .nav-item.active'), (item) => item.textContent.trim()),
  resume: !document.getElementById('resumeQuizNavItem').classList.contains('hidden'),
}));

const isOpen = (page, id) => page.evaluate((overlay) => !document.getElementById(overlay).classList.contains('hidden'), id);

// Opens the options dialog for a quiz; the callback logs what it is handed under the given tag.
const openOptions = (page, quiz, tag) => page.evaluate(([data, name]) => {
  window.confirmed = window.confirmed || [];
  ScreenManager.loadQuizOptions(data, 'entry', (options) => window.confirmed.push({ name, options }));
}, [quiz, tag]);

const confirmedSoFar = (page) => page.evaluate(() => window.confirmed || []);

test('every screen change shows exactly one screen and marks only its own nav item', async () => {
  const { page, context, errors } = await harness.open('/index.html');
  const expected = [
    ['creatorScreen', ['Novo Simulado']],
    ['reviewScreen', []],
    ['settingsScreen', ['Configurações']],
    ['helpScreen', ['Ajuda']],
    ['resultScreen', []],
    ['libraryScreen', ['Biblioteca']],
    ['quizScreen', []],
  ];
  for (const [screenId, marked] of expected) {
    await page.evaluate((id) => ScreenManager.change(id), screenId);
    assert.deepEqual(await frameState(page), { visible: [screenId], marked, resume: false }, screenId);
  }
  await page.click('.nav-item[data-action="show-library"]');
  assert.deepEqual(await frameState(page), { visible: ['libraryScreen'], marked: ['Biblioteca'], resume: false });
  await page.evaluate(() => ScreenManager.change('noSuchScreen'));
  assert.deepEqual(await frameState(page), { visible: [], marked: [], resume: false });
  assert.equal(await page.evaluate(() => ScreenManager.currentScreen), 'noSuchScreen');
  assert.deepEqual(errors, []);
  await context.close();
});

test('the options dialog tells the exam time: two minutes per question', async () => {
  const { page, context } = await harness.open('/index.html');
  for (const [count, text] of [
    [25, 'Modo Exame: Tempo total de 50 min (25 questões).'],
    [1, 'Modo Exame: Tempo total de 2 min (1 questões).'],
  ]) {
    await openOptions(page, { ...quizOf(count, 'Prova'), tempoLimiteMinutos: 5 }, 'x');
    assert.equal(await isOpen(page, 'quizOptionsModal'), true);
    assert.equal(await page.textContent('#quizTimerInfo'), text);
    assert.equal(await page.isVisible('#quizTimerInfo'), true);
    await page.click('#quizOptionsModal [data-action="close-modal"]');
    assert.equal(await isOpen(page, 'quizOptionsModal'), false);
  }
  await context.close();
});

test('at 800×600 the dialog opens with no tooltip over "Exame"; moving to a choice shows its own', async () => {
  const { page, context } = await harness.open('/index.html', { viewport: { width: 800, height: 600 } });
  await page.locator('.app-tooltip').waitFor({ state: 'attached' });
  await pauseClock(page);
  const tooltip = () => page.evaluate(() => {
    const element = document.querySelector('.app-tooltip');
    return element.classList.contains('hidden') ? null : element.textContent;
  });
  for (let opening = 0; opening < 2; opening++) {
    await openOptions(page, quizOf(3, 'Prova'), 'x');
    assert.equal(await page.evaluate(() => document.activeElement.value), 'study', 'the first choice has the focus');
    assert.equal(await tooltip(), null);
    await page.keyboard.press('ArrowDown');
    assert.equal(await tooltip(), 'Simula prova real: sem feedback até o final, com temporizador');
    await page.click('#quizOptionsModal [data-action="close-modal"]');
    await page.clock.runFor(100);
  }
  await context.close();
});

test('the dialog keeps the last choice during the page, and a reload brings back study without shuffling', async () => {
  const { page, context } = await harness.open('/index.html');
  const choice = () => page.evaluate(() => ({
    mode: document.querySelector('input[name="quizMode"]:checked').value,
    shuffleQuestions: document.getElementById('optShuffleQuestions').checked,
    shuffleOptions: document.getElementById('optShuffleOptions').checked,
  }));
  await openOptions(page, quizOf(3, 'A'), 'a');
  assert.deepEqual(await choice(), { mode: 'study', shuffleQuestions: false, shuffleOptions: false });
  await page.check('#quizOptionsModal input[value="exam"]');
  await page.check('#optShuffleQuestions');
  await page.check('#optShuffleOptions');
  await page.click('#quizOptionsModal [data-action="confirm-quiz-options"]');
  assert.deepEqual(await confirmedSoFar(page), [
    { name: 'a', options: { mode: 'exam', shuffleQuestions: true, shuffleOptions: true } },
  ]);
  await openOptions(page, quizOf(3, 'B'), 'b');
  assert.deepEqual(await choice(), { mode: 'exam', shuffleQuestions: true, shuffleOptions: true });
  await page.reload();
  await openOptions(page, quizOf(3, 'C'), 'c');
  assert.deepEqual(await choice(), { mode: 'study', shuffleQuestions: false, shuffleOptions: false });
  await context.close();
});

test('cancelling leaves the callback unrun; only the quiz of the last opening starts', async () => {
  const { page, context } = await harness.open('/index.html');
  await openOptions(page, quizOf(2, 'Primeiro'), 'primeiro');
  await page.click('#quizOptionsModal [data-action="close-modal"]');
  await openOptions(page, quizOf(2, 'Segundo'), 'segundo');
  await page.keyboard.press('Escape');
  assert.equal(await isOpen(page, 'quizOptionsModal'), false);
  await openOptions(page, quizOf(2, 'Terceiro'), 'terceiro');
  await page.click('#quizOptionsModal [data-action="confirm-quiz-options"]');
  await page.evaluate(() => document.querySelector('#quizOptionsModal [data-action="confirm-quiz-options"]').click());
  assert.deepEqual(await confirmedSoFar(page), [
    { name: 'terceiro', options: { mode: 'study', shuffleQuestions: false, shuffleOptions: false } },
  ]);
  assert.equal(await isOpen(page, 'quizOptionsModal'), false);
  await context.close();
});

// Opens the dialog as a library card does: confirming starts that quiz.
const openLaunch = (page, quiz, libraryId) => page.evaluate(([data, id]) => {
  ScreenManager.loadQuizOptions(data, id, (options) => ScreenManager.loadQuiz(data, id, options));
}, [quiz, libraryId]);

test('confirming exam starts a timed attempt 300 ms later, dropping the entry\'s stored session', async () => {
  const { page, context, errors } = await harness.open('/index.html');
  await pauseClock(page);
  await page.evaluate(() => {
    StorageManager.saveSession('entry-1', { libraryId: 'entry-1', mode: 'study', savedAt: Date.now() });
  });
  const shown = () => page.evaluate(() => ({
    shown: !document.getElementById('quizScreen').classList.contains('hidden'),
    session: StorageManager.getSession('entry-1'),
    mode: QuizEngine.getState().mode,
    timer: document.getElementById('timerDisplay').textContent,
    timerShown: !document.getElementById('timerDisplay').classList.contains('hidden'),
  }));
  await openLaunch(page, quizOf(25, 'Direito Penal'), 'entry-1');
  await page.check('#quizOptionsModal input[value="exam"]');
  await page.click('#quizOptionsModal [data-action="confirm-quiz-options"]');
  await page.clock.runFor(299);
  assert.equal((await shown()).shown, false, 'not before 300 ms');
  await page.clock.runFor(1);
  assert.deepEqual(await shown(), { shown: true, session: null, mode: 'exam', timer: '50:00', timerShown: true });
  assert.deepEqual(await frameState(page), { visible: ['quizScreen'], marked: [], resume: false });
  assert.equal(await page.textContent('#quizBadgeTitle'), 'Direito Penal');
  assert.equal(await page.getAttribute('#quizBadgeTitle', 'title'), 'Direito Penal');
  await page.clock.runFor(1000);
  assert.equal(await page.textContent('#timerDisplay'), '49:59', 'the countdown runs from the start');
  assert.deepEqual(errors, []);
  await context.close();
});

test('confirming study starts an untimed attempt, even right after an exam', async () => {
  const { page, context } = await harness.open('/index.html');
  await pauseClock(page);
  await openLaunch(page, quizOf(3, 'Exame antes'), 'entry-a');
  await page.check('#quizOptionsModal input[value="exam"]');
  await page.click('#quizOptionsModal [data-action="confirm-quiz-options"]');
  await page.clock.runFor(300);
  assert.equal(await page.isVisible('#timerDisplay'), true);
  await openLaunch(page, quizOf(3, ''), 'entry-b');
  await page.check('#quizOptionsModal input[value="study"]');
  await page.click('#quizOptionsModal [data-action="confirm-quiz-options"]');
  await page.clock.runFor(400);
  assert.equal(await page.evaluate(() => QuizEngine.getState().libraryId), 'entry-b');
  assert.equal(await page.evaluate(() => QuizEngine.getState().mode), 'study');
  assert.equal(await page.isVisible('#timerDisplay'), false);
  assert.equal(await page.textContent('#quizBadgeTitle'), 'App');
  await context.close();
});

test('a long quiz name fills at most 200 px of the badge, on one line ending in an ellipsis', async () => {
  const { page, context } = await harness.open('/index.html');
  const name = 'Direito Constitucional: Princípios Fundamentais e Organização do Estado Brasileiro';
  await page.evaluate((data) => ScreenManager.resumeSession({
    quizData: data, libraryId: 'entry-l', mode: 'study', currentQuestion: 0,
    userAnswers: [null, null], questionAnswered: [false, false], visitedQuestions: [true, false],
    correctCount: 0, incorrectCount: 0, flagged: [], timerSeconds: 0, timerRemaining: 0, savedAt: Date.now(),
  }), quizOf(2, name));
  const badge = await page.locator('#quizBadgeTitle').evaluate((element) => {
    const style = getComputedStyle(element);
    return {
      text: element.textContent,
      width: element.getBoundingClientRect().width,
      oneLine: style.whiteSpace === 'nowrap',
      cut: element.scrollWidth > element.clientWidth,
      // Text ellipsis applies to block containers only, not to the text of a flex box.
      ellipsis: style.textOverflow === 'ellipsis' && !/flex|grid/.test(style.display),
    };
  });
  assert.deepEqual(badge, { text: name, width: 200, oneLine: true, cut: true, ellipsis: true });
  await context.close();
});

test('the resume item shows beside a running attempt, off the quiz screen, until the result is final', async () => {
  const { page, context } = await harness.open('/index.html');
  const quiz = quizOf(2, 'Retomável');
  await page.evaluate((data) => ScreenManager.resumeSession({
    quizData: data, libraryId: 'entry-r', mode: 'study', currentQuestion: 1,
    userAnswers: ['a', null], questionAnswered: [true, false], visitedQuestions: [true, true],
    correctCount: 1, incorrectCount: 0, flagged: [], timerSeconds: 0, timerRemaining: 0, savedAt: Date.now(),
  }), quiz);
  assert.deepEqual(await frameState(page), { visible: ['quizScreen'], marked: [], resume: false }, 'resumed at once');
  await page.click('.nav-item[data-action="show-library"]');
  assert.deepEqual(await frameState(page), { visible: ['libraryScreen'], marked: ['Biblioteca'], resume: true });
  await page.evaluate(() => ScreenManager.change('helpScreen'));
  assert.equal((await frameState(page)).resume, true);
  await page.evaluate(() => ScreenManager.change('quizScreen'));
  assert.equal((await frameState(page)).resume, false);
  await page.evaluate(() => ReviewManager.finalizeProcess());
  for (const screenId of ['resultScreen', 'libraryScreen', 'helpScreen']) {
    await page.evaluate((id) => ScreenManager.change(id), screenId);
    assert.equal((await frameState(page)).resume, false, screenId);
  }
  await context.close();
});

// A screen drawn again for what it shows already must build no element: the replaced ones are garbage
// that WebKit's collector, driven by script allocation, leaves in memory change after change.
test('changing screens again and again adds no element once each screen has been shown', async () => {
  const { page, context, errors } = await harness.open('/index.html', {
    init: () => {
      if (sessionStorage.getItem('__folders')) return;
      sessionStorage.setItem('__folders', '1');
      localStorage.setItem('studara_folders', JSON.stringify(['/provas/direito', '/provas/saude']));
    },
  });
  const round = async () => {
    for (const action of ['show-library', 'show-creator', 'show-settings', 'show-help']) {
      await page.click(`.sidebar-nav [data-action="${action}"]`);
    }
  };
  await round();
  await page.evaluate(() => {
    window.addedElements = [];
    new MutationObserver((records) => {
      for (const record of records) {
        for (const node of record.addedNodes) {
          if (node.nodeType === Node.ELEMENT_NODE) window.addedElements.push(`${node.localName} in ${record.target.id || record.target.className}`);
        }
      }
    }).observe(document.body, { childList: true, subtree: true });
  });
  for (let i = 0; i < 3; i++) await round();
  assert.deepEqual(await page.evaluate(() => window.addedElements), []);
  assert.equal(await page.locator('#folderSettingsList .folder-item').count(), 2);
  assert.equal(await page.locator('#helpContent .help-section').count(), 10);
  assert.deepEqual(errors, []);
  await context.close();
});
