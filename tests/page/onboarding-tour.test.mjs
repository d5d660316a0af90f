// The first-run tour under the browser's clock: when it starts, its four steps, and the flag
// that only "Começar!" writes.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const FLAG = 'studara_first_visit';

const STEPS = [
  ['book', 'Bem-vindo ao Studara!', 'Seu app desktop para praticar simulados com apoio de IA.'],
  ['upload_file', 'Adicione Simulados', 'Você pode importar arquivos .json ou criar seus próprios simulados.'],
  ['edit', 'Personalize sua Experiência', 'Deixe o Studara do seu jeito.'],
  ['shield', 'IA e Estudos Inteligentes', 'Potencialize seus estudos com inteligência artificial.'],
];

// Seeds the stored values once per tab (null leaves a key out), so that a reload keeps what the page wrote.
function seed(values) {
  if (sessionStorage.getItem('tour-seeded')) return;
  sessionStorage.setItem('tour-seeded', '1');
  for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
}

const libraryDrawn = (page) => page.locator('#libraryList > *').first().waitFor();

// Opens the page with a paused clock from its first script on; the library is then drawn.
async function openPaused(stored = {}) {
  const opened = await harness.open('/index.html', { init: seed, initArg: stored, firstVisit: true });
  await opened.page.clock.install({ time: 0 });
  await opened.page.clock.pauseAt(60 * 1000);
  await opened.page.reload();
  await libraryDrawn(opened.page);
  return opened;
}

async function restart(page) {
  await page.reload();
  await libraryDrawn(page);
  await page.clock.runFor(2000);
}

const tour = (page) => page.evaluate(() => {
  const shown = (id) => !document.getElementById(id).classList.contains('hidden');
  return {
    open: shown('onboardingModal'),
    icon: document.getElementById('onboardingIcon').dataset.icon,
    iconDrawn: document.querySelector('#onboardingIcon svg.icon-xl') !== null,
    title: document.getElementById('onboardingTitle').textContent,
    description: document.getElementById('onboardingDescription').textContent,
    details: Array.from(document.querySelectorAll('#onboardingDetails li'), (li) => li.textContent),
    dots: Array.from(document.querySelectorAll('#onboardingDots .onboarding-dot'), (dot) => dot.classList.contains('active')),
    buttons: ['onboardingPrevBtn', 'onboardingNextBtn', 'onboardingFinishBtn'].filter(shown),
  };
});

const flag = (page) => page.evaluate((key) => localStorage.getItem(key), FLAG);

function assertStep(shown, index) {
  const [icon, title, description] = STEPS[index];
  assert.deepEqual(
    { icon: shown.icon, title: shown.title, description: shown.description, dots: shown.dots },
    { icon, title, description, dots: [0, 1, 2, 3].map((i) => i === index) },
  );
  assert.equal(shown.details.length, 4);
  assert.equal(shown.iconDrawn, true);
}

test('a first start shows step 1 of the tour 500 ms after the library is drawn, leaving the focus alone', async () => {
  const { page, context, errors } = await openPaused();
  await page.clock.runFor(499);
  assert.equal((await tour(page)).open, false);
  await page.clock.runFor(1);
  const shown = await tour(page);
  assert.equal(shown.open, true);
  assertStep(shown, 0);
  assert.deepEqual(shown.details, [
    'Crie ou importe simulados em formato .json',
    'Estude no modo Estudo (com feedback) ou Exame (simulado real)',
    'Receba justificativas das questões com IA (Groq)',
    'Personalize temas, cores e fontes',
  ]);
  assert.deepEqual(shown.buttons, ['onboardingNextBtn']);
  assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
  assert.equal(await flag(page), null, 'showing the tour writes nothing');
  assert.deepEqual(errors, []);
  await context.close();
});

test('"Próximo" and "Anterior" walk the four steps, with "Começar!" only on the last', async () => {
  const { page, context } = await openPaused();
  await page.clock.runFor(500);
  for (const index of [1, 2, 3]) {
    await page.click('#onboardingNextBtn');
    const shown = await tour(page);
    assertStep(shown, index);
    assert.deepEqual(shown.buttons, index < 3
      ? ['onboardingPrevBtn', 'onboardingNextBtn'] : ['onboardingPrevBtn', 'onboardingFinishBtn']);
  }
  assert.equal((await tour(page)).details[0], 'Configure sua chave da API Groq nas Configurações');
  await page.evaluate(() => OnboardingManager.next());
  assertStep(await tour(page), 3);

  await page.click('#onboardingPrevBtn');
  const back = await tour(page);
  assertStep(back, 2);
  assert.deepEqual(back.buttons, ['onboardingPrevBtn', 'onboardingNextBtn']);
  await page.click('#onboardingPrevBtn');
  await page.click('#onboardingPrevBtn');
  await page.evaluate(() => OnboardingManager.prev());
  assertStep(await tour(page), 0);

  await page.mouse.click(10, 10);
  assert.equal((await tour(page)).open, true, 'a click beside the card leaves the tour open');
  await context.close();
});

test('"Começar!" hides the tour and stores "false", so the next start shows none', async () => {
  const { page, context } = await openPaused();
  await page.clock.runFor(500);
  for (let i = 0; i < 3; i++) await page.click('#onboardingNextBtn');
  await page.click('#onboardingFinishBtn');
  assert.equal((await tour(page)).open, false);
  assert.equal(await flag(page), 'false');
  await restart(page);
  assert.equal((await tour(page)).open, false);
  await context.close();
});

test('Escape hides the tour without writing the flag, so the next start shows it again from step 1', async () => {
  const { page, context } = await openPaused();
  await page.clock.runFor(500);
  await page.click('#onboardingNextBtn');
  await page.keyboard.press('Escape');
  assert.equal((await tour(page)).open, false);
  assert.equal(await flag(page), null);
  await restart(page);
  const again = await tour(page);
  assert.equal(again.open, true);
  assertStep(again, 0);
  await context.close();
});

test('only an absent or empty flag counts as a first visit, with or without quizzes in the library', async () => {
  const cases = [
    [{ [FLAG]: '' }, true],
    [{ [FLAG]: 'false' }, false],
    [{ [FLAG]: 'true' }, false],
    [{ [FLAG]: 'false', studara_library: '[]' }, false],
  ];
  const { page, context } = await openPaused({ [FLAG]: 'false' });
  for (const [stored, opens] of cases) {
    await page.evaluate((values) => {
      localStorage.clear();
      for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
    }, stored);
    await restart(page);
    assert.equal((await tour(page)).open, opens, JSON.stringify(stored));
  }
  await context.close();
});

test('a store that refuses the flag still hides the tour, which then shows at the next start', async () => {
  const { page, context } = await openPaused();
  await page.clock.runFor(500);
  await page.evaluate(() => {
    Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
    OnboardingManager.finish();
  });
  assert.equal((await tour(page)).open, false);
  assert.equal(await flag(page), null);
  await restart(page);
  assert.equal((await tour(page)).open, true);
  await context.close();
});
