// A stand-in host whose folder reads, file deletions and key-store calls wait until the test
// answers them, so that a test can act while the page waits for the host.

// Runs in the page before its scripts: seeds local storage once per context and installs the host.
// Fonts answer at once; every other command waits in `window.__waiting` until `__answerHost` settles it.
export function installWaitingHost(seed) {
  if (!sessionStorage.getItem('__seeded')) {
    sessionStorage.setItem('__seeded', '1');
    localStorage.setItem('studara_first_visit', 'false');
    for (const [key, value] of Object.entries(seed || {})) localStorage.setItem(key, JSON.stringify(value));
  }
  const waiting = [];
  window.__waiting = waiting;
  window.__answerHost = (command, outcome) => {
    const index = waiting.findIndex((call) => call.command === command && (outcome.path === undefined || call.args.path === outcome.path));
    if (index < 0) throw new Error(`no ${command} is waiting`);
    const [call] = waiting.splice(index, 1);
    if (Object.hasOwn(outcome, 'error')) call.reject(outcome.error);
    else call.resolve(outcome.value ?? null);
  };
  window.__HOST__ = {
    core: {
      invoke(command, args = {}) {
        if (command === 'get_system_fonts') return Promise.resolve([]);
        return new Promise((resolve, reject) => waiting.push({ command, args, resolve, reject }));
      },
    },
    window: { getCurrentWindow: () => ({ isFullscreen: async () => false, setFullscreen: async () => {} }) },
    webview: { getCurrentWebview: () => ({ setZoom: async () => {} }) },
    dialog: { open: async () => null, save: async () => null },
    fs: { readTextFile: async () => '', writeTextFile: async () => {} },
  };
}

// Settles the first waiting call of the command (of that path, when given), then lets the page's
// promise reactions run.
export async function answerHost(page, command, outcome = {}) {
  await page.evaluate(async ({ command, outcome }) => {
    window.__answerHost(command, outcome);
    // Enough turns for the answer to travel through every await of the page.
    for (let i = 0; i < 50; i++) await Promise.resolve();
  }, { command, outcome });
}

// The commands waiting for an answer, as "command path".
export function waitingCalls(page) {
  return page.evaluate(() => window.__waiting.map((call) => `${call.command} ${call.args.path ?? ''}`.trim()));
}

export async function waitUntilWaiting(page, text) {
  await page.waitForFunction((wanted) => window.__waiting
    .some((call) => `${call.command} ${call.args.path ?? ''}`.trim() === wanted), text);
}
