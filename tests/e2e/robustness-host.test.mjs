// Hostile input at the host of the real program: a huge sparse file in a mapped
// folder, read as a quiz, as a backup and by a request too large for a message,
// and a deeply nested raw bridge request leave it running and answering.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm, truncate, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { startReturningUser, waitFor } from './support/program.mjs';
import { answerDialog } from './support/file-dialogs.mjs';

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

  const huge = path.join(folder, 'enorme.json');
  const tooLarge = `O arquivo passa do limite de 64 MiB: ${huge}`;
  const fontsAnswered = () => driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    __HOST__.core.invoke('get_system_fonts').then((names) => done(Array.isArray(names)), (error) => done(String(error)));
  `);

  await t.test('reading the huge file is refused by either way up, and the host goes on', async () => {
    await driver.executeScript('window.__picked = __HOST__.dialog.open({ directory: true, multiple: false });');
    await answerDialog('Escolher pasta', `${folder}/`);
    assert.equal(await driver.executeAsyncScript('window.__picked.then(arguments[arguments.length - 1]);'), folder);
    // With 70 KiB more, the request is too large for a script message and goes up the payload channel.
    const outcome = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const settle = (promise) => promise.then((value) => ({ value }), (error) => ({ error }));
      const path = arguments[0];
      (async () => ({
        message: await settle(__HOST__.fs.readTextFile(path)),
        payload: await settle(__HOST__.core.invoke('plugin:fs|read_text_file', { path, extra: 'x'.repeat(70 * 1024) })),
      }))().then(done);
    `, huge);
    assert.deepEqual(outcome, { message: { error: tooLarge }, payload: { error: tooLarge } });
    assert.equal(await fontsAnswered(), true);
  });

  await t.test('restoring the huge file as a backup tells the user why, in Portuguese', async () => {
    for (const selector of ['.sidebar-nav [data-action="show-settings"]', '[data-action="import-backup"]']) {
      await waitFor(async () => {
        const element = await driver.findElement(By.css(selector));
        await driver.executeScript('arguments[0].click();', element);
        return true;
      }, { what: `a click on ${selector}` });
    }
    await answerDialog('Abrir arquivo', huge);
    const told = await waitFor(async () => (await driver.executeScript(
      "return [...document.querySelectorAll('#toast-container .toast-message')].map((message) => message.textContent)",
    )).find((text) => text.startsWith('Erro ao importar backup')), { timeoutMs: 20000, what: 'the refused backup told' });
    assert.equal(told, `Erro ao importar backup: o arquivo não pôde ser lido (${tooLarge}).`);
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
    assert.equal(await fontsAnswered(), true);
  });
});
