// The bare page of the data scripts, prepared before its scripts run: the console is recorded, and
// on request the window's globals are watched and a stand-in bridge answers from a table of folders.
export const STORE_PAGE = '/__fixtures__/store.html';

// A small quiz of one-answer questions, the first alternative always right.
export const quiz = (title, statements, alternativeTexts = ['x', 'y']) => ({
  nomeSimulado: title,
  descricao: '',
  questoes: statements.map((enunciado, i) => ({
    id: i + 1,
    enunciado,
    tipo: 'unica',
    alternativas: alternativeTexts.map((texto, j) => ({ id: 'abcdef'[j], texto })),
    respostasCorretas: ['a'],
  })),
});

// Runs in the page. Each folder path maps to its answer; an unknown path rejects as the host does.
// Answers arrive a moment later, and the stand-in counts folder reads that overlap.
function preparePage({ folders, watchGlobals }) {
  if (watchGlobals) {
    const valueOf = (name) => Object.getOwnPropertyDescriptor(window, name)?.value;
    const before = new Map(Object.getOwnPropertyNames(window).map((name) => [name, valueOf(name)]));
    window.__changedGlobals = () => Object.getOwnPropertyNames(window)
      .filter((name) => !name.startsWith('__') && !Object.is(valueOf(name), before.get(name)));
  }

  window.__logs = [];
  for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
    const original = console[level].bind(console);
    console[level] = (...args) => {
      window.__logs.push({ level, text: args.map(String).join(' ') });
      original(...args);
    };
  }

  if (!folders) return;
  const state = { calls: [], folders, active: 0, maxActive: 0, deleteFails: false };
  window.__standIn = state;
  const later = (settle) => new Promise((resolve, reject) => setTimeout(() => settle(resolve, reject), 5));
  window.__HOST__ = {
    core: {
      invoke(command, args) {
        state.calls.push({ command, args });
        if (command === 'read_quiz_directory') {
          state.active += 1;
          state.maxActive = Math.max(state.maxActive, state.active);
          return later((resolve, reject) => {
            state.active -= 1;
            const answer = state.folders[args.path];
            if (answer === undefined) reject(new Error('Not a directory'));
            else resolve(JSON.parse(JSON.stringify(answer)));
          });
        }
        if (command === 'delete_quiz_file') {
          return state.deleteFails ? Promise.reject(new Error('Access is denied. (os error 5)')) : Promise.resolve(null);
        }
        return Promise.reject(new Error(`unknown command ${command}`));
      },
    },
  };
}

// `folders` installs the stand-in bridge; without it the page has no host at all.
export async function openStorePage(harness, { folders = null, watchGlobals = false } = {}) {
  const opened = await harness.open(STORE_PAGE, { init: preparePage, initArg: { folders, watchGlobals } });
  return { ...opened, logs: () => opened.page.evaluate(() => window.__logs) };
}

// Runs in the page: fills the origin's local storage until the browser refuses even one more character.
export function fillStorage() {
  let chunk = 'x'.repeat(1 << 20);
  let n = 0;
  while (chunk.length > 0) {
    try {
      localStorage.setItem(`filler_${n}`, chunk);
      n += 1;
    } catch {
      chunk = chunk.slice(0, chunk.length >> 1);
    }
  }
}
