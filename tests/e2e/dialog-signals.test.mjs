// Ctrl+C (SIGINT) and SIGTERM while a file chooser is open end the program as a close does: the
// dialog answers as cancelled, the page then gets its farewell, and the exit code is 0.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { createProfile, sleep, startProgram, visibleWindows, waitFor } from './support/program.mjs';
import { answerDialog, dialogWindow } from './support/file-dialogs.mjs';

const run = promisify(execFile);
const saveJson = `__HOST__.dialog.save({ defaultPath: 'simulado.json', filters: [{ name: 'Studara Simulado', extensions: ['json'] }] })`;

const cases = [
  {
    // A path half typed: the location's list of completions holds a grab of its own.
    name: 'the folder chooser listing completions, SIGTERM',
    signal: 'SIGTERM',
    open: `__HOST__.dialog.open({ directory: true, multiple: false })`,
    reach: async (program, work) => {
      await Promise.all([mkdir(path.join(work, 'prova1')), mkdir(path.join(work, 'prova2'))]);
      await run('xdotool', ['windowactivate', '--sync', await dialogWindow('Escolher pasta')]);
      await sleep(300);
      await run('xdotool', ['key', '--clearmodifiers', 'ctrl+l']);
      await sleep(200);
      await run('xdotool', ['type', '--delay', '15', path.join(work, 'pro')]);
      await waitFor(async () => (await visibleWindows(program.pid)).length >= 3, { what: 'the list of completions' });
    },
  },
  {
    // GTK asks in a loop of its own before it replaces a file chosen by its whole name.
    name: 'the save chooser asking to replace a file, SIGINT',
    signal: 'SIGINT',
    open: saveJson,
    reach: async (program, work) => {
      await writeFile(path.join(work, 'prova.json'), '{}');
      await answerDialog('Salvar arquivo', path.join(work, 'prova.json'), { nameField: true });
      await waitFor(async () => (await visibleWindows(program.pid)).length >= 3, { what: "GTK's question over the chooser" });
    },
  },
  {
    // A name without ".json" whose ".json" file exists: the program's own question.
    name: "the save chooser under the program's replace question, SIGTERM",
    signal: 'SIGTERM',
    open: saveJson,
    reach: async (program, work) => {
      await writeFile(path.join(work, 'prova.json'), '{}');
      await answerDialog('Salvar arquivo', path.join(work, 'prova'), { nameField: true });
      await dialogWindow('Substituir arquivo');
    },
  },
];

test('a termination signal while a file chooser is open cancels it and ends the program as a close does', async (t) => {
  for (const c of cases) {
    await t.test(c.name, async (t2) => {
      const work = await mkdtemp(path.join(tmpdir(), 'studara-signal-'));
      const profile = await createProfile();
      t2.after(() => Promise.all([profile.remove(), rm(work, { recursive: true, force: true })]));
      const program = await startProgram(t2, { profile });
      // The dialog's answer comes as a promise's answer does, so it may run just after the farewell.
      await program.driver.executeScript(`
        window.addEventListener('studara:window-closing', () => localStorage.setItem('studara_e2e_farewell', 'sim'));
        ${c.open}.then((value) => localStorage.setItem('studara_e2e_dialog', JSON.stringify({ value })),
                       (error) => localStorage.setItem('studara_e2e_dialog', JSON.stringify({ error: String(error) })));
      `);
      await c.reach(program, work);
      process.kill(program.pid, c.signal);
      assert.deepEqual(await program.waitForExit(15000), { code: 0, stderr: '' });
      await program.stop();

      const next = await startProgram(t2, { profile });
      assert.deepEqual(await next.driver.executeScript(
        "return [localStorage.getItem('studara_e2e_dialog'), localStorage.getItem('studara_e2e_farewell')]"),
      [JSON.stringify({ value: null }), 'sim']);
    });
  }
});
