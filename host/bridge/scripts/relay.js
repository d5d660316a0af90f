// Runs in the bridge's own script world, in the top frame of the host's page
// only: the one place that can reach the host. It carries the page's requests
// over and hands the answers back, as text, through events on the window.
(() => {
  'use strict';
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.studara;
  if (!handler) return;

  // What is larger than this goes outside the message path, whose text WebKit copies
  // several times over: the host's module in this process takes a large reply that
  // waits under a one-time name, and sends a large request up under a one-time ticket.
  // Only this world has the module's channel.
  const largeMessage = 64 * 1024;
  const channel = window.__studaraPayloads;
  const unreadable = 'A resposta do aplicativo não pôde ser lida.';

  // The answer's detail is the call's id, then a line feed and the host's JSON reply
  // (parsed once, by core.js), or a tab and a large text answer, bare.
  const answer = (id, reply) => {
    window.dispatchEvent(new CustomEvent('studara-bridge:response', {
      detail: `${id}${reply.bare ? '\t' : '\n'}${reply.text}`,
    }));
  };
  const json = (text) => ({ text: String(text), bare: false });
  const refusal = (error) => json(JSON.stringify({ ok: false, error: String((error && error.message) || error) }));

  const viaChannel = (use) => new Promise((resolve, reject) => {
    if (!channel) reject(unreadable);
    else use((text, bare) => resolve({ text, bare: bare === true }), reject);
  });
  // A reply that names where a large one waits is replaced by what waits there.
  const taken = (reply) => {
    const text = String(reply);
    if (!text.startsWith('{"payload":')) return json(text);
    return viaChannel((resolve, reject) => channel.take(JSON.parse(text).payload, resolve, reject));
  };
  const sent = (id, message) => handler.postMessage(JSON.stringify({ id, upload: true })).then((reply) => {
    const ticket = JSON.parse(String(reply));
    if (!ticket.ok) return json(reply);
    return viaChannel((resolve, reject) => channel.send(ticket.value.upload, message, resolve, reject));
  });

  // The request's detail is the call's id, a line feed and the request's JSON text.
  window.addEventListener('studara-bridge:request', (event) => {
    if (typeof event.detail !== 'string') return;
    const cut = event.detail.indexOf('\n');
    const id = Number(event.detail.slice(0, cut));
    if (cut <= 0 || !Number.isSafeInteger(id)) return;
    const message = event.detail.slice(cut + 1);
    const replied = message.length > largeMessage ? sent(id, message) : handler.postMessage(message).then(taken);
    replied.then((reply) => answer(id, reply), (error) => answer(id, refusal(error)));
  });
})();
