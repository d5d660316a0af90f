// Defines __HOST__: the page's way to the host's native commands and facilities.
(() => {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '__HOST__')) return;

  const pending = new Map();
  let lastId = 0;

  const settle = (waiting, text) => {
    let reply;
    try {
      reply = JSON.parse(text);
    } catch {
      waiting.reject('Resposta inválida do aplicativo.');
      return;
    }
    if (reply.ok) waiting.resolve(reply.value);
    else waiting.reject(reply.error);
  };

  // The answer's detail is the call's id, then a line feed and the host's JSON reply,
  // or a tab and a large text answer, bare.
  window.addEventListener('studara-bridge:response', (event) => {
    const { detail } = event;
    if (typeof detail !== 'string') return;
    let cut = 0;
    while (cut < detail.length && detail.charCodeAt(cut) >= 48 && detail.charCodeAt(cut) <= 57) cut += 1;
    const id = Number(detail.slice(0, cut));
    const waiting = cut > 0 && pending.get(id);
    if (!waiting) return;
    pending.delete(id);
    if (detail[cut] === '\t') waiting.resolve(detail.slice(cut + 1));
    else if (detail[cut] === '\n') settle(waiting, detail.slice(cut + 1));
    else waiting.reject('Resposta inválida do aplicativo.');
  });

  // The request's detail is the call's id, a line feed and the request's JSON text.
  const invoke = (name, args = {}) => new Promise((resolve, reject) => {
    const id = ++lastId;
    let message;
    try {
      message = JSON.stringify({ id, name: String(name), args: args === undefined || args === null ? {} : args });
    } catch (error) {
      reject(String(error.message));
      return;
    }
    pending.set(id, { resolve, reject });
    window.dispatchEvent(new CustomEvent('studara-bridge:request', { detail: `${id}\n${message}` }));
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
