// Runs in the bridge's own script world, in the top frame of the host's page
// only: the one place that can reach the host. It carries the page's requests
// over and hands the answers back, as text, through events on the window: the
// call's id, a line feed, then the host's reply as it came (parsed once, by core.js).
(() => {
  'use strict';
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.studara;
  if (!handler) return;

  const answer = (id, reply) => {
    window.dispatchEvent(new CustomEvent('studara-bridge:response', { detail: `${id}\n${reply}` }));
  };

  window.addEventListener('studara-bridge:request', (event) => {
    if (typeof event.detail !== 'string') return;
    let id;
    try {
      id = JSON.parse(event.detail).id;
    } catch {
      return;
    }
    if (typeof id !== 'number') return;
    handler.postMessage(event.detail).then(
      (reply) => answer(id, String(reply)),
      (error) => answer(id, JSON.stringify({ ok: false, error: String((error && error.message) || error) })),
    );
  });
})();
