// __HOST__.log: writing to a host log (no logging is granted).
(() => {
  'use strict';
  const host = window.__HOST__;
  if (!host) return;
  const write = (level) => (message) => host.core.invoke('plugin:log|log', { level, message: String(message) });
  Object.defineProperty(host, 'log', {
    value: Object.freeze({
      trace: write('trace'),
      debug: write('debug'),
      info: write('info'),
      warn: write('warn'),
      error: write('error'),
    }),
    enumerable: true,
  });
})();
