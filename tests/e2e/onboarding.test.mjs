// The first-run tour in the real program: a fresh profile is greeted over the drawn library,
// and once the tour is finished a restart shows it no more.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createProfile, startProgram, waitFor } from './support/program.mjs';

const SCREEN = `
  const shown = (id) => !document.getElementById(id).classList.contains('hidden');
  return {
    library: document.getElementById('libraryList').textContent.trim(),
    libraryShown: shown('libraryScreen'),
    tour: shown('onboardingModal'),
    title: document.getElementById('onboardingTitle').textContent,
    flag: localStorage.getItem('studara_first_visit'),
  };`;

test('a fresh profile shows the tour over the library; after "Começar!" a restart does not', async (t) => {
  const profile = await createProfile();
  t.after(() => profile.remove());

  const first = await startProgram(t, { profile });
  const greeted = await waitFor(async () => {
    const state = await first.driver.executeScript(SCREEN);
    return state.tour && state;
  }, { timeoutMs: 15000, what: 'the tour on a first start' });
  assert.deepEqual(greeted, {
    library: 'Nenhum simulado salvo ainda.',
    libraryShown: true,
    tour: true,
    title: 'Bem-vindo ao Studara!',
    flag: null,
  });
  for (let step = 0; step < 3; step++) await first.driver.findElement({ css: '#onboardingNextBtn' }).click();
  await first.driver.findElement({ css: '#onboardingFinishBtn' }).click();
  const finished = await first.driver.executeScript(SCREEN);
  assert.equal(finished.tour, false);
  assert.equal(finished.flag, 'false');
  await first.closeAsUser();

  const second = await startProgram(t, { profile });
  await waitFor(async () => (await second.driver.executeScript(SCREEN)).library,
    { timeoutMs: 15000, what: 'the library drawn after the restart' });
  // Past the tour's delay by the page's own clock, the tour has still not come.
  const later = await second.driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     setTimeout(() => done((() => { ${SCREEN} })()), 600);`,
  );
  assert.equal(later.tour, false);
  assert.equal(later.flag, 'false');
  await second.closeAsUser();
});
