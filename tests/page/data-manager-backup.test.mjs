// Backup, restore and reset of the local store, through a stand-in host and through the browser.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { quiz, meta, toastTexts } from '../support/library-fixtures.mjs';
import { fillStorage } from '../support/store-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

// The path's id is one of the store's known vectors.
const FOLDER = '/home/user/simulados';
const FILE = `${FOLDER}/prova.json`;
const FILE_ID = 'file_2eww9gb';
const BACKUP_PATH = '/home/ana/studara_backup.json';
const FILTERS = [{ name: 'Studara Backup', extensions: ['json'] }];

// Every key the program writes, as raw texts.
function everyKey() {
  const json = (value) => JSON.stringify(value);
  const internal = { id: 'quiz_1718000000123_k3j9x0a', data: quiz('Feito no Programa'), meta: meta({ timesPlayed: 2, averageScore: 63 }) };
  const fromFile = { id: FILE_ID, filePath: FILE, meta: meta() };
  return {
    studara_library: json([internal, fromFile]),
    studara_session: json({ [internal.id]: { quizData: internal.data, libraryId: internal.id, mode: 'study', currentQuestion: 1, savedAt: 1718001000000 } }),
    studara_draft: json({ nomeSimulado: 'Rascunho', descricao: '', tags: [], questoes: [] }),
    studara_first_visit: 'false',
    studara_ai_config: json({ detailLevel: 'advanced', apiKey: 'Z3NrX3NlY3JldA==', aiModel: 'llama-3.3-70b-versatile' }),
    studara_ai_cache: json({ q_22ci: { summary: 'Resumo', timestamp: 1718002000000 } }),
    studara_folders: json([FOLDER]),
    studara_collections: json([{ id: 'col_lx2a3b_0_k9', name: 'Revisão', items: [internal.id] }]),
    studara_font_family: "'Roboto Slab', sans-serif",
    studara_imported_fonts: json([{ name: 'Roboto Slab', value: "'Roboto Slab', sans-serif" }]),
    studara_theme: 'light',
    studara_accent: 'violet',
    studara_zoom: String(1 + 0.05 + 0.05 + 0.05),
    studara_sidebar_compact: 'true',
    studara_ui_density: 'compact',
  };
}

function seed(raw) {
  if (sessionStorage.getItem('__seeded')) return;
  sessionStorage.setItem('__seeded', '1');
  for (const [key, value] of Object.entries(raw)) localStorage.setItem(key, value);
}

// A host that lives on the test's side, so that what it was asked survives the page's reloads.
function installHost() {
  const call = (name, args) => window.__host(name, args ?? null);
  window.__HOST__ = {
    core: { invoke: (name, args) => call(name, args) },
    dialog: { open: (options) => call('dialog.open', options), save: (options) => call('dialog.save', options) },
    fs: { readTextFile: (path) => call('fs.readTextFile', path), writeTextFile: (path, text) => call('fs.writeTextFile', { path, text }) },
    window: { getCurrentWindow: () => ({ isFullscreen: async () => false, setFullscreen: async () => {} }) },
    webview: { getCurrentWebview: () => ({ setZoom: async () => {} }) },
  };
}

function standInHost() {
  const host = { calls: [], files: {} };
  host.answer = (name, args) => {
    host.calls.push({ name, args });
    switch (name) {
      case 'get_system_fonts': return [];
      case 'read_quiz_directory': return args.path === FOLDER ? [{ path: FILE, data: quiz('Direito Penal') }] : [];
      case 'dialog.save': return BACKUP_PATH;
      case 'dialog.open': return BACKUP_PATH;
      case 'fs.writeTextFile': host.files[args.path] = args.text; return null;
      case 'fs.readTextFile': return host.files[args];
      case 'delete_service_key': return null;
      default: throw new Error(`unknown command ${name}`);
    }
  };
  return host;
}

async function openPage({ raw = {}, host = null } = {}) {
  const opened = await harness.open('/index.html', { init: seed, initArg: raw });
  if (host) {
    await opened.page.exposeFunction('__host', host.answer);
    await opened.page.addInitScript(installHost);
    await opened.page.reload();
  }
  await opened.page.evaluate(() => { CONFIG.TIMINGS.TOAST_DURATION = 10 * 60 * 1000; });
  await opened.page.locator('.sidebar-nav [data-action="show-settings"]').click();
  return opened;
}

const studaraTexts = (page) => page.evaluate(() => Object.fromEntries(Object.keys(localStorage)
  .filter((key) => key.startsWith('studara_')).sort().map((key) => [key, localStorage.getItem(key)])));

// Clicks the dialog's confirm button and waits for the page to load again; after a reset the
// first-run tour greets the page, and Escape puts it away without marking the visit.
async function confirmAndReload(page, { tour = false } = {}) {
  const reloaded = page.waitForEvent('load');
  await page.locator('#modalBtnConfirm').click();
  await reloaded;
  if (tour) {
    await page.locator('#onboardingModal:not(.hidden)').waitFor();
    await page.keyboard.press('Escape');
  }
  await page.locator('.sidebar-nav [data-action="show-settings"]').click();
}

test('backup, reset and restore through the host give every key back its text, without the service key', async () => {
  const host = standInHost();
  const raw = everyKey();
  const { page, context, errors } = await openPage({ raw: { ...raw, outra_chave: 'também some' }, host });
  const before = await studaraTexts(page);
  assert.deepEqual(Object.keys(before), Object.keys(raw).sort());

  // The stored zoom's own notice from the start-up may still be up.
  await page.evaluate(() => document.getElementById('toast-container').replaceChildren());
  await page.locator('[data-action="export-backup"]').click();
  await page.locator('#toast-container .toast').waitFor();
  assert.deepEqual(await toastTexts(page), ['info: Backup exportado com sucesso!']);
  assert.deepEqual(host.calls.find((call) => call.name === 'dialog.save').args, { defaultPath: 'studara_backup.json', filters: FILTERS });
  const file = host.files[BACKUP_PATH];
  assert.equal(file, JSON.stringify(JSON.parse(file), null, 2));
  assert.deepEqual(Object.keys(JSON.parse(file)).sort(), Object.keys(raw).sort());
  assert.ok(!file.includes('apiKey'));

  await page.locator('[data-action="reset-app"]').click();
  assert.deepEqual(await page.locator('#customModal').evaluate((dialog) => [
    dialog.querySelector('#modalTitle').textContent,
    dialog.querySelector('#modalBtnConfirm').textContent,
    dialog.querySelector('#modalBtnCancel').textContent,
  ]), ['RESETAR APLICAÇÃO', 'SIM, APAGAR TUDO', 'CANCELAR']);
  await confirmAndReload(page, { tour: true });
  assert.ok(host.calls.some((call) => call.name === 'delete_service_key'));
  const wiped = await page.evaluate(() => ({
    other: localStorage.getItem('outra_chave'),
    firstVisit: StorageManager.isFirstVisit(),
    folders: SettingsManager.getFolders(),
    library: StorageManager.getLibrary(),
    font: document.documentElement.style.getPropertyValue('--font-main'),
    list: document.getElementById('folderSettingsList').textContent,
  }));
  assert.deepEqual(wiped, {
    other: null,
    firstVisit: true,
    folders: [],
    library: [],
    font: "'Inter', sans-serif",
    list: 'Nenhuma pasta mapeada. Clique em "Adicionar Pasta" para começar.',
  });

  await page.locator('[data-action="import-backup"]').click();
  await page.locator('#customModal:not(.hidden)').waitFor();
  assert.deepEqual(host.calls.find((call) => call.name === 'dialog.open').args, { multiple: false, filters: FILTERS });
  assert.equal(await page.locator('#modalMessage').textContent(),
    'Isso irá substituir todos os seus dados atuais (simulados, progresso, configurações). Tem certeza?');
  await confirmAndReload(page);
  await page.waitForFunction(() => StorageManager.getLibrary().length === 2);
  const restored = await studaraTexts(page);
  assert.deepEqual(restored, { ...before, studara_ai_config: JSON.stringify({ detailLevel: 'advanced', aiModel: 'llama-3.3-70b-versatile' }) });
  assert.deepEqual(errors, []);
  await context.close();
});

test('a restore the storage refuses half-way puts back what it wrote and does not reload', async () => {
  const { page, context } = await openPage({ raw: { studara_first_visit: 'false', studara_theme: 'dark' } });
  await page.evaluate(fillStorage);
  const before = await studaraTexts(page);
  let navigations = 0;
  page.on('framenavigated', () => { navigations += 1; });

  await page.evaluate(() => {
    window.__stayed = true;
    DataManager.restore(JSON.stringify({ studara_theme: 'x', studara_zoom: 2, studara_library: ['y'.repeat(100000)], studara_accent: 'rose' }));
  });
  await page.locator('#modalBtnConfirm').click();
  await page.locator('#toast-container .toast').waitFor();
  assert.deepEqual(await toastTexts(page),
    ['error: O backup não foi restaurado: não há espaço suficiente no armazenamento. Seus dados atuais foram mantidos.']);
  assert.deepEqual(await studaraTexts(page), before);
  assert.equal(await page.evaluate(() => window.__stayed), true);
  assert.equal(navigations, 0);
  await context.close();
});

test('files that are not a backup change nothing and ask nothing', async () => {
  const { page, context } = await openPage({ raw: { studara_first_visit: 'false', studara_theme: 'dark' } });
  const before = await studaraTexts(page);
  // [file text, toast]
  const notBackup = 'error: Este arquivo não é um backup do Studara. Nada foi alterado.';
  const cases = [
    ['{"studara_theme": ', 'error: Erro ao importar backup.'],
    ['[{"studara_theme":"light"}]', notBackup],
    ['5', notBackup],
    ['null', notBackup],
    ['{"tema":"light"}', notBackup],
  ];
  for (const [text, toast] of cases) {
    const shown = await page.evaluate((fileText) => {
      document.getElementById('toast-container').replaceChildren();
      DataManager.restore(fileText);
      return {
        toast: [...document.querySelectorAll('#toast-container .toast-message')].map((message) => message.textContent),
        asked: !document.getElementById('customModal').classList.contains('hidden'),
      };
    }, text);
    assert.deepEqual(shown, { toast: [toast.replace('error: ', '')], asked: false }, text);
  }
  assert.deepEqual(await studaraTexts(page), before);
  await context.close();
});

test('without the host the backup is a download and the restore reads a chosen file', async () => {
  const { page, context } = await openPage({ raw: { studara_first_visit: 'false', studara_theme: 'light' } });
  const downloading = page.waitForEvent('download');
  await page.locator('[data-action="export-backup"]').click();
  const download = await downloading;
  assert.equal(download.suggestedFilename(), 'studara_backup.json');
  const chunks = [];
  for await (const chunk of await download.createReadStream()) chunks.push(chunk);
  const text = Buffer.concat(chunks).toString('utf8');
  assert.equal(JSON.parse(text).studara_theme, 'light');
  assert.deepEqual(await toastTexts(page), ['info: Backup exportado com sucesso!']);

  await page.evaluate(() => localStorage.setItem('studara_theme', 'dark'));
  const choosing = page.waitForEvent('filechooser');
  await page.locator('[data-action="import-backup"]').click();
  await (await choosing).setFiles({ name: 'studara_backup.json', mimeType: 'application/json', buffer: Buffer.from(text) });
  await page.locator('#customModal:not(.hidden)').waitFor();
  await confirmAndReload(page);
  assert.equal(await page.evaluate(() => localStorage.getItem('studara_theme')), 'light');
  await context.close();
});

test('a backup write that the folder refuses, and a backup file that cannot be read, are told', async () => {
  const host = standInHost();
  const refusal = 'Failed to create file “/home/ana/studara_backup.json.5PX0U2”: Permission denied';
  const unreadable = 'Permission denied (os error 13): /home/ana/studara_backup.json';
  const answer = host.answer;
  host.answer = (name, args) => {
    if (name === 'fs.writeTextFile') throw new Error(refusal);
    if (name === 'fs.readTextFile') throw new Error(unreadable);
    return answer(name, args);
  };
  const { page, context } = await openPage({ raw: { studara_first_visit: 'false' }, host });
  const before = await studaraTexts(page);
  const toastAfter = async (action) => {
    await page.evaluate(() => document.getElementById('toast-container').replaceChildren());
    await page.locator(`[data-action="${action}"]`).click();
    await page.locator('#toast-container .toast').waitFor();
    return toastTexts(page);
  };
  assert.deepEqual(await toastAfter('export-backup'), [`error: Erro ao exportar backup: o arquivo não foi gravado (${refusal}).`]);
  assert.deepEqual(await toastAfter('import-backup'), [`error: Erro ao importar backup: o arquivo não pôde ser lido (${unreadable}).`]);
  assert.equal(await page.isHidden('#customModal'), true);
  assert.deepEqual(await studaraTexts(page), before);
  await context.close();
});
