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

  // Each answer is a message event whose data is the host's JSON reply, or with ":text"
  // after the call's id in its last event id, a large text answer, bare.
  window.addEventListener('studara-bridge:response', (event) => {
    const [idText, form] = String(event.lastEventId).split(':');
    const id = Number(idText);
    const waiting = typeof event.data === 'string' && idText !== '' && pending.get(id);
    if (!waiting) return;
    pending.delete(id);
    if (form === 'text') waiting.resolve(event.data);
    else if (form === undefined) settle(waiting, event.data);
    else waiting.reject('Resposta inválida do aplicativo.');
  });

  // A string argument longer than this goes up bare beside the request's JSON text, which
  // names it under "bare": spared the escapes of JSON and parsing them.
  const largeText = 64 * 1024;
  const bareNames = (args) => (typeof args === 'object' && !Array.isArray(args)
    ? Object.keys(args).filter((key) => typeof args[key] === 'string' && args[key].length > largeText)
    : []);

  // Each request is a message event whose data is the request's JSON text and whose last
  // event id is the call's id; before it, one for each bare text, its id followed by ":"
  // and the text's place in "bare".
  const invoke = (name, args = {}) => new Promise((resolve, reject) => {
    const id = ++lastId;
    const given = args === undefined || args === null ? {} : args;
    const bare = bareNames(given);
    const request = { id, name: String(name), args: given };
    if (bare.length > 0) {
      request.args = { ...given };
      for (const key of bare) delete request.args[key];
      request.bare = bare;
    }
    let message;
    try {
      message = JSON.stringify(request);
    } catch (error) {
      reject(String(error.message));
      return;
    }
    pending.set(id, { resolve, reject });
    bare.forEach((key, place) => {
      window.dispatchEvent(new MessageEvent('studara-bridge:request-text', { data: given[key], lastEventId: `${id}:${place}` }));
    });
    window.dispatchEvent(new MessageEvent('studara-bridge:request', { data: message, lastEventId: String(id) }));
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
