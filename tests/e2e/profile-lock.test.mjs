// One running copy per profile whatever state its studara.lock is in: where the lock cannot be
// used, the name on the session bus hands a second start over, and without a bus every start is
// refused. The program is started without WebDriver, as a user starts it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { chmod, chown, mkdir, rm, symlink, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { binary, createProfile, environmentFor, runProgram, visibleWindows, waitFor } from './support/program.mjs';

const root = process.getuid() === 0;

// Root opens a file whatever its mode; without the capabilities that let it, it meets a file of
// another user's as that user's start left it (0600) as any user does.
const withoutRootsPass = root ? ['setpriv', '--bounding-set=-dac_override,-dac_read_search', '--'] : [];

// The lock states that no copy can use, each with what a start must find afterwards.
const unusableLocks = [
  { name: 'a folder', make: (lock) => mkdir(lock) },
  { name: 'a link to itself', make: (lock) => symlink('studara.lock', lock) },
  { name: 'a link into a missing folder', make: (lock) => symlink('ausente/trava', lock) },
  {
    name: 'a dangling link',
    make: (lock) => symlink('trava', lock),
    after: (folder) => assert.ok(!existsSync(path.join(folder, 'trava')), 'the link target is not made'),
  },
  {
    name: 'a file the user may not open',
    prefix: withoutRootsPass,
    make: async (lock) => {
      await writeFile(lock, '', { mode: 0o600 });
      if (root) await chown(lock, 65534, 65534);  // left by a start as another user
      else await chmod(lock, 0o000);
    },
  },
  // Usable again, while the running copy, which started without it, holds only its name.
  { name: 'a lock made anew', make: async () => {} },
];

async function setLock(profile, state) {
  const lock = path.join(profile.dataFolder, 'studara.lock');
  await rm(lock, { recursive: true, force: true });
  await mkdir(profile.dataFolder, { recursive: true });
  await state.make(lock);
}

// Starts the program on `profile`; `window()` waits for its window.
function launch(profile, { env = {}, prefix = [] } = {}) {
  const [command, ...args] = [...prefix, binary];
  const child = spawn(command, args, {
    env: environmentFor(profile, { STUDARA_AUTOMATION: undefined, ...env }),
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => {
    stderr += chunk;
  });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code: code ?? signal, stderr })));
  return {
    child,
    exited,
    windows: () => visibleWindows(child.pid),
    // The exit, or a rejection when the program still runs after `ms`.
    ended: (ms) => Promise.race([
      exited,
      new Promise((_, reject) => setTimeout(() => reject(new Error(`still running after ${ms} ms:\n${stderr}`)), ms)),
    ]),
    stop: () => child.exitCode === null && child.signalCode === null && child.kill('SIGKILL'),
  };
}

test('a second start hands over to the running copy whatever state the lock is in', async (t) => {
  const profile = await createProfile();
  t.after(() => profile.remove());
  await setLock(profile, unusableLocks[0]);
  const first = launch(profile);
  t.after(() => first.stop());
  await waitFor(async () => (await first.windows()).length > 0, { timeoutMs: 30000, what: 'the first window' });

  for (const state of unusableLocks) {
    await t.test(state.name, async () => {
      await setLock(profile, state);
      const second = launch(profile, { prefix: state.prefix });
      try {
        const { code, stderr } = await second.ended(10000);
        assert.equal(code, 0, stderr);
        assert.match(stderr, /a janela dele foi trazida para a frente/);
      } finally {
        second.stop();
      }
      state.after?.(profile.dataFolder);
      assert.equal(first.child.exitCode, null, 'the running copy goes on');
    });
  }

  process.kill(first.child.pid, 'SIGTERM');
  assert.equal((await first.ended(15000)).code, 0);
});

test('without a session bus, a lock that cannot be used refuses the start with the reason', async () => {
  const profile = await createProfile();
  try {
    await setLock(profile, unusableLocks[0]);
    const { code, stderr } = await runProgram({
      profile,
      env: { DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/studara-bus' },
      timeoutMs: 10000,
    });
    assert.equal(code, 101, stderr);
    assert.match(stderr, /^O Studara não pode abrir o perfil \(.*com\.studara\.desktop\): o arquivo de trava studara\.lock não pode ser usado \(Is a directory\)/m);
  } finally {
    await profile.remove();
  }
});
