// The web view profile: where it lives and that the page's local storage outlives the process.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { rm } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { createProfile, runProgram, startProgram, sleep, waitFor } from './support/program.mjs';

const run = promisify(execFile);

const KEY = 'studara_e2e_marca';

const read = (program) => program.driver.executeScript(`return localStorage.getItem('${KEY}')`);
const write = (program, value) => program.driver.executeScript(`localStorage.setItem('${KEY}', '${value}')`);

test('local storage survives a restart, and a deleted profile starts as a first visit', async (t) => {
  const profile = await createProfile();
  t.after(() => profile.remove());

  const first = await startProgram(t, { profile });
  assert.ok(existsSync(profile.dataFolder), 'profile under $XDG_DATA_HOME/com.studara.desktop');
  assert.ok(existsSync(profile.cacheFolder), 'cache under $XDG_CACHE_HOME/com.studara.desktop');
  assert.equal(await read(first), null);
  await write(first, 'primeira');
  await first.closeAsUser();

  const second = await startProgram(t, { profile });
  assert.equal(await read(second), 'primeira');
  await second.closeAsUser();

  await rm(profile.dataFolder, { recursive: true, force: true });
  const third = await startProgram(t, { profile });
  assert.ok(existsSync(profile.dataFolder), 'the profile folder is made again');
  assert.equal(await read(third), null);
  await third.closeAsUser();
});

test('local storage survives the process being killed', async (t) => {
  const profile = await createProfile();
  t.after(() => profile.remove());

  const first = await startProgram(t, { profile });
  await write(first, 'antes-do-kill');
  await sleep(1500);
  process.kill(first.pid, 'SIGKILL');
  await first.stop();

  const second = await startProgram(t, { profile });
  assert.equal(await read(second), 'antes-do-kill');
});

test('without XDG folders the profile is kept under ~/.local/share and ~/.cache', async (t) => {
  const program = await startProgram(t, { env: { XDG_DATA_HOME: undefined, XDG_CACHE_HOME: undefined } });
  const { home } = program.profile;
  assert.ok(existsSync(path.join(home, '.local/share/com.studara.desktop')));
  assert.ok(existsSync(path.join(home, '.cache/com.studara.desktop')));
});

test('a second start on the same profile hands over to the running copy and ends at once', async (t) => {
  const first = await startProgram(t);
  await write(first, 'aberto');
  const started = Date.now();
  const startupId = `studara-e2e-${process.pid}-${started}`;
  const second = await runProgram({ profile: first.profile, env: { DESKTOP_STARTUP_ID: startupId }, timeoutMs: 10000 });
  assert.equal(second.code, 0, second.stderr);
  assert.ok(Date.now() - started < 8000, `the second start took ${Date.now() - started} ms`);
  assert.match(second.stderr, /já está aberto com este perfil/);
  // Its startup id reaches the running copy's window, so a window manager that prevents focus
  // stealing lets the window come to the front.
  const window = await first.windowId();
  await waitFor(async () => (await run('xprop', ['-id', window, '_NET_STARTUP_ID'])).stdout.includes(`"${startupId}"`),
    { timeoutMs: 5000, what: 'the startup id on the running window' });
  // Other spellings of the same folder name the same running copy.
  for (const dataHome of [`${first.profile.root}/./data`, `${first.profile.root}//data`]) {
    const spelled = await runProgram({ profile: first.profile, env: { XDG_DATA_HOME: dataHome }, timeoutMs: 10000 });
    assert.equal(spelled.code, 0, spelled.stderr);
    assert.match(spelled.stderr, /a janela dele foi trazida para a frente/, dataHome);
  }
  // The running copy goes on answering, with its storage untouched.
  assert.equal(await read(first), 'aberto');
  assert.equal(await first.driver.executeScript('return document.readyState'), 'complete');

  // Another profile runs side by side.
  const other = await startProgram(t);
  assert.equal(await read(other), null);
  assert.equal(await read(first), 'aberto');
});
