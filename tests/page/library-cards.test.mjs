import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import { startPageHarness } from '../support/browser.mjs';
import { BASE_TIME, entry, quiz, openLibrary, card, toastTexts } from '../support/library-fixtures.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const DAY = 24 * 60 * 60 * 1000;
const history = [90, 0, 50, 75, 30, 100, 20, 40].map((score, i) => ({
  playedAt: BASE_TIME + (8 - i) * DAY, score, correct: 1, total: 2,
}));
const wrong = (id) => [1, 2].map((q) => ({
  sourceQuizId: id, sourceQuizName: 'Direito Penal', questao: { id: q }, errorCount: 1,
}));

const played = entry('quiz_1_played', 'Direito Penal', {
  quizOptions: { descricao: 'Crimes contra a pessoa', tags: ['penal', 'oab'], questions: 3 },
  metaOverrides: {
    timesPlayed: 11, lastPlayed: BASE_TIME + 5 * DAY, averageScore: 63, history, wrongQuestions: wrong('quiz_1_played'),
  },
});
const fresh = entry('quiz_2_fresh', 'Sem Jogos', { daysAfterBase: 1 });
const zero = entry('quiz_3_zero', 'Zerado', {
  daysAfterBase: 2,
  metaOverrides: { timesPlayed: 1, lastPlayed: BASE_TIME, averageScore: 0, history: [{ playedAt: BASE_TIME, score: 0, correct: 0, total: 2 }] },
});
const session = { quizData: zero.data, libraryId: zero.id, mode: 'study', currentQuestion: 1, savedAt: BASE_TIME };

// The holders of the grid whose glyph is not the one their name and size ask for.
const strayIcons = (page) => page.locator('#libraryList [data-icon]').evaluateAll((holders) => holders
  .filter((holder) => {
    const glyph = holder.querySelector('svg');
    const size = holder.dataset.size || IconSystem.DEFAULT_SIZE;
    return !glyph || glyph.querySelector('path').getAttribute('d') !== IconSystem._svgFallbacks[holder.dataset.icon]
      || !glyph.classList.contains(`icon-${size}`);
  })
  .map((holder) => holder.dataset.icon));

test('a card shows its entry\'s figures, dates, tags and newest six history bars', async () => {
  const { page, context, errors } = await openLibrary(harness, {
    studara_library: [played, fresh, zero],
    studara_session: { [zero.id]: session },
  });

  const penal = card(page, 'Direito Penal');
  assert.deepEqual(await penal.locator('.lib-card-meta-info > span').allTextContents(), ['3', '63%', '2']);
  assert.equal(await penal.locator('.lib-card-meta-info strong').evaluate((el) => el.style.color), 'var(--warning)');
  assert.equal(await penal.locator('.lib-wrong-badge-mini').getAttribute('data-tooltip'), '2 questões para revisão');
  assert.equal(await penal.locator('.lib-date').textContent(), '10/03/2024');
  assert.equal(await penal.locator('.lib-desc').textContent(), 'Crimes contra a pessoa');
  assert.deepEqual(await penal.locator('.lib-stats-icons > span').allTextContents(), ['11', '15/03/2024']);
  assert.deepEqual(await penal.locator('.lib-tags > span').allTextContents(), ['penal', 'oab']);
  assert.equal(await penal.locator('.lib-history-label').textContent(), 'HISTÓRICO');
  const bars = await penal.locator('.lib-history-bar').evaluateAll((list) => list.map((bar) => ({
    height: bar.style.getPropertyValue('--bar-h'),
    color: bar.style.getPropertyValue('--bar-color'),
    tooltip: bar.dataset.tooltip,
  })));
  assert.deepEqual(bars.map((bar) => bar.height), ['90%', '10%', '50%', '75%', '30%', '100%']);
  assert.deepEqual(bars.map((bar) => bar.tooltip), ['90%', '0%', '50%', '75%', '30%', '100%']);
  assert.deepEqual(bars.map((bar) => bar.color).slice(0, 3), ['var(--success)', 'var(--text-muted)', 'var(--warning)']);
  const start = penal.locator('.btn-play-main');
  assert.equal(await start.textContent(), 'INICIAR');
  assert.equal(await start.getAttribute('data-action'), 'load-quiz');
  assert.equal(await start.getAttribute('data-id'), played.id);
  assert.equal(await start.getAttribute('data-tooltip'), 'Iniciar Simulado');

  const unplayed = card(page, 'Sem Jogos');
  assert.deepEqual(await unplayed.locator('.lib-card-meta-info > span').allTextContents(), ['2', '—']);
  assert.deepEqual(await unplayed.locator('.lib-stats-icons > span').allTextContents(), ['0', 'Nunca']);
  assert.equal(await unplayed.locator('.lib-desc, .lib-history, .lib-wrong-badge-mini').count(), 0);

  // An attempt scored 0 still draws a bar, and its saved session turns the button into "RETOMAR".
  const zeroed = card(page, 'Zerado');
  assert.deepEqual(await zeroed.locator('.lib-card-meta-info > span').allTextContents(), ['2', '—']);
  assert.equal(await zeroed.locator('.lib-history-bar').evaluate((bar) => bar.style.getPropertyValue('--bar-h')), '10%');
  const resume = zeroed.locator('.btn-play-main');
  assert.equal(await resume.textContent(), 'RETOMAR');
  assert.equal(await resume.getAttribute('data-action'), 'resume-quiz');
  assert.equal(await resume.getAttribute('data-tooltip'), 'Retomar Simulado');

  // Icons are drawn into every holder of the grid, each the glyph and size its holder names.
  assert.equal(await page.locator('#libraryList [data-icon]:not(:has(svg))').count(), 0);
  assert.deepEqual(await strayIcons(page), []);
  assert.deepEqual(errors, []);
  await context.close();
});

const hostile = '<img src=x onerror="window.__injected=1">"quoted" & \'apos\'';
const filePath = `/home/ana/simulados/"><img src=x onerror="window.__injected=2">.json`;

test('titles, descriptions, tags and paths holding markup are shown as text, also in attributes', async () => {
  const { page, context } = await openLibrary(harness, {
    studara_library: [entry('quiz_9_hostile', hostile, { quizOptions: { descricao: `<b>${hostile}</b>`, tags: ['<i>tag</i>'] } })],
    studara_folders: ['/home/ana/simulados'],
  }, {
    folders: { '/home/ana/simulados': [{ path: filePath, data: quiz(`${hostile} arquivo`) }] },
  });

  // The file's entry is the newer one, so it comes first.
  const titles = page.locator('#libraryList .lib-title');
  assert.deepEqual(await titles.allTextContents(), [`${hostile} arquivo`, hostile]);
  assert.deepEqual(await titles.evaluateAll((list) => list.map((el) => el.getAttribute('title'))), [`${hostile} arquivo`, hostile]);
  assert.equal(await page.locator('#libraryList .lib-desc').textContent(), `<b>${hostile}</b>`);
  assert.equal(await page.locator('#libraryList .lib-tags > span').textContent(), '<i>tag</i>');
  assert.equal(await page.locator('#libraryList [data-action="open-quiz-folder"]').getAttribute('data-path'), filePath);
  assert.equal(await page.locator('#libraryList img, #libraryList b, #libraryList i').count(), 0);
  assert.equal(await page.evaluate(() => window.__injected), undefined);
  await context.close();
});

const folderQuiz = quiz('Arquivo do Disco', { extra: { autor: 'Ana', revisao: { versao: 2, notas: ['x'] } } });
const folderFile = 'C:\\Simulados\\Direito\\penal_2024.json';
const folderSetup = {
  storage: { studara_library: [entry('quiz_5_internal', 'Feito no Programa')], studara_folders: ['C:\\Simulados\\Direito'] },
  options: { folders: { 'C:\\Simulados\\Direito': [{ path: folderFile, data: folderQuiz }] } },
};

test('card menus: the folder item only for folder-backed entries, one menu open at a time', async () => {
  const { page, context } = await openLibrary(harness, folderSetup.storage, folderSetup.options);
  const internal = card(page, 'Feito no Programa');
  const onDisk = card(page, 'Arquivo do Disco');
  const itemsOf = (c) => c.locator('.card-context-menu .menu-item').allTextContents();
  assert.deepEqual(await itemsOf(internal), ['Editar', 'Exportar', 'Excluir']);
  assert.deepEqual(await itemsOf(onDisk), ['Editar', 'Exportar', 'Ir ate o diretorio', 'Excluir']);
  assert.deepEqual(await strayIcons(page), []);
  assert.equal(await onDisk.locator('.menu-item.text-error').textContent(), 'Excluir');

  const menuOf = (c) => c.locator('.card-context-menu');
  await internal.locator('[data-action="toggle-card-menu"]').click();
  assert.equal(await menuOf(internal).isVisible(), true);
  await onDisk.locator('[data-action="toggle-card-menu"]').click();
  assert.equal(await menuOf(internal).isVisible(), false);
  assert.equal(await menuOf(onDisk).isVisible(), true);

  // A click inside the open menu keeps it; one anywhere else closes it; the toggle closes it too.
  await menuOf(onDisk).locator('.menu-divider').dispatchEvent('click');
  assert.equal(await menuOf(onDisk).isVisible(), true);
  await page.locator('#libraryScreen h1').click();
  assert.equal(await menuOf(onDisk).isVisible(), false);
  await onDisk.locator('[data-action="toggle-card-menu"]').click();
  await onDisk.locator('[data-action="toggle-card-menu"]').click();
  assert.equal(await menuOf(onDisk).isVisible(), false);
  await context.close();
});

test('"Exportar" downloads the quiz as two-space JSON named after the title, unknown members kept, no dialog', async () => {
  const accented = entry('quiz_6_accented', 'Ética & Cidadania 2024', { quizOptions: { extra: { fonte: 'banca' } } });
  const { page, context } = await openLibrary(harness,
    { ...folderSetup.storage, studara_library: [accented, ...folderSetup.storage.studara_library] },
    folderSetup.options);

  const cases = [
    { title: 'Ética & Cidadania 2024', data: accented.data, name: '_tica___cidadania_2024.json' },
    { title: 'Arquivo do Disco', data: folderQuiz, name: 'arquivo_do_disco.json' },
  ];
  for (const { title, data, name } of cases) {
    const target = card(page, title);
    await target.locator('[data-action="toggle-card-menu"]').click();
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      target.locator('[data-action="download-quiz"]').click(),
    ]);
    assert.equal(download.suggestedFilename(), name);
    assert.equal(await fs.readFile(await download.path(), 'utf8'), JSON.stringify(data, null, 2));
  }
  const dialogs = await page.evaluate(() => window.__hostCalls.filter((call) => call.name.startsWith('dialog.')));
  assert.deepEqual(dialogs, []);
  await context.close();
});

test('"Ir ate o diretorio" opens the file\'s folder through the host and reports the outcome', async () => {
  const cases = [
    { failOpenFolder: false, toast: 'Abrindo diretório...', type: 'success' },
    { failOpenFolder: true, toast: 'Erro ao abrir a pasta.', type: 'error' },
  ];
  for (const { failOpenFolder, toast, type } of cases) {
    const { page, context } = await openLibrary(harness, folderSetup.storage, { ...folderSetup.options, failOpenFolder });
    const onDisk = card(page, 'Arquivo do Disco');
    await onDisk.locator('[data-action="toggle-card-menu"]').click();
    await onDisk.locator('[data-action="open-quiz-folder"]').click();
    await page.locator(`#toast-container .toast.${type}`).waitFor();
    assert.deepEqual(await toastTexts(page), [`${type}: ${toast}`]);
    const calls = await page.evaluate(() => window.__hostCalls.filter((call) => call.name === 'open_folder'));
    assert.deepEqual(calls, [{ name: 'open_folder', args: { path: 'C:\\Simulados\\Direito' } }]);
    await context.close();
  }
});

test('without the host, opening a folder tells that it needs the desktop program', async () => {
  const { page, context } = await openLibrary(harness, folderSetup.storage, folderSetup.options);
  await page.evaluate(() => { delete window.__HOST__; });
  const onDisk = card(page, 'Arquivo do Disco');
  await onDisk.locator('[data-action="toggle-card-menu"]').click();
  await onDisk.locator('[data-action="open-quiz-folder"]').click();
  await page.locator('#toast-container .toast.warning').waitFor();
  assert.deepEqual(await toastTexts(page), ['warning: Funcionalidade disponível apenas no aplicativo desktop.']);
  await context.close();
});
