// __HOST__.shell: opening a link with the desktop's default handler.
(() => {
  'use strict';
  const host = window.__HOST__;
  if (!host) return;
  Object.defineProperty(host, 'shell', {
    value: Object.freeze({
      open: (path) => host.core.invoke('plugin:shell|open', { path }),
    }),
    enumerable: true,
  });
})();
