// Small library fixtures and a stand-in host for the library screen's page tests.

const DAY = 24 * 60 * 60 * 1000;
export const BASE_TIME = Date.UTC(2024, 2, 10, 12, 0, 0);

export function quiz(title, { descricao = '', tags = [], questions = 2, extra = {} } = {}) {
  const questoes = Array.from({ length: questions }, (_, i) => ({
    id: i + 1,
    enunciado: `${title}: questão ${i + 1}`,
    tipo: 'unica',
    alternativas: [{ id: 'a', texto: 'Sim' }, { id: 'b', texto: 'Não' }],
    respostasCorretas: ['a'],
  }));
  return { nomeSimulado: title, descricao, tags, questoes, ...extra };
}

export function meta(overrides = {}) {
  return {
    addedAt: BASE_TIME,
    questionsCount: 2,
    timesPlayed: 0,
    lastPlayed: null,
    averageScore: 0,
    history: [],
    wrongQuestions: [],
    ...overrides,
  };
}

// An internal entry whose data and meta agree on the question count.
export function entry(id, title, { quizOptions = {}, metaOverrides = {}, daysAfterBase = 0 } = {}) {
  const data = quiz(title, quizOptions);
  return {
    id,
    data,
    meta: meta({ addedAt: BASE_TIME + daysAfterBase * DAY, questionsCount: data.questoes.length, ...metaOverrides }),
  };
}

// The entry with wrong-answer records for its first `count` questions, each answered wrong once.
export function withWrong(item, count) {
  const wrongQuestions = item.data.questoes.slice(0, count).map((questao) => ({
    sourceQuizId: item.id, sourceQuizName: item.data.nomeSimulado, questao, errorCount: 1,
  }));
  return { ...item, meta: { ...item.meta, wrongQuestions } };
}

// Runs in the page before its scripts: seeds local storage once per context and,
// when asked, installs a stand-in host that answers from the given folders.
export function seedPage(seed) {
  if (!sessionStorage.getItem('__seeded')) {
    sessionStorage.setItem('__seeded', '1');
    localStorage.setItem('studara_first_visit', 'false');
    for (const [key, value] of Object.entries(seed.storage || {})) {
      localStorage.setItem(key, JSON.stringify(value));
    }
  }
  if (!seed.folders) return;
  const calls = [];
  window.__hostCalls = calls;
  const answers = {
    get_system_fonts: () => [],
    read_quiz_directory: ({ path }) => {
      if (!(path in seed.folders)) throw new Error('Invalid directory path');
      return seed.folders[path];
    },
    delete_quiz_file: () => null,
    open_folder: ({ path }) => {
      if (seed.failOpenFolder) throw new Error(`Not a directory: ${path}`);
      return null;
    },
  };
  window.__HOST__ = {
    core: {
      invoke: async (name, args = {}) => {
        calls.push({ name, args });
        if (!answers[name]) throw new Error(`unknown command ${name}`);
        return answers[name](args);
      },
    },
    window: { getCurrentWindow: () => ({ isFullscreen: async () => false, setFullscreen: async () => {} }) },
    webview: { getCurrentWebview: () => ({ setZoom: async () => {} }) },
    dialog: {
      open: async (options) => { calls.push({ name: 'dialog.open', args: options }); return null; },
      save: async (options) => { calls.push({ name: 'dialog.save', args: options }); return null; },
    },
    fs: { readTextFile: async () => '', writeTextFile: async () => {} },
  };
}

// Opens the page with the given stored values and waits until the library has been drawn.
export async function openLibrary(harness, storage, { folders, failOpenFolder, viewport, timeout } = {}) {
  const opened = await harness.open('/index.html', {
    init: seedPage,
    initArg: { storage, folders, failOpenFolder },
    viewport,
  });
  await opened.page.locator('#libraryList > *').first().waitFor({ timeout });
  // Toasts stay for the whole test, so that a slow machine cannot lose one before it is read.
  await opened.page.evaluate(() => { CONFIG.TIMINGS.TOAST_DURATION = 10 * 60 * 1000; });
  return opened;
}

export function cardTitles(page) {
  return page.locator('#libraryList .library-card .lib-title').allTextContents();
}

export function card(page, title) {
  return page.locator('#libraryList .library-card').filter({
    has: page.locator('.lib-title', { hasText: new RegExp(`^${title.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`) }),
  });
}

// Answers the generic confirmation dialog with its confirm button and gives back its message.
export async function confirmDialog(page) {
  const message = page.locator('#customModal:not(.hidden) #modalMessage');
  await message.waitFor();
  const text = await message.textContent();
  await page.locator('#modalBtnConfirm').click();
  await page.locator('#customModal.hidden').waitFor({ state: 'attached' });
  return text;
}

// Every toast on screen as "type: message", oldest first.
export async function toastTexts(page) {
  return page.locator('#toast-container .toast').evaluateAll((toasts) => toasts.map((toast) => {
    const type = [...toast.classList].find((name) => name !== 'toast');
    return `${type}: ${toast.querySelector('.toast-message').textContent}`;
  }));
}
