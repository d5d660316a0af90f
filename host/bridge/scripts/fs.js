// __HOST__.fs: whole text files, for the paths picked in a dialog in this run.
(() => {
  'use strict';
  const host = window.__HOST__;
  if (!host) return;
  const call = (operation, args) => host.core.invoke(`plugin:fs|${operation}`, args);
  Object.defineProperty(host, 'fs', {
    value: Object.freeze({
      readTextFile: (path) => call('read_text_file', { path }),
      writeTextFile: (path, data) => call('write_text_file', { path, data }),
    }),
    enumerable: true,
  });
})();
