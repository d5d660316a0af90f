// The explanation box under a confirmed study answer: cached explanations, their age, the
// reference-link buttons with their titles and icons, and what a cleared cache leaves.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness, pauseClock } from '../support/browser.mjs';
import { entry, question, answer, next } from '../support/quiz-page.mjs';
import { startFakeChatService } from '../support/fake-chat-service.mjs';
import { openAssistant, answerFirst, requestButton, toasts } from '../support/assistant-page.mjs';

const harness = await startPageHarness();
const fake = await startFakeChatService();
after(() => Promise.all([harness.close(), fake.close()]));

const DAY = 24 * 60 * 60 * 1000;
const SHARED = 'Assinale a alternativa correta.';
const data = {
  nomeSimulado: 'Caixa',
  questoes: [
    question(1, 'Qual é a capital do Brasil?'),
    { ...question(2, SHARED), alternativas: [{ id: 'a', texto: 'Outra' }, { id: 'b', texto: 'Questão' }] },
    { ...question(3, ''), enunciado: undefined },
  ],
};

test('cached explanations are shown at any age for their own question only, and a request renews an old one', async () => {
  const { page, context, errors } = await openAssistant(harness, fake, { entries: [entry('quiz_c', data)], host: { key: 'gsk_x' } });
  const keys = await page.evaluate((questions) => questions.map((q, i) => Utils.getQuestionId(q, i)), data.questoes);
  assert.equal(keys[2], 'q_0');
  await page.evaluate(([k, now, day, first]) => localStorage.setItem('studara_ai_cache', JSON.stringify({
    [k[0]]: {
      structured: true,
      parts: [{ letter: 'A', text: 'Brasília é a capital.', isCorrect: true, cls: 'correct-part', link: null }],
      link_doc: '',
      question: { enunciado: first.enunciado, alternativas: first.alternativas.map((a) => a.texto).sort() },
      timestamp: now - 8 * day,
    },
    // Another question filed under the same short key.
    [k[1]]: { structured: false, justificativa: 'De outra questão.', link_doc: '', question: { enunciado: 'Assinale a alternativa correta.', alternativas: ['x', 'y'] }, timestamp: now },
    // An entry of an earlier version: plain text, naming no question.
    q_0: 'Linha um\nLinha <b>dois</b>',
  })), [keys, Date.now(), DAY, data.questoes[0]]);

  await answerFirst(page, 'Caixa');
  const box = page.locator('#aiJustificationContainer');
  assert.equal(await box.locator('.correct-part').textContent(), 'Alternativa A: Brasília é a capital.');
  assert.equal(await box.locator('text=JUSTIFICATIVA DA IA').count(), 1);
  assert.equal(await requestButton(page).count(), 0, 'no request while an entry exists, however old');

  await next(page);
  await answer(page, 'A');
  assert.equal(await requestButton(page).textContent(), 'SOLICITAR JUSTIFICATIVA (AI)', 'another question\'s entry counts as none');
  assert.equal(await requestButton(page).getAttribute('data-index'), '1');

  await next(page);
  await answer(page, 'A');
  const plain = box.locator('.justification-plain-text');
  assert.equal(await plain.innerHTML(), 'Linha um<br>Linha &lt;b&gt;dois&lt;/b&gt;');

  const before = fake.requests.length;
  fake.answerContent(JSON.stringify({ A: 'Renovada.' }));
  const renewed = await page.evaluate(async (q) => {
    const first = await AIManager.getJustification(q, 0);
    const second = await AIManager.getJustification(q, 0);
    return { first, second, stored: JSON.parse(localStorage.getItem('studara_ai_cache')) };
  }, data.questoes[0]);
  assert.equal(fake.requests.length, before + 1, 'the old entry is asked anew once; the fresh one is not');
  assert.deepEqual(renewed.first.parts.map((p) => p.text), ['Renovada.']);
  assert.deepEqual(renewed.second.parts.map((p) => p.text), ['Renovada.']);
  assert.ok(Date.now() - renewed.stored[keys[0]].timestamp < 60000);

  await page.locator('.nav-item[data-action="show-settings"]').click();
  assert.equal(await page.locator('#aiCacheStats').textContent(), 'Cache: 3 justificativa(s) salva(s)');
  await page.locator('[data-action="clear-ai-cache"]').click();
  assert.equal(await page.locator('#modalMessage').textContent(), 'Deseja realmente limpar todo o cache de justificativas da IA?');
  await page.locator('#modalBtnConfirm').click();
  assert.equal(await page.locator('#aiCacheStats').textContent(), 'Cache: 0 justificativa(s) salva(s)');
  assert.deepEqual(await toasts(page), ['Cache de IA limpo.']);
  assert.equal(await page.evaluate(() => localStorage.getItem('studara_ai_cache')), '{}');
  await page.locator('#resumeQuizNavItem').click();
  assert.equal(await requestButton(page).count(), 1, 'the request comes back at the next redraw');
  assert.deepEqual(errors, []);
  await context.close();
});

// Draws an explanation into the page as the box does, lets the title delay pass and waits for the titles.
async function draw(page, explanation) {
  await page.evaluate((e) => {
    const box = document.getElementById('drawn') || document.body.appendChild(Object.assign(document.createElement('div'), { id: 'drawn' }));
    box.innerHTML = QuizRenderer._renderJustificationContent(e);
  }, explanation);
  await page.clock.runFor(200);
}

const parts = (...links) => ({
  structured: true,
  parts: links.map((link, i) => ({ letter: 'ABCDEF'[i], text: `Parte ${i}`, isCorrect: false, cls: 'incorrect-part', link })),
  link_doc: '',
});

const buttons = (page) => page.locator('#drawn .js-link-btn').evaluateAll((list) => list.map((b) => ({
  url: b.dataset.url,
  title: b.textContent.trim(),
  icon: b.querySelector('img')?.getAttribute('src') ?? null,
})));

test('reference links: titles from the page through the host, from the address otherwise, and only for web addresses', async () => {
  const wiki = 'https://pt.wikipedia.org/wiki/Bras%C3%ADlia';
  const { page, context, hostCalls } = await openAssistant(harness, fake, {
    host: { pages: { [wiki]: '<title>Brasília – <i>Wikipédia</i></title>', 'https://developer.mozilla.org/x': '<p>sem título</p>' } },
  });
  await pauseClock(page);
  const icon = (domain) => `${fake.origin}/s2/favicons?domain=${domain}&sz=32`;
  await draw(page, parts(wiki, 'https://developer.mozilla.org/x', 'https://www.example.com/docs/my-page.html', 'https://ab', 'httpx://evil', null));
  await page.locator('#drawn .js-link-btn', { hasText: 'MY PAGE' }).waitFor();
  assert.deepEqual(await buttons(page), [
    { url: wiki, title: 'Brasília – <i>Wikipédia</i>', icon: icon('pt.wikipedia.org') },
    { url: 'https://developer.mozilla.org/x', title: 'developer.mozilla.org', icon: icon('developer.mozilla.org') },
    { url: 'https://www.example.com/docs/my-page.html', title: 'MY PAGE', icon: icon('example.com') },
    { url: 'https://ab/', title: 'ab', icon: icon('ab') },
  ]);
  assert.deepEqual(await page.locator('#drawn .link-placeholder').evaluateAll((list) => list.map((p) => p.id)), ['link-0', 'link-1', 'link-2', 'link-3']);
  assert.equal((await hostCalls()).filter((call) => call.command === 'fetch_url_content').length, 4);

  // A drawing replaced while its title is on the way leaves the new drawing's placeholder alone.
  await page.evaluate((link) => {
    document.getElementById('drawn').innerHTML = QuizRenderer._renderJustificationContent({
      structured: true, parts: [{ letter: 'A', text: 'x', link }],
    });
  }, wiki);
  await page.clock.runFor(100);
  await page.evaluate((e) => { document.getElementById('drawn').innerHTML = QuizRenderer._renderJustificationContent(e); },
    parts('https://www.gov.br/pagina-oficial'));
  await page.clock.runFor(50);
  assert.deepEqual((await buttons(page)).map((b) => b.title), ['Carregando link...']);
  await page.clock.runFor(100);
  await page.locator('#drawn .js-link-btn', { hasText: 'PAGINA OFICIAL' }).waitFor();
  assert.deepEqual((await buttons(page)).map((b) => b.title), ['PAGINA OFICIAL']);

  await draw(page, { structured: false, justificativa: 'Texto', link_doc: 'https://docs.example.org/a' });
  assert.deepEqual(await buttons(page), [{ url: 'https://docs.example.org/a', title: 'Ver Documentação Oficial', icon: null }]);
  await draw(page, { structured: false, justificativa: 'Texto', link_doc: 'javascript:alert(1)' });
  assert.deepEqual(await buttons(page), []);
  assert.deepEqual(await page.evaluate(async () => [await AIManager.getLinkMetadata(''), await AIManager.getLinkMetadata('não é endereço')]), [null, null]);
  await context.close();
});

test('without the host every title comes from the address', async () => {
  const { page, context } = await harness.open('/index.html');
  await pauseClock(page);
  await draw(page, parts('https://pt.wikipedia.org/wiki/Rio-Grande'));
  await page.locator('#drawn .js-link-btn', { hasText: 'RIO GRANDE' }).waitFor();
  await context.close();
});

test('a long unbroken run is drawn in short pieces with break opportunities, its text unchanged', async () => {
  const { page, context, errors } = await openAssistant(harness, fake);
  const emoji = `z${'😀'.repeat(40)}`;
  const cases = [
    { structured: true, parts: [{ letter: 'A', text: `Veja ${'x'.repeat(100000)} e https://exemplo.org/${'a'.repeat(70)}`, cls: 'correct-part' }] },
    { structured: false, justificativa: `curto\n${'y'.repeat(65)}\n${emoji}`, link_doc: '' },
  ];
  const drawn = await page.evaluate((explanations) => explanations.map((explanation) => {
    const box = document.createElement('div');
    box.innerHTML = QuizRenderer._renderJustificationContent(explanation);
    const block = box.querySelector('.justification-part > div, .justification-plain-text');
    const walker = document.createTreeWalker(block, NodeFilter.SHOW_TEXT);
    let longest = 0;
    let split = false;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      for (const run of node.data.match(/\S+/g) || []) longest = Math.max(longest, run.length);
      split ||= /^[\uDC00-\uDFFF]/.test(node.data);
    }
    const lines = [...block.childNodes].map((node) => (node.nodeName === 'BR' ? '\n' : node.textContent)).join('');
    return { lines, longest, split, breaks: [...block.children].map((child) => child.nodeName).filter((name) => name !== 'STRONG' && name !== 'BR'), wbr: block.querySelectorAll('wbr').length };
  }), cases);
  const [part, plain] = drawn;
  assert.equal(part.lines, `Alternativa A: ${cases[0].parts[0].text}`);
  assert.ok(part.longest <= 64 && part.wbr >= 100000 / 64, JSON.stringify({ longest: part.longest, wbr: part.wbr }));
  assert.ok(part.breaks.every((name) => name === 'WBR'));
  assert.equal(plain.lines, cases[1].justificativa);
  assert.equal(plain.split, false, 'a surrogate pair stays whole');
  assert.ok(plain.longest <= 65 && plain.wbr === 2, JSON.stringify(plain));
  assert.deepEqual(errors, []);
  await context.close();
});
