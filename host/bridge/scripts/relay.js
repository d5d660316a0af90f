// Runs in the bridge's own script world, in the top frame of the host's page
// only: the one place that can reach the host. It carries the page's requests
// over and hands the answers back, as text, through message events on the
// window whose last event id is the call's id: a text passes between the worlds
// as it is, never copied into a longer one.
(() => {
  'use strict';
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.studara;
  if (!handler) return;

  // What is larger than this goes outside the message path, whose text WebKit copies
  // several times over: the host's module in this process takes a large reply that
  // waits under a one-time name, and sends a large request up under a one-time ticket,
  // written in pieces over tasks of a few tens of milliseconds, so that the page goes
  // on meanwhile. Only this world has the module's channel.
  const largeMessage = 64 * 1024;
  const piece = 1 << 20;
  const turnMs = 30;
  const channel = window.__studaraPayloads;
  const unreadable = 'A resposta do aplicativo não pôde ser lida.';

  // The answer's data is the host's JSON reply (parsed once, by core.js) or, with
  // ":text" after the id, a large text answer, bare.
  const answer = (id, reply) => {
    window.dispatchEvent(new MessageEvent('studara-bridge:response', {
      data: reply.text, lastEventId: reply.bare ? `${id}:text` : String(id),
    }));
  };
  const json = (text) => ({ text: String(text), bare: false });
  const refusal = (error) => json(JSON.stringify({ ok: false, error: String((error && error.message) || error) }));

  // Pieces that join past the page's longest string throw: such an answer is refused, never left unsettled.
  const joined = (pieces) => {
    try {
      return pieces.reduce((whole, part) => whole + part, '');
    } catch {
      return null;
    }
  };
  const viaChannel = (use) => new Promise((resolve, reject) => {
    if (!channel) reject(unreadable);
    else {
      use((pieces, bare) => {
        const text = joined(pieces);
        if (text === null) reject(unreadable);
        else resolve({ text, bare: bare === true });
      }, reject);
    }
  });
  // A reply that names where a large one waits is replaced by what waits there.
  const taken = (reply) => {
    const text = String(reply);
    if (!text.startsWith('{"payload":')) return json(text);
    return viaChannel((resolve, reject) => channel.take(JSON.parse(text).payload, resolve, reject));
  };
  const nextTask = () => new Promise((resolve) => { setTimeout(resolve, 0); });
  // Sends up the parts of a request: its JSON text, then its bare texts.
  const sent = async (id, parts) => {
    const ticket = JSON.parse(String(await handler.postMessage(JSON.stringify({ id, upload: true }))));
    if (!ticket.ok) return json(JSON.stringify(ticket));
    if (!channel) throw unreadable;
    const name = ticket.value.upload;
    let turn = performance.now();
    for (const [part, text] of parts.entries()) {
      let start = 0;
      do {
        let end = Math.min(start + piece, text.length);
        // A piece never ends between the two halves of a surrogate pair; a lone surrogate,
        // which UTF-8 cannot hold, the module marks, and the host refuses the text.
        if (end < text.length && /[\uD800-\uDBFF]/.test(text[end - 1])) end -= 1;
        if (!channel.append(name, part, text.slice(start, end))) throw unreadable;
        start = end;
        if (performance.now() - turn > turnMs) {
          await nextTask();
          turn = performance.now();
        }
      } while (start < text.length);
    }
    return viaChannel((resolve, reject) => channel.send(name, resolve, reject));
  };

  // The bare texts of a request not yet come, by its id.
  const bareTexts = new Map();
  window.addEventListener('studara-bridge:request-text', (event) => {
    const [id, place] = String(event.lastEventId).split(':').map(Number);
    if (typeof event.data !== 'string' || !Number.isSafeInteger(id) || !Number.isSafeInteger(place)) return;
    if (!bareTexts.has(id)) bareTexts.set(id, []);
    bareTexts.get(id)[place] = event.data;
  });

  window.addEventListener('studara-bridge:request', (event) => {
    const id = Number(event.lastEventId);
    if (typeof event.data !== 'string' || event.lastEventId === '' || !Number.isSafeInteger(id)) return;
    const message = event.data;
    const bare = bareTexts.get(id) || [];
    bareTexts.delete(id);
    // A text that never came is left out, and the host refuses the request for the names it lacks.
    const replied = message.length > largeMessage || bare.length > 0
      ? sent(id, [message, ...bare.filter((text) => typeof text === 'string')])
      : handler.postMessage(message).then(taken);
    replied.then((reply) => answer(id, reply), (error) => answer(id, refusal(error)));
  });
})();
