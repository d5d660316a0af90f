// __HOST__.dialog: the desktop's open and save dialogs.
(() => {
  'use strict';
  const host = window.__HOST__;
  if (!host) return;
  const call = (operation, options) => host.core.invoke(`plugin:dialog|${operation}`, { options: options || {} });
  Object.defineProperty(host, 'dialog', {
    value: Object.freeze({
      open: (options) => call('open', options),
      save: (options) => call('save', options),
    }),
    enumerable: true,
  });
})();
