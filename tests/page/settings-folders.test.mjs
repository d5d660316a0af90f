// The settings screen's layout and its list of mapped quiz folders.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { quiz, openLibrary, cardTitles, confirmDialog, toastTexts } from '../support/library-fixtures.mjs';

const harness = await startPageHarness();
after(() => harness.close());

async function openSettings(storage = {}, options = {}) {
  const opened = await openLibrary(harness, { studara_library: [], ...storage }, options);
  await opened.page.locator('.sidebar-nav [data-action="show-settings"]').click();
  await opened.page.locator('#settingsScreen').waitFor();
  return opened;
}

const folderRows = (page) => page.locator('#folderSettingsList .folder-item').evaluateAll((rows) => rows.map((row) => ({
  text: row.querySelector('.folder-item-path').textContent,
  title: row.querySelector('.folder-item-path').title,
  path: row.querySelector('[data-action="remove-local-folder"]').dataset.path,
})));

const storedFolders = (page) => page.evaluate(() => localStorage.getItem('studara_folders'));

test('the settings screen shows its heading and cards in order, the later ones rising in turn', async () => {
  const { page, context, errors } = await openSettings();
  const layout = await page.evaluate(() => {
    const screen = document.getElementById('settingsScreen');
    const cards = [...screen.querySelectorAll('.settings-card')];
    return {
      visible: [...document.querySelectorAll('main > section')].filter((s) => !s.classList.contains('hidden')).map((s) => s.id),
      heading: screen.querySelector('h1').textContent,
      titles: cards.map((card) => card.querySelector('.settings-card-title').textContent.trim()),
      icons: cards.map((card) => card.querySelector('.settings-card-title [data-icon]').dataset.icon),
      delays: cards.map((card) => (card.classList.contains('slide-up') ? getComputedStyle(card).animationDelay : 'none')),
      assistantPlace: screen.lastElementChild === cards.at(-1) && [...screen.childNodes].some((node) => node.nodeType === Node.COMMENT_NODE && node.data.trim() === 'Integração Groq AI'),
      empty: document.getElementById('folderSettingsList').textContent,
    };
  });
  assert.deepEqual(layout, {
    visible: ['settingsScreen'],
    heading: 'Configurações do Sistema',
    titles: ['Diretórios de Simulados', 'Personalização Visual', 'Backup e Sincronização', 'Integração Groq AI'],
    icons: ['folder', 'edit', 'download', 'shield'],
    delays: ['none', '0s', '0.1s', '0.15s'],
    assistantPlace: true,
    empty: 'Nenhuma pasta mapeada. Clique em "Adicionar Pasta" para começar.',
  });
  assert.deepEqual(errors, []);
  await context.close();
});

test('folders are exact texts: markup shows literally, case makes a new folder, and removal takes exactly one', async () => {
  const folders = ['C:\\Provas & <Testes>', 'c:\\provas & <testes>', '/home/ana/"simulados"'];
  const { page, context } = await openSettings({ studara_folders: folders });
  assert.deepEqual(await folderRows(page), folders.map((folder) => ({ text: folder, title: folder, path: folder })));

  const added = await page.evaluate(() => [SettingsManager.addFolder('/home/ana/"simulados"'), SettingsManager.addFolder('/home/ana/"simulados"/')]);
  assert.deepEqual(added, [false, true]);

  await page.locator('#folderSettingsList [data-action="remove-local-folder"]').nth(1).click();
  assert.equal(await confirmDialog(page), 'Remover o diretório "c:\\provas & <testes>" da lista de busca?');
  assert.deepEqual((await folderRows(page)).map((row) => row.path), [folders[0], folders[2], '/home/ana/"simulados"/']);
  assert.equal(await storedFolders(page), JSON.stringify([folders[0], folders[2], '/home/ana/"simulados"/']));
  assert.deepEqual(await toastTexts(page), ['info: Diretório removido.']);

  // Cancelling changes nothing; removing every folder brings the empty line back.
  await page.locator('#folderSettingsList [data-action="remove-local-folder"]').first().click();
  await page.locator('#modalBtnCancel').click();
  assert.equal((await folderRows(page)).length, 3);
  await page.evaluate(() => { ['/home/ana/"simulados"', '/home/ana/"simulados"/'].forEach((p) => SettingsManager.removeFolder(p)); SettingsManager.renderFolders(); });
  await page.locator('#folderSettingsList [data-action="remove-local-folder"]').click();
  await confirmDialog(page);
  assert.equal(await page.locator('#folderSettingsList').textContent(), 'Nenhuma pasta mapeada. Clique em "Adicionar Pasta" para começar.');
  assert.equal(await storedFolders(page), '[]');
  await context.close();
});

test('a folder picked in the host\'s chooser is mapped once and its quizzes join the library', async () => {
  const picked = '/home/ana/Simulados';
  const { page, context } = await openSettings({}, {
    folders: { [picked]: [{ path: `${picked}/penal.json`, data: quiz('Direito Penal') }] },
  });
  // The stand-in chooser answers the picked folder twice, then a cancel.
  await page.evaluate((path) => {
    const answers = [path, path, null];
    __HOST__.dialog.open = async (options) => { __hostCalls.push({ name: 'dialog.open', args: options }); return answers.shift(); };
  }, picked);
  const reads = () => page.evaluate(() => __hostCalls.filter((call) => call.name === 'read_quiz_directory').length);
  const readsBefore = await reads();

  await page.locator('[data-action="add-local-folder"]').click();
  await page.locator('#folderSettingsList .folder-item').waitFor();
  await page.waitForFunction(() => StorageManager.getLibrary().length === 1);
  assert.equal(await reads(), readsBefore + 1);
  await page.locator('[data-action="add-local-folder"]').click();
  await page.waitForFunction((n) => __hostCalls.filter((call) => call.name === 'read_quiz_directory').length === n, readsBefore + 2);
  await page.locator('[data-action="add-local-folder"]').click();
  await page.waitForFunction(() => __hostCalls.filter((call) => call.name === 'dialog.open').length === 3);

  assert.deepEqual(await page.evaluate(() => __hostCalls.filter((call) => call.name === 'dialog.open').map((call) => call.args)),
    Array(3).fill({ directory: true, multiple: false }));
  assert.equal(await storedFolders(page), JSON.stringify([picked]));
  assert.equal(await reads(), readsBefore + 2);
  await page.locator('.sidebar-nav [data-action="show-library"]').click();
  assert.deepEqual(await cardTitles(page), ['Direito Penal']);
  await context.close();
});

test('without the host the folder is asked for by a prompt and no folder is read', async () => {
  const { page, context } = await openSettings();
  const prompts = [];
  const bothAnswered = new Promise((resolve) => page.on('dialog', async (dialog) => {
    prompts.push(dialog.message());
    await dialog.accept(prompts.length === 1 ? 'D:\\Teste' : '');
    if (prompts.length === 2) resolve();
  }));
  await page.locator('[data-action="add-local-folder"]').click();
  await page.locator('#folderSettingsList .folder-item').waitFor();
  await page.locator('[data-action="add-local-folder"]').click();
  await bothAnswered;
  assert.equal(prompts.length, 2);
  assert.match(prompts[0], /desktop não foi detectado/);
  assert.equal(await storedFolders(page), JSON.stringify(['D:\\Teste']));
  assert.deepEqual(await page.evaluate(() => StorageManager.getLibrary()), []);
  await context.close();
});
