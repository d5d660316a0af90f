// __HOST__.http: web requests made by the host (no address is granted).
(() => {
  'use strict';
  const host = window.__HOST__;
  if (!host) return;
  Object.defineProperty(host, 'http', {
    value: Object.freeze({
      fetch: (url) => host.core.invoke('plugin:http|fetch', { url: String(url) }),
    }),
    enumerable: true,
  });
})();
