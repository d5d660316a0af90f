// The settings screen in the real program: a folder mapped through the GTK folder chooser brings its
// quizzes, and a backup saved through the save dialog brings everything back after a reset, which
// also removes the service key from the keyring; a backup name without ".json" gets it, and a folder
// that refuses the backup is told.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { By } from 'selenium-webdriver';
import { startReturningUser, waitFor } from './support/program.mjs';
import { answerDialog, dialogWindow } from './support/file-dialogs.mjs';
import { startPrivateKeyring } from './support/private-keyring.mjs';

const quizFile = (title) => JSON.stringify({
  nomeSimulado: title,
  questoes: [{ id: 1, enunciado: 'Qual é a pena?', tipo: 'unica', alternativas: [{ id: 'a', texto: 'Sim' }, { id: 'b', texto: 'Não' }], respostasCorretas: ['a'] }],
});

// Settles a call in the page and answers { value } or { error }.
const call = (driver, expression) => driver.executeAsyncScript(`
  const done = arguments[arguments.length - 1];
  Promise.resolve().then(() => ${expression}).then((value) => done({ value }), (error) => done({ error: String(error) }));
`);

const cardTitles = (driver) => driver.executeScript(
  "return [...document.querySelectorAll('#libraryList .library-card .lib-title')].map((t) => t.textContent)",
);

const studaraTexts = (driver) => driver.executeScript(`return Object.fromEntries(Object.keys(localStorage)
  .filter((key) => key.startsWith('studara_')).sort().map((key) => [key, localStorage.getItem(key)]));`);

// Screens fade in and a busy machine may draw late, so the pointer may not reach an element at
// once; after a few tries the element gets the click from the page itself.
async function click(driver, selector) {
  let tries = 0;
  await waitFor(async () => {
    const element = await driver.findElement(By.css(selector));
    tries += 1;
    try {
      if (tries > 3) await driver.executeScript('arguments[0].click();', element);
      else await element.click();
      return true;
    } catch {
      await driver.executeScript("arguments[0].scrollIntoView({ block: 'center' });", element);
      return false;
    }
  }, { timeoutMs: 20000, intervalMs: 500, what: `a click on ${selector}` });
}

// Confirms the generic dialog, whose confirmation reloads the page, and waits for the new page.
async function confirmAndReload(driver) {
  await driver.executeScript('window.__beforeReload = true;');
  await click(driver, '#modalBtnConfirm');
  await waitFor(async () => {
    try {
      return await driver.executeScript("return !window.__beforeReload && document.readyState === 'complete' && !!window.DataManager;");
    } catch {
      return false;
    }
  }, { timeoutMs: 20000, what: 'the page loaded again' });
}

test('a chosen folder, a backup through the save dialog, a reset and its restore', async (t) => {
  await startPrivateKeyring(t);
  const work = await mkdtemp(path.join(tmpdir(), 'studara-settings-'));
  t.after(() => rm(work, { recursive: true, force: true }));
  const folder = path.join(work, 'simulados');
  const backupFile = path.join(work, 'meu backup.json');
  await mkdir(folder);
  await writeFile(path.join(folder, 'penal.json'), quizFile('Direito Penal'));

  const { driver } = await startReturningUser(t);
  assert.deepEqual(await call(driver, "__HOST__.core.invoke('store_service_key', { key: 'gsk_e2e_chave' })"), { value: null });
  assert.deepEqual(await call(driver, "__HOST__.core.invoke('read_service_key')"), { value: 'gsk_e2e_chave' });

  await click(driver, '.sidebar-nav [data-action="show-settings"]');
  await click(driver, '[data-action="add-local-folder"]');
  await answerDialog('Escolher pasta', `${folder}/`);
  await waitFor(async () => (await driver.executeScript("return localStorage.getItem('studara_folders')")) === JSON.stringify([folder]),
    { timeoutMs: 30000, what: 'the chosen folder mapped' });
  await waitFor(async () => (await cardTitles(driver)).includes('Direito Penal'), { timeoutMs: 30000, what: 'the folder\'s quiz in the library' });
  assert.deepEqual(await driver.executeScript(
    "return [...document.querySelectorAll('#folderSettingsList .folder-item-path')].map((p) => p.textContent)",
  ), [folder]);

  // Some state of every kind: a collection holding the card, the light theme, a study session.
  await driver.executeScript(`
    const id = StorageManager.getLibrary()[0].id;
    CollectionManager.addToCollection(CollectionManager.createCollection('Revisão'), [id]);
    ThemeManager.apply('light');
    StorageManager.saveSession(id, { libraryId: id, mode: 'study', currentQuestion: 0, savedAt: 1 });
  `);
  const before = await studaraTexts(driver);

  await click(driver, '[data-action="export-backup"]');
  await answerDialog('Salvar arquivo', backupFile, { nameField: true });
  const saved = await waitFor(() => readFile(backupFile, 'utf8').catch(() => null), { what: 'the backup file' });
  assert.deepEqual(Object.keys(JSON.parse(saved)).sort(), Object.keys(before).sort());

  await click(driver, '[data-action="reset-app"]');
  await confirmAndReload(driver);
  assert.deepEqual(await call(driver, "__HOST__.core.invoke('read_service_key')"), { value: null });
  const wiped = await studaraTexts(driver);
  assert.equal(wiped.studara_folders, undefined);
  assert.equal(wiped.studara_collections, undefined);
  await waitFor(async () => (await driver.executeScript("return localStorage.getItem('studara_library')")) === '[]', { what: 'the empty library stored' });
  assert.deepEqual(await cardTitles(driver), []);
  // A reset makes the next start a first visit: the tour comes over the page, and the user ends it.
  await waitFor(() => driver.executeScript("return !document.getElementById('onboardingModal').classList.contains('hidden')"),
    { what: 'the first-run tour after the reset' });
  for (let step = 0; step < 3; step++) await click(driver, '#onboardingNextBtn');
  await click(driver, '#onboardingFinishBtn');
  await waitFor(() => driver.executeScript("return document.getElementById('onboardingModal').classList.contains('hidden')"),
    { what: 'the tour closed' });

  await click(driver, '.sidebar-nav [data-action="show-settings"]');
  await click(driver, '[data-action="import-backup"]');
  await answerDialog('Abrir arquivo', backupFile);
  await confirmAndReload(driver);
  await waitFor(async () => (await cardTitles(driver)).includes('Direito Penal'), { timeoutMs: 20000, what: 'the library back' });
  assert.deepEqual(await studaraTexts(driver), before);
  assert.equal(await driver.executeScript('return document.documentElement.dataset.theme'), 'light');
});

const run = promisify(execFile);

const toasts = (driver) => driver.executeScript(
  "return [...document.querySelectorAll('#toast-container .toast-message')].map((message) => message.textContent)",
);

async function exportBackupAs(driver, typedPath) {
  await driver.executeScript("document.getElementById('toast-container').replaceChildren()");
  await click(driver, '[data-action="export-backup"]');
  await answerDialog('Salvar arquivo', typedPath, { nameField: true });
}

test('a backup named without ".json" is saved with it, asking before it replaces one; a folder that refuses it is told', async (t) => {
  const work = await mkdtemp(path.join(tmpdir(), 'studara-backup-'));
  t.after(() => rm(work, { recursive: true, force: true }));
  const saved = path.join(work, 'meu backup.json');
  const { driver } = await startReturningUser(t);
  await click(driver, '.sidebar-nav [data-action="show-settings"]');

  await exportBackupAs(driver, path.join(work, 'meu backup'));
  await waitFor(() => readFile(saved, 'utf8').catch(() => null), { what: 'the backup with ".json" added' });
  await waitFor(async () => (await toasts(driver)).includes('Backup exportado com sucesso!'), { what: 'the success told' });

  // The same name again: the name with ".json" is taken, so the program asks before it replaces the file.
  await driver.executeScript("localStorage.setItem('studara_theme', 'light')");
  await exportBackupAs(driver, path.join(work, 'meu backup'));
  const question = await dialogWindow('Substituir arquivo');
  await run('xdotool', ['windowactivate', '--sync', question]);
  await run('xdotool', ['key', 'Return']);
  await waitFor(async () => JSON.parse(await readFile(saved, 'utf8')).studara_theme === 'light', { what: 'the backup replaced' });

  // The kernel's /sys takes no new file from any user, root included.
  await exportBackupAs(driver, '/sys/studara_backup');
  const told = await waitFor(async () => (await toasts(driver)).find((text) => text.startsWith('Erro ao exportar backup')),
    { what: 'the refused backup told' });
  assert.match(told, /^Erro ao exportar backup: o arquivo não foi gravado \(.*\/sys\/studara_backup\.json.*\)\.$/);
});
