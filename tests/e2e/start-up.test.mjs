// How the program ends when it cannot start, and who may drive it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import { createProfile, runProgram, startProgram } from './support/program.mjs';

test('without a display, start-up fails with exit code 101 and says why', async () => {
  const { code, stderr } = await runProgram({ env: { DISPLAY: undefined, WAYLAND_DISPLAY: undefined } });
  assert.equal(code, 101);
  assert.match(stderr, /^error while running application: .+/m);
});

test('a profile folder that cannot be made fails start-up with exit code 101', async (t) => {
  const profile = await createProfile();
  t.after(() => profile.remove());
  await writeFile(profile.dataHome, 'um arquivo onde deveria haver uma pasta');
  const { code, stderr } = await runProgram({ profile });
  assert.equal(code, 101);
  assert.match(stderr, /^Failed to setup app: could not create the folder .*com\.studara\.desktop: .+\(os error \d+\)$/m);
});

test('without STUDARA_AUTOMATION=1 the program refuses to be driven', async () => {
  await assert.rejects(startProgram(null, { env: { STUDARA_AUTOMATION: undefined }, timeoutMs: 15000 }));
});

test('Ctrl+C in the terminal (SIGINT) and SIGTERM end the program as closing its window does', async (t) => {
  for (const signal of ['SIGINT', 'SIGTERM']) {
    await t.test(signal, async (t2) => {
      const profile = await createProfile();
      t2.after(() => profile.remove());
      const program = await startProgram(t2, { profile });
      // The page gets its last moment before the window goes, as with the close box.
      await program.driver.executeScript(
        "const name = arguments[0]; window.addEventListener('studara:window-closing', () => localStorage.setItem('studara_e2e_farewell', name));",
        signal,
      );
      process.kill(program.pid, signal);
      assert.deepEqual(await program.waitForExit(15000), { code: 0, stderr: '' });
      await program.stop();
      const next = await startProgram(t2, { profile });
      assert.equal(await next.driver.executeScript("return localStorage.getItem('studara_e2e_farewell')"), signal);
    });
  }
});
