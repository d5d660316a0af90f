// The page with a seeded library, pointed at a fake chat-completion service, and on request a
// stand-in host with a key store and reference pages, for the explanations assistant's tests.
import { startFromCard, answer } from './quiz-page.mjs';

// Runs in the page before its scripts. `host`: { key, refuseKeys, silent: [command], pages: { url: html } },
// or null; the commands in `silent` never answer. Like the real host, the key store carries out its
// calls one at a time in the order made; `window.__host.pause()` holds them as a keyring that hangs,
// and `resume()` lets them go on, each answering then, however late.
function prepare({ values, host }) {
  if (!sessionStorage.getItem('assistant-test-seeded')) {
    sessionStorage.setItem('assistant-test-seeded', '1');
    localStorage.setItem('studara_first_visit', 'false');
    for (const [key, value] of Object.entries(values)) {
      localStorage.setItem(key, typeof value === 'string' ? value : JSON.stringify(value));
    }
  }
  window.__logs = [];
  for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
    const original = console[level].bind(console);
    console[level] = (...args) => {
      window.__logs.push(args.map((arg) => (typeof arg === 'string' ? arg : String(arg))).join(' '));
      original(...args);
    };
  }
  if (!host) return;
  const state = { key: host.key ?? null, refuseKeys: Boolean(host.refuseKeys), silent: host.silent || [], pages: host.pages || {}, calls: [] };
  window.__host = state;
  let line = Promise.resolve();
  let held = Promise.resolve();
  state.pause = () => {
    held = new Promise((resolve) => { state.resume = resolve; });
  };
  const refusal = 'Cannot create an item in a locked collection (os error 1)';
  const commands = {
    read_service_key: () => (state.refuseKeys ? Promise.reject(refusal) : state.key),
    store_service_key: ({ key }) => {
      if (state.refuseKeys) return Promise.reject(refusal);
      state.key = key;
      return null;
    },
    delete_service_key: () => {
      if (state.refuseKeys) return Promise.reject(refusal);
      state.key = null;
      return null;
    },
    fetch_url_content: ({ url }) => {
      const page = state.pages[url];
      if (page === undefined) return Promise.reject(`Domain '${new URL(url).hostname}' is not in the allowed list`);
      return new Promise((resolve) => setTimeout(() => resolve(page), 5));
    },
    open_url: () => null,
  };
  window.__HOST__ = {
    core: {
      invoke(command, args = {}) {
        state.calls.push({ command, args });
        if (!commands[command]) return Promise.reject(`Command ${command} not found`);
        if (state.silent.includes(command)) return new Promise(() => {});
        if (!command.endsWith('_service_key')) return Promise.resolve(commands[command](args));
        const answer = line.then(() => held).then(() => commands[command](args));
        line = answer.catch(() => {});
        return answer;
      },
    },
  };
}

// Opens the page with the given library entries and stored values, pointed at `fake`.
export async function openAssistant(harness, fake, { entries = [], store = {}, host = null, viewport } = {}) {
  const opened = await harness.open('/index.html', {
    viewport,
    init: prepare,
    initArg: { values: { studara_library: entries, ...store }, host },
    localServices: true,
  });
  await pointAt(opened.page, fake);
  if (entries.length) await opened.page.locator('.library-card').first().waitFor();
  return {
    ...opened,
    logs: () => opened.page.evaluate(() => window.__logs),
    hostCalls: () => opened.page.evaluate(() => window.__host.calls),
  };
}

// The outside services' addresses are read at each call, so setting them after the load is enough.
export async function pointAt(page, fake) {
  await page.evaluate((origin) => {
    CONFIG.SERVICES.CHAT_COMPLETION_ORIGIN = origin;
    CONFIG.SERVICES.FAVICON_ORIGIN = origin;
  }, fake.origin);
}

// Starts the quiz from its card in study mode and answers the first question with `letter`.
export async function answerFirst(page, title, letter = 'A', options = {}) {
  await startFromCard(page, title, options);
  await answer(page, letter);
}

export const requestButton = (page) => page.locator('#aiJustificationContainer [data-action="request-justification"]');

export function toasts(page) {
  return page.locator('#toast-container .toast-message').allTextContents();
}

// The key typed into the settings card, as a user would.
export async function typeKey(page, key) {
  await page.locator('.nav-item[data-action="show-settings"]').click();
  await page.locator('#groqApiKey').fill(key);
}
