// A stand-in for the OpenAI-compatible chat-completion service on 127.0.0.1. Like the public
// API it answers cross-origin requests: a preflight for the Authorization header gets the
// allowing headers, and every answer carries Access-Control-Allow-Origin.
import http from 'node:http';

export const CHAT_PATH = '/openai/v1/chat/completions';

// The body of a successful completion whose first choice holds `content`.
export function completion(content) {
  return {
    id: 'chatcmpl-test',
    object: 'chat.completion',
    model: 'llama-3.1-8b-instant',
    choices: [{ index: 0, message: { role: 'assistant', content }, finish_reason: 'stop' }],
    usage: { prompt_tokens: 1, completion_tokens: 1, total_tokens: 2 },
  };
}

export function sendJson(response, status, body, type = 'application/json') {
  response.writeHead(status, { 'Content-Type': type });
  response.end(typeof body === 'string' ? body : JSON.stringify(body));
}

export async function startFakeChatService() {
  const requests = [];
  const preflights = [];
  // Each completion request takes the next answer; without one it gets an empty object.
  const answers = [];

  const server = http.createServer((request, response) => {
    response.setHeader('Access-Control-Allow-Origin', '*');
    if (request.method === 'OPTIONS') {
      preflights.push({ url: request.url, headers: request.headers });
      const asked = String(request.headers['access-control-request-headers'] || '').toLowerCase();
      const allowed = asked.split(',').map((name) => name.trim()).every((name) => ['authorization', 'content-type', ''].includes(name));
      if (!allowed) {
        response.writeHead(403).end();
        return;
      }
      response.writeHead(204, {
        'Access-Control-Allow-Methods': 'POST, OPTIONS',
        'Access-Control-Allow-Headers': 'authorization, content-type',
        'Access-Control-Max-Age': '0',
      });
      response.end();
      return;
    }
    if (request.method !== 'POST' || request.url !== CHAT_PATH) {
      sendJson(response, 404, { error: { message: `Unknown request URL: ${request.method} ${request.url}` } });
      return;
    }
    const chunks = [];
    request.on('data', (chunk) => chunks.push(chunk));
    request.on('end', () => {
      const seen = { rawHeaders: request.rawHeaders, headers: request.headers, body: Buffer.concat(chunks).toString('utf8') };
      requests.push(seen);
      const answer = answers.shift() || ((res) => sendJson(res, 200, completion('{}')));
      answer(response, seen);
    });
  });
  // A response still held open must not keep the test process alive.
  const sockets = new Set();
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    requests,
    preflights,
    // `answer(response, request)` writes the reply of the next completion request.
    answerWith(answer) {
      answers.push(answer);
    },
    // Shorthand: the next request gets a completion whose content is `content`.
    answerContent(content) {
      answers.push((response) => sendJson(response, 200, completion(content)));
    },
    close() {
      for (const socket of sockets) socket.destroy();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
