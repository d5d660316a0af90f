import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { openStorePage } from '../support/store-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const alternatives = (...texts) => texts.map((texto, i) => ({ id: String.fromCharCode(97 + i), texto }));
const question = (changes) => ({
  id: 1,
  enunciado: 'Quanto é 2 + 2?',
  tipo: 'unica',
  alternativas: alternatives('3', '4'),
  respostasCorretas: ['b'],
  ...changes,
});

// [case, question, valid]
const CASES = [
  ['a complete single-answer question', question({}), true],
  ['four letters inside spaces', question({ enunciado: '  abcd  ' }), false],
  ['five letters', question({ enunciado: 'abcde' }), true],
  ['five letters inside spaces', question({ enunciado: '  abcde ' }), true],
  ['no statement', question({ enunciado: undefined }), false],
  ['an empty statement', question({ enunciado: '' }), false],
  ['one alternative', question({ alternativas: alternatives('4') }), false],
  ['no alternatives member', question({ alternativas: undefined }), false],
  ['an alternative of spaces only', question({ alternativas: alternatives('4', '   ') }), false],
  ['an alternative without text', question({ alternativas: [{ id: 'a', texto: '4' }, { id: 'b' }] }), false],
  ['no correct answer', question({ respostasCorretas: [] }), false],
  ['no answers member', question({ respostasCorretas: undefined }), false],
  ['single answer type with two answers', question({ respostasCorretas: ['a', 'b'] }), false],
  ['multiple answer type with one answer', question({ tipo: 'multipla', respostasCorretas: ['a'] }), false],
  ['multiple answer type with two answers', question({ tipo: 'multipla', respostasCorretas: ['a', 'b'] }), true],
  ['an unknown type with one answer', question({ tipo: 'outro', respostasCorretas: ['a'] }), true],
  ['an unknown type with three answers', question({ tipo: 'outro', respostasCorretas: ['a', 'b', 'c'] }), true],
  ['answers naming no alternative', question({ respostasCorretas: ['z'] }), true],
  ['no id at all', question({ id: undefined }), true],
  ['no question', null, false],
];

test('the question rule answers its table of cases', async () => {
  const { page, context } = await openStorePage(harness);
  const results = await page.evaluate((questions) => questions.map((q) => Validator.validateQuestionData(q)), CASES.map(([, q]) => q));
  CASES.forEach(([name, , valid], i) => assert.equal(results[i], valid, name));
  await context.close();
});
