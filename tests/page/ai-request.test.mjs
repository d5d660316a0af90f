// Asking the chat-completion service for an explanation, as a user does after confirming an
// answer in study mode, against a local fake that speaks the service's protocol.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness, pauseClock } from '../support/browser.mjs';
import { entry, quiz, question, shownAlternatives, next, answer } from '../support/quiz-page.mjs';
import { fillStorage } from '../support/store-page.mjs';
import { startFakeChatService, sendJson, completion } from '../support/fake-chat-service.mjs';
import { openAssistant, answerFirst, requestButton, toasts } from '../support/assistant-page.mjs';

const harness = await startPageHarness();
const fake = await startFakeChatService();
after(() => Promise.all([harness.close(), fake.close()]));

const KEY = 'gsk_test_0123456789abcdef';
const REQUEST_TEXT = 'SOLICITAR JUSTIFICATIVA (AI)';

const SYSTEM = 'Você é um instrutor técnico altamente qualificado. Sua tarefa é fornecer justificativas precisas e didáticas para questões de múltipla escolha. Responda APENAS em formato JSON válido, sem texto adicional antes ou depois do JSON. Foque exclusivamente no contexto da questão fornecida.';
const INTERMEDIATE = 'Aja como um instrutor técnico. Explique o motivo técnico das alternativas corretas e por que as incorretas estão erradas. Seja equilibrado.';
const INSTRUCTION = "Sua resposta DEVE ser um objeto JSON onde cada chave é a letra da alternativa (A, B, C...) e o valor é um objeto com 'justificativa' (texto da explicação) e 'link_doc' (URL oficial se houver).";
const EXAMPLE = '{"A": {"justificativa": "...", "link_doc": "..."}, "B": {"justificativa": "...", "link_doc": "..."}}';

const tricky = {
  nomeSimulado: 'Hidrografia',
  questoes: [{
    id: 7,
    enunciado: 'Qual "é" a <maior> massa d\'água / do país? $& {{correta}}',
    tipo: 'unica',
    alternativas: [
      { id: 'a', texto: 'Rio/Mar "grande"' },
      { id: 'b', texto: '<b>Lago</b>' },
      { id: 'c', texto: "Açude 'seco'" },
    ],
    respostasCorretas: ['a'],
  }],
};

test('a shuffled question goes out byte for byte, once, with the key only in its header, and comes back lettered as shown', async () => {
  const link = 'https://pt.wikipedia.org/wiki/Rio';
  const { page, context, errors, logs, hostCalls } = await openAssistant(harness, fake, {
    entries: [entry('quiz_h', tricky)],
    host: { key: KEY, pages: { [link]: '<html><head><title> Rio – Wikipédia </title></head><body>x</body></html>' } },
  });
  await answerFirst(page, 'Hidrografia', 'B', { shuffleOptions: true });
  const shown = (await shownAlternatives(page)).map((text) => text.slice(3));
  const letter = (text) => 'ABC'[shown.indexOf(text)];
  const clean = (text) => text.replace(/[<>"'/]/g, '');

  fake.answerContent(JSON.stringify({
    [letter('Rio/Mar "grande"')]: { justificativa: 'Certa: <img src=x onerror="window.__pwned=1">', link_doc: link },
    [letter('<b>Lago</b>')]: { justificativa: 'Errada.\nLagos são menores.', link_doc: 'javascript:alert(1)' },
    [letter("Açude 'seco'")]: 'Errada também.',
  }));
  const requestsBefore = fake.requests.length;
  await requestButton(page).click();
  const parts = page.locator('#aiJustificationContainer .justification-part');
  await parts.first().waitFor();

  assert.equal(fake.requests.length, requestsBefore + 1);
  const sent = fake.requests.at(-1);
  const prompt = '\n'
    + 'Questão: Qual é a maior massa dágua  do país? $& {{correta}}\n'
    + 'Alternativas:\n'
    + `${shown.map((text, i) => `${'ABC'[i]}) ${clean(text)}`).join('\n')}\n`
    + '\n'
    + `Gabarito Oficial (Correto): [${letter('Rio/Mar "grande"')}]\n`
    + '\n'
    + `Instrução: ${INTERMEDIATE}\n`
    + `${INSTRUCTION}\n`
    + `Exemplo: ${EXAMPLE}\n`;
  // The statement's own "{{correta}}" is filled in too: each placeholder is replaced over the text built so far.
  const expectedPrompt = prompt.replace('{{correta}}\n', `[${letter('Rio/Mar "grande"')}]\n`);
  assert.equal(sent.body, JSON.stringify({
    model: 'llama-3.1-8b-instant',
    messages: [{ role: 'system', content: SYSTEM }, { role: 'user', content: expectedPrompt }],
    max_tokens: 1500,
    temperature: 0.1,
    response_format: { type: 'json_object' },
  }));
  const authorization = sent.rawHeaders.filter((_, i) => i % 2 === 0 && sent.rawHeaders[i].toLowerCase() === 'authorization');
  assert.equal(authorization.length, 1);
  assert.equal(sent.headers.authorization, `Bearer ${KEY}`);
  assert.equal(sent.headers['content-type'], 'application/json');
  assert.equal(sent.headers.cookie, undefined);
  assert.ok(fake.preflights.some((preflight) => /authorization/i.test(preflight.headers['access-control-request-headers'])),
    'the browser asked the service first, as for any cross-origin request with a key');

  const texts = await parts.allTextContents();
  assert.equal(texts.length, 3);
  for (const text of texts) assert.match(text, /^Alternativa [ABC]: /);
  const correctPart = parts.filter({ hasText: 'Certa:' });
  assert.equal(await correctPart.locator('.correct-part').textContent(), `Alternativa ${letter('Rio/Mar "grande"')}: Certa: <img src=x onerror="window.__pwned=1">`);
  assert.equal(await parts.filter({ hasText: 'Lagos' }).locator('.incorrect-part br').count(), 0, 'parts keep their line feeds as text');
  assert.equal(await page.locator('#aiJustificationContainer img:not(.js-link-btn img)').count(), 0);
  assert.equal(await page.locator('#aiJustificationContainer .js-link-btn').count(), 1, 'only the http(s) link gets a button');

  const linkButton = correctPart.locator('.js-link-btn');
  await linkButton.filter({ hasText: 'Rio – Wikipédia' }).waitFor();
  assert.equal(await linkButton.getAttribute('data-url'), link);
  assert.equal(await linkButton.locator('img').getAttribute('src'), `${fake.origin}/s2/favicons?domain=pt.wikipedia.org&sz=32`);
  await linkButton.click();
  assert.deepEqual((await hostCalls()).filter((call) => call.command === 'open_url').map((call) => call.args), [{ path: link }]);

  const cache = await page.evaluate(() => JSON.parse(localStorage.getItem('studara_ai_cache')));
  const [key] = Object.keys(cache);
  assert.match(key, /^q_/);
  assert.deepEqual(cache[key].question, { enunciado: tricky.questoes[0].enunciado, alternativas: ["<b>Lago</b>", 'Açude \'seco\'', 'Rio/Mar "grande"'].sort() });
  assert.ok(Math.abs(cache[key].timestamp - Date.now()) < 60000);
  const stored = await page.evaluate(() => Object.keys(localStorage).map((k) => localStorage.getItem(k)).join('\n'));
  assert.ok(!stored.includes(KEY), 'the key is in no stored value');
  assert.ok(!(await logs()).some((line) => line.includes(KEY)), 'the key is in no console line');
  assert.ok((await logs()).some((line) => line.includes('Gabarito Oficial')), 'the prompt is logged');
  assert.equal(await page.evaluate(() => window.__pwned), undefined);
  assert.deepEqual(errors, []);
  await context.close();
});

const TOO_LONG = 'A resposta da IA foi recusada: ela passa de 256 KB, muito mais do que uma justificativa (até 1.500 tokens).';

// Writes JSON text until the page stops reading.
function endlessReply(res) {
  res.writeHead(200, { 'Content-Type': 'application/json' });
  res.write('{"choices": [{"message": {"content": "');
  const more = () => {
    if (!res.destroyed) res.write('x'.repeat(64 * 1024), () => setTimeout(more, 1));
  };
  more();
}

test('every failure is told in a toast and gives the button back, and nothing is cached', async () => {
  const { page, context } = await openAssistant(harness, fake, {
    entries: [entry('quiz_f', quiz('Falhas', 1))],
    host: { key: KEY },
  });
  await answerFirst(page, 'Falhas');
  const cases = [
    [(res) => sendJson(res, 401, { error: { message: 'Invalid API Key', type: 'invalid_request_error' } }), 'Invalid API Key'],
    [(res) => sendJson(res, 500, '<h1>Internal</h1>', 'text/html'), 'Erro HTTP 500 na comunicação com a IA.'],
    [(res) => sendJson(res, 429, { error: { message: '' } }), 'Erro HTTP 429 na comunicação com a IA.'],
    [(res) => sendJson(res, 400, { error: { message: { nested: true } } }), 'Erro HTTP 400 na comunicação com a IA.'],
    [(res) => sendJson(res, 200, 'olá', 'text/plain'), 'Resposta inesperada da IA (formato inválido).'],
    [(res) => sendJson(res, 200, { choices: [] }), 'A resposta da IA veio sem conteúdo.'],
    [(res) => sendJson(res, 200, { choices: [{ message: { content: 42 } }] }), 'A resposta da IA veio sem conteúdo.'],
    [(res) => sendJson(res, 200, '{"choices": [', 'application/json; charset=utf-8'), 'A resposta da IA não pôde ser lida.'],
    // Far more than the 1,500 tokens asked for: one unbroken megabyte, and a body that never ends.
    [(res) => sendJson(res, 200, completion(JSON.stringify({ A: 'x'.repeat(1 << 20) }))), TOO_LONG],
    [endlessReply, TOO_LONG],
    // A service that cannot be reached at all.
    ['http://127.0.0.1:9', /^Não foi possível contatar o serviço de IA \(.+\)\.$/],
  ];
  for (const [reply, message] of cases) {
    if (typeof reply === 'string') await page.evaluate((origin) => { CONFIG.SERVICES.CHAT_COMPLETION_ORIGIN = origin; }, reply);
    else fake.answerWith(reply);
    await page.evaluate(() => document.getElementById('toast-container').replaceChildren());
    await requestButton(page).click();
    await page.locator('.toast.error').waitFor().catch(() => assert.fail(`no toast for ${message}`));
    const [shown] = await toasts(page);
    if (message instanceof RegExp) assert.match(shown, message);
    else assert.equal(shown, message);
    assert.equal(await requestButton(page).textContent(), REQUEST_TEXT);
    assert.equal(await requestButton(page).isEnabled(), true);
  }
  assert.equal(await page.evaluate(() => localStorage.getItem('studara_ai_cache')), null);
  await context.close();
});

test('without a key nothing is sent', async () => {
  const { page, context } = await openAssistant(harness, fake, { entries: [entry('quiz_k', quiz('Sem chave', 1))], host: {} });
  await answerFirst(page, 'Sem chave');
  const before = fake.requests.length;
  await requestButton(page).click();
  await page.locator('.toast.error').waitFor();
  assert.deepEqual(await toasts(page), ['API Key não configurada. Vá em Configurações.']);
  assert.equal(fake.requests.length, before);
  await context.close();
});

// Holds the next request's answer until the test lets it go.
function heldAnswer({ headFirst = false } = {}) {
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  const state = { headSent: false, release };
  fake.answerWith(async (res) => {
    if (headFirst) {
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.flushHeaders();
      state.headSent = true;
    }
    const content = await released;
    if (res.destroyed) return;
    if (!headFirst) res.writeHead(200, { 'Content-Type': 'application/json' });
    res.end(JSON.stringify(completion(content)));
  });
  return state;
}

// Requests travel for real to the local fake, which on a busy machine can take seconds.
async function until(check) {
  const end = Date.now() + 30000;
  while (!(await check()) && Date.now() < end) await new Promise((resolve) => setTimeout(resolve, 10));
}

test('only the response head is timed: 30 s without it fails, a slow body after it does not', async () => {
  const { page, context } = await openAssistant(harness, fake, {
    entries: [entry('quiz_t', quiz('Tempo', 1))],
    host: { key: KEY },
  });
  await answerFirst(page, 'Tempo');
  await pauseClock(page);

  const silent = heldAnswer();
  const before = fake.requests.length;
  await requestButton(page).click();
  await until(() => fake.requests.length > before);
  await page.clock.runFor(29000);
  assert.equal(await page.locator('.toast.error').count(), 0);
  await page.clock.runFor(1000);
  await page.locator('.toast.error').waitFor();
  assert.deepEqual(await toasts(page), ['Requisição à IA excedeu o tempo limite (30s).']);
  silent.release('{}');

  const slow = heldAnswer({ headFirst: true });
  await requestButton(page).click();
  await until(() => slow.headSent);
  await page.clock.runFor(31000);
  slow.release('Explicação que chegou devagar.');
  await page.locator('#aiJustificationContainer .justification-plain-text', { hasText: 'Explicação que chegou devagar.' }).waitFor();
  assert.equal(await page.locator('.toast.error').count(), 0);
  await context.close();
});

test('an answer that arrives after the user moved on fills only the question that asked', async () => {
  const data = quiz('Atraso', 2);
  const { page, context } = await openAssistant(harness, fake, { entries: [entry('quiz_l', data)], host: { key: KEY } });
  await answerFirst(page, 'Atraso');
  const held = heldAnswer();
  const before = fake.requests.length;
  await requestButton(page).click();
  await until(() => fake.requests.length > before);
  await next(page);
  await answer(page, 'B');
  held.release('Explicação da primeira questão.');
  await until(() => page.evaluate(() => Boolean(localStorage.getItem('studara_ai_cache'))));
  assert.equal(await requestButton(page).textContent(), REQUEST_TEXT, 'the second question still offers its own request');
  assert.equal(await page.locator('#aiJustificationContainer .ai-justification-content').count(), 0);

  await page.locator('[data-action="open-question-grid"]').click();
  await page.locator('#questionGrid .grid-item').first().click();
  assert.equal(await page.locator('#aiJustificationContainer .justification-plain-text').textContent(), 'Explicação da primeira questão.');
  await context.close();
});

test('an explanation the storage cannot keep is shown anyway, and the user is told', async () => {
  const { page, context } = await openAssistant(harness, fake, { entries: [entry('quiz_q', quiz('Cheio', 1))], host: { key: KEY } });
  await answerFirst(page, 'Cheio');
  await page.evaluate(fillStorage);
  fake.answerContent(JSON.stringify({ A: 'Certa.', B: 'Errada.' }));
  await requestButton(page).click();
  await page.locator('#aiJustificationContainer .justification-part').first().waitFor();
  assert.deepEqual(await page.locator('#aiJustificationContainer .justification-part').allTextContents(),
    ['Alternativa A: Certa.', 'Alternativa B: Errada.']);
  assert.deepEqual(await toasts(page), ['A justificativa não pôde ser guardada no cache (armazenamento cheio); ela será exibida só agora.']);
  assert.equal(await page.evaluate(() => localStorage.getItem('studara_ai_cache')), null);
  await context.close();
});

test('a question with a long id is asked and cached under the id itself', async () => {
  const uuid = '6f1c2a4e-9b7d-4c3e-8a5f-0d2b1e3c4a5f';
  const data = quiz('Longo', 1, () => ({ ...question(uuid, 'Assinale a alternativa correta.'), id: uuid }));
  const { page, context } = await openAssistant(harness, fake, { entries: [entry('quiz_u', data)], host: { key: KEY } });
  await answerFirst(page, 'Longo');
  fake.answerContent('texto livre');
  await requestButton(page).click();
  await page.locator('#aiJustificationContainer .justification-plain-text').waitFor();
  assert.deepEqual(Object.keys(await page.evaluate(() => JSON.parse(localStorage.getItem('studara_ai_cache')))), [uuid]);
  await context.close();
});
