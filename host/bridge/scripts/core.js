// Defines __HOST__: the page's way to the host's native commands and facilities.
(() => {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '__HOST__')) return;

  const pending = new Map();
  let lastId = 0;

  // What is larger than this goes by a fetch on the page's own origin rather than as a
  // message, whose text WebKit copies several times over: a reply waits there under a
  // one-time name, and a request goes up as the body of a fetch under a one-time ticket,
  // its reply coming back as the response. The marker header keeps other origins out (they
  // cannot send it without a preflight, never granted). Taken before any page script runs.
  const largeMessage = 64 * 1024;
  const payloadPath = '/.bridge/';
  const post = window.fetch.bind(window);

  const transfer = (waiting, name, body) => {
    post(payloadPath + name, { method: 'POST', body, headers: { 'X-Studara-Bridge': '1' } })
      .then((response) => (response.ok ? response.text() : Promise.reject(new Error(String(response.status)))))
      .then((text) => settle(waiting, text, false), () => waiting.reject('A resposta do aplicativo não pôde ser lida.'));
  };

  // `messaged`: the text came as a message, and may name where the reply or the request goes.
  const settle = (waiting, text, messaged) => {
    let reply;
    try {
      reply = JSON.parse(text);
    } catch {
      waiting.reject('Resposta inválida do aplicativo.');
      return;
    }
    if (messaged && typeof reply.fetch === 'string') transfer(waiting, reply.fetch);
    else if (messaged && waiting.body !== undefined && reply.ok) transfer(waiting, reply.value.upload, waiting.body);
    else if (reply.ok) waiting.resolve(reply.value);
    else waiting.reject(reply.error);
  };

  // The answer's detail is the call's id, a line feed and the host's JSON reply.
  window.addEventListener('studara-bridge:response', (event) => {
    if (typeof event.detail !== 'string') return;
    const cut = event.detail.indexOf('\n');
    const id = Number(event.detail.slice(0, cut));
    const waiting = cut > 0 && pending.get(id);
    if (!waiting) return;
    pending.delete(id);
    settle(waiting, event.detail.slice(cut + 1), true);
  });

  const invoke = (name, args = {}) => new Promise((resolve, reject) => {
    const id = ++lastId;
    let detail;
    try {
      detail = JSON.stringify({ id, name: String(name), args: args === undefined || args === null ? {} : args });
    } catch (error) {
      reject(String(error.message));
      return;
    }
    const waiting = { resolve, reject };
    if (detail.length > largeMessage) {
      waiting.body = detail;
      detail = JSON.stringify({ id, upload: true });
    }
    pending.set(id, waiting);
    window.dispatchEvent(new CustomEvent('studara-bridge:request', { detail }));
  });

  const call = (facility, operation, args) => invoke(`plugin:${facility}|${operation}`, args);

  const currentWindow = Object.freeze({
    label: 'main',
    isFullscreen: () => call('window', 'is_fullscreen', {}),
    setFullscreen: (value) => call('window', 'set_fullscreen', { value }),
    setTitle: (title) => call('window', 'set_title', { value: title }),
    minimize: () => call('window', 'minimize', {}),
    maximize: () => call('window', 'maximize', {}),
    close: () => call('window', 'close', {}),
  });

  const currentWebview = Object.freeze({
    label: 'main',
    setZoom: (value) => call('webview', 'set_webview_zoom', { value }),
  });

  const host = {};
  const namespaces = {
    app: {},
    core: { invoke },
    dpi: {},
    event: {},
    image: {},
    menu: {},
    mocks: {},
    path: {},
    tray: {},
    webview: { getCurrentWebview: () => currentWebview },
    webviewWindow: {},
    window: { getCurrentWindow: () => currentWindow },
  };
  for (const [name, namespace] of Object.entries(namespaces)) {
    Object.defineProperty(host, name, { value: Object.freeze(namespace), enumerable: true });
  }
  Object.defineProperty(window, '__HOST__', { value: host, enumerable: true });
})();
