// Hostile input at the host of the real program: a huge sparse file in a mapped
// folder and a deeply nested raw bridge request leave it running and answering.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm, truncate, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startReturningUser, waitFor } from './support/program.mjs';

const quiz = JSON.stringify({
  nomeSimulado: 'Prova pequena',
  questoes: [{
    id: 1, enunciado: 'Pergunta?', tipo: 'unica',
    alternativas: [{ id: 'a', texto: 'Sim' }, { id: 'b', texto: 'Não' }], respostasCorretas: ['a'],
  }],
});

test('the host survives hostile files and messages', async (t) => {
  const folder = await mkdtemp(path.join(tmpdir(), 'studara-hostil-'));
  t.after(() => rm(folder, { recursive: true, force: true }));
  await writeFile(path.join(folder, 'pequena.json'), quiz);
  // A terabyte that takes no disk space.
  await writeFile(path.join(folder, 'enorme.json'), quiz);
  await truncate(path.join(folder, 'enorme.json'), 2 ** 40);

  const program = await startReturningUser(t, { folders: [folder] });
  const { driver } = program;

  await t.test('a mapped folder with a huge file still shows its other quizzes', async () => {
    const titles = await waitFor(async () => {
      const drawn = await driver.executeScript(
        "return [...document.querySelectorAll('#libraryList .library-card .lib-title')].map((t) => t.textContent)",
      );
      return drawn.length > 0 && drawn;
    }, { timeoutMs: 20000, what: 'the cards of the mapped folder' });
    assert.deepEqual(titles, ['Prova pequena']);
  });

  await t.test('a request nested 100,000 levels deep is refused and the host goes on', async () => {
    const reply = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const id = 987654321;
      window.addEventListener('studara-bridge:response', function listen(event) {
        if (event.lastEventId !== String(id)) return;
        window.removeEventListener('studara-bridge:response', listen);
        done(JSON.parse(event.data));
      });
      const deep = '['.repeat(100000) + ']'.repeat(100000);
      const message = '{"id":' + id + ',"name":"open_folder","args":{"path":' + deep + '}}';
      window.dispatchEvent(new MessageEvent('studara-bridge:request', { data: message, lastEventId: String(id) }));
    `);
    assert.deepEqual(reply, { ok: false, error: 'Pedido ao aplicativo recusado: aninhado em mais de 64 níveis.' });
    const fonts = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      __HOST__.core.invoke('get_system_fonts').then((names) => done(Array.isArray(names)), (error) => done(String(error)));
    `);
    assert.equal(fonts, true);
  });
});
