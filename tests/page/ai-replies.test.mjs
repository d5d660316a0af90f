// How a reply of the chat-completion service is read, and how the prompt takes the question.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';

const harness = await startPageHarness();
after(() => harness.close());
const { page } = await harness.open('/index.html');

const QUESTION = {
  id: 1,
  enunciado: 'Qual?',
  tipo: 'unica',
  alternativas: ['a', 'b', 'c', 'd'].map((id) => ({ id, texto: `Texto ${id}` })),
  respostasCorretas: ['b'],
};

const read = (content) => page.evaluate(([text, question]) => AIManager._parseResponse(
  { choices: [{ index: 0, message: { role: 'assistant', content: text } }] }, question), [content, QUESTION]);

const part = (letter, text, link = null) => ({
  letter, text, isCorrect: letter === 'B', cls: letter === 'B' ? 'correct-part' : 'incorrect-part', link,
});
const plain = (text) => ({ structured: false, justificativa: text, link_doc: '' });

test('replies are read into parts, or shown as received when they hold no object', async () => {
  const cases = [
    ['Texto corrido, sem JSON.', plain('Texto corrido, sem JSON.')],
    ['null', plain('null')],
    ['"só um texto"', plain('"só um texto"')],
    ['[{"A": "x"}]', plain('[{"A": "x"}]')],
    ['{}', { structured: true, parts: [], link_doc: '' }],
    [JSON.stringify({ A: { justificativa: 'Errada.', link_doc: 'www.site.com/pagina' } }),
      { structured: true, parts: [part('A', 'Errada.')], link_doc: '' }],
    [JSON.stringify({ alternativas: [{ 'a)': 'um' }, { B: { explicacao: 'dois', url: 'https://d.org/x' }, C: { texto: 'três' } }], link_doc: 'https://doc.org' }),
      { structured: true, parts: [part('A', 'um'), part('B', 'dois', 'https://d.org/x'), part('C', 'três')], link_doc: 'https://doc.org' }],
    [JSON.stringify({ 'b)': 'bê', 12: 'doze', Item: 'ignorado', alternativa_c: 'cê', 'opcao 2': 'dois', zzzz: 'não' }),
      { structured: true, parts: [part('12', 'doze'), part('B', 'bê'), part('C', 'cê'), part('2', 'dois')], link_doc: '' }],
    [JSON.stringify({ A: 5, B: null, C: { justificativa: 7, texto: 't', link: 'httpx://x' }, D: { justificativa: '' }, E: [], link_doc: 3 }),
      { structured: true, parts: [part('C', 't', 'httpx://x')], link_doc: '' }],
    [JSON.stringify({ alternativas: ['A', null, { d: { text: 'dê', link_doc: 'javascript:alert(1)' } }] }),
      { structured: true, parts: [part('D', 'dê')], link_doc: '' }],
  ];
  for (const [content, expected] of cases) assert.deepEqual(await read(content), expected, content);
});

test('a reply without a first choice\'s text is a failure', async () => {
  for (const reply of [null, {}, { choices: {} }, { choices: [] }, { choices: [{ message: 'x' }] }, { choices: [{ message: { content: '' } }] }]) {
    const outcome = await page.evaluate(([body, question]) => {
      try {
        return AIManager._parseResponse(body, question);
      } catch (error) {
        return error.message;
      }
    }, [reply, QUESTION]);
    assert.equal(outcome, 'A resposta da IA veio sem conteúdo.', JSON.stringify(reply));
  }
});

test('the prompt takes the detail level, every correct letter and empty texts', async () => {
  const prompt = (level, question) => page.evaluate(([l, q]) => AIManager._preparePrompt(l, q), [level, question]);
  const multiple = {
    alternativas: [{ id: 1, texto: 'um' }, { id: 2 }, { id: 3, texto: 'três' }],
    respostasCorretas: [3, 1],
  };
  const text = await prompt('beginner', multiple);
  assert.ok(text.startsWith('\nQuestão: \nAlternativas:\nA) um\nB) \nC) três\n\nGabarito Oficial (Correto): [A] e [C]\n\n'));
  assert.ok(text.includes('\nInstrução: Aja como um professor paciente e extremamente detalhista. Explique cada conceito envolvido. Analise TODAS as alternativas (A, B, C, D...). Forneça uma explicação pedagógica para cada uma.\n'));
  assert.ok((await prompt('advanced', QUESTION)).includes('\nInstrução: Aja como um especialista sênior. Seja direto e técnico. Foque no diferencial que define a validade das alternativas.\n'));
  for (const level of [undefined, 'expert']) {
    assert.ok((await prompt(level, QUESTION)).includes('\nInstrução: Aja como um instrutor técnico. Explique'), String(level));
  }
  assert.ok((await prompt('intermediate', { ...QUESTION, enunciado: 'Use {{PERGUNTA}} e {{Alternativas}}' }))
    .startsWith('\nQuestão: Use {{PERGUNTA}} e A) Texto a\nB) Texto b'));
});
