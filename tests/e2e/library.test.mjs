// The library screen in the real program: quiz files of a mapped folder become cards,
// deleting a folder-backed card deletes its file, a card's export is a download, and the options
// dialog that a card opens keeps the keyboard focus.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { mkdtemp, mkdir, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { startReturningUser, waitFor } from './support/program.mjs';

function quizFile(title, statement, extra = {}) {
  return JSON.stringify({
    ...extra,
    nomeSimulado: title,
    descricao: 'Arquivo de teste',
    tags: ['e2e'],
    questoes: [{
      id: 1, enunciado: statement, tipo: 'unica',
      alternativas: [{ id: 'a', texto: 'Sim' }, { id: 'b', texto: 'Não' }], respostasCorretas: ['a'],
    }],
  });
}

const cardTitles = (driver) => driver.executeScript(
  "return [...document.querySelectorAll('#libraryList .library-card .lib-title')].map((t) => t.textContent).sort()",
);
const cardPart = (title, selector) => By.xpath(
  `//div[contains(@class,'library-card')][.//h3[contains(@class,'lib-title') and text()='${title}']]${selector}`,
);

// Starts the program with the given folder as its one mapped folder and waits for its cards.
async function startWithFolder(t, folder) {
  const program = await startReturningUser(t, { folders: [folder] });
  const { driver } = program;
  const titles = await waitFor(async () => {
    const drawn = await cardTitles(driver);
    return drawn.length > 0 && drawn;
  }, { timeoutMs: 20000, what: 'cards of the mapped folder' });
  return { program, driver, titles };
}

test('a mapped folder\'s quiz files appear as cards, a file that is no JSON left out, and deleting one deletes its file', async (t) => {
  const folder = await mkdtemp(path.join(tmpdir(), 'studara-biblioteca-'));
  t.after(() => rm(folder, { recursive: true, force: true }));
  await writeFile(path.join(folder, 'penal.json'), quizFile('Direito Penal', 'Qual é a pena?'));
  await writeFile(path.join(folder, 'civil.json'), quizFile('Direito Civil', 'O que é posse?'));
  await writeFile(path.join(folder, 'notas.txt'), quizFile('Não é simulado', 'Ignorado?'));
  // A NUL byte after a number makes a file that is no JSON: it is left out, and the rest is listed.
  await writeFile(path.join(folder, 'nulo.json'), '{"nomeSimulado":"Nulo","questoes":[1\u0000]}');
  await mkdir(path.join(folder, 'sub'));
  await writeFile(path.join(folder, 'sub', 'dentro.json'), quizFile('Em subpasta', 'Ignorado?'));

  const { driver, titles } = await startWithFolder(t, folder);
  assert.deepEqual(titles, ['Direito Civil', 'Direito Penal']);

  // Freshly drawn cards answer the pointer at once.
  await driver.findElement(cardPart('Direito Penal', "//button[@data-action='toggle-card-menu']")).click();
  const folderItem = await driver.findElement(cardPart('Direito Penal', "//button[@data-action='open-quiz-folder']"));
  await waitFor(() => folderItem.isDisplayed(), { what: 'the card menu' });
  assert.equal(await folderItem.getText(), 'Ir ate o diretorio');
  await driver.findElement(cardPart('Direito Penal', "//button[@data-action='delete-quiz']")).click();
  const confirm = await driver.findElement(By.id('modalBtnConfirm'));
  await waitFor(() => confirm.isDisplayed(), { what: 'the confirmation dialog' });
  await confirm.click();

  await waitFor(() => !existsSync(path.join(folder, 'penal.json')), { what: 'penal.json deleted' });
  // The card goes once the host has answered the deletion.
  await waitFor(async () => (await cardTitles(driver)).length === 1, { what: 'the card removed' });
  assert.deepEqual(await cardTitles(driver), ['Direito Civil']);
  assert.ok(existsSync(path.join(folder, 'civil.json')));
  const stored = await driver.executeScript("return JSON.parse(localStorage.getItem('studara_library')).map((e) => e.filePath)");
  assert.equal(stored.length, 1);
  assert.ok(stored[0].endsWith('civil.json'));
});

test('two files whose names differ in one byte that is not UTF-8 stay two quizzes, and deleting one keeps the other', async (t) => {
  const folder = await mkdtemp(path.join(tmpdir(), 'studara-nomes-'));
  t.after(() => rm(folder, { recursive: true, force: true }));
  const named = (byte) => Buffer.concat([Buffer.from(path.join(folder, 'prova')), Buffer.from([byte]), Buffer.from('.json')]);
  await writeFile(named(0xFF), quizFile('Prova FF', 'Primeira?'));
  await writeFile(named(0xFE), quizFile('Prova FE', 'Segunda?'));

  const { driver, titles } = await startWithFolder(t, folder);
  assert.deepEqual(titles, ['Prova FE', 'Prova FF']);
  const stored = () => driver.executeScript(
    "return JSON.parse(localStorage.getItem('studara_library')).map((e) => [e.id, e.filePath])",
  );
  const entries = await stored();
  assert.equal(new Set(entries.map(([id]) => id)).size, 2);
  assert.deepEqual(entries.map(([, file]) => file.slice(folder.length)).sort(), ['/prova\u0000FE.json', '/prova\u0000FF.json']);

  await driver.findElement(cardPart('Prova FF', "//button[@data-action='toggle-card-menu']")).click();
  const deleteItem = await driver.findElement(cardPart('Prova FF', "//button[@data-action='delete-quiz']"));
  await waitFor(() => deleteItem.isDisplayed(), { what: 'the card menu' });
  await deleteItem.click();
  const confirm = await driver.findElement(By.id('modalBtnConfirm'));
  await waitFor(() => confirm.isDisplayed(), { what: 'the confirmation dialog' });
  await confirm.click();

  await waitFor(() => !existsSync(named(0xFF)), { what: 'the file of "Prova FF" deleted' });
  assert.ok(existsSync(named(0xFE)));
  // The card goes once the page has the host's answer, a moment after the file.
  await waitFor(async () => (await cardTitles(driver)).join() === 'Prova FE', { what: 'the card of "Prova FF" gone' });
});

// The web view saves downloads in the user's download folder, which is the home folder
// when no download folder is configured.
async function findDownload(home, name) {
  for (const folder of [path.join(home, 'Downloads'), home]) {
    const names = await readdir(folder).catch(() => []);
    if (names.includes(name)) return path.join(folder, name);
  }
  return null;
}

test('"Exportar" in the real program downloads the quiz as two-space JSON named after the title', async (t) => {
  const folder = await mkdtemp(path.join(tmpdir(), 'studara-exportar-'));
  t.after(() => rm(folder, { recursive: true, force: true }));
  const text = quizFile('Ética & Cidadania', 'Qual é o dever?', { autor: 'Ana' });
  await writeFile(path.join(folder, 'etica.json'), text);

  const { program, driver } = await startWithFolder(t, folder);
  await driver.findElement(cardPart('Ética & Cidadania', "//button[@data-action='toggle-card-menu']")).click();
  const exportItem = await driver.findElement(cardPart('Ética & Cidadania', "//button[@data-action='download-quiz']"));
  await waitFor(() => exportItem.isDisplayed(), { what: 'the card menu' });
  await exportItem.click();

  const saved = await waitFor(() => findDownload(program.profile.home, '_tica___cidadania.json'), { what: 'the downloaded file' });
  await waitFor(async () => (await readFile(saved, 'utf8')).length > 0, { what: 'the downloaded file\'s content' });
  // The host hands the page every object with its members in name order.
  const inNameOrder = (value) => {
    if (Array.isArray(value)) return value.map(inNameOrder);
    if (value === null || typeof value !== 'object') return value;
    return Object.fromEntries(Object.keys(value).sort().map((key) => [key, inNameOrder(value[key])]));
  };
  assert.equal(await readFile(saved, 'utf8'), JSON.stringify(inNameOrder(JSON.parse(text)), null, 2));
});

test('the options dialog keeps the keyboard focus: Tab and Shift+Tab go round its controls, never to the cards behind', async (t) => {
  const folder = await mkdtemp(path.join(tmpdir(), 'studara-foco-'));
  t.after(() => rm(folder, { recursive: true, force: true }));
  await writeFile(path.join(folder, 'penal.json'), quizFile('Direito Penal', 'Qual é a pena?'));
  const { driver } = await startWithFolder(t, folder);

  await driver.findElement(cardPart('Direito Penal', "//button[@data-action='load-quiz']")).click();
  await waitFor(() => driver.findElement(By.id('quizOptionsModal')).isDisplayed(), { what: 'the options dialog' });
  const focused = () => driver.executeScript(`
    const active = document.activeElement;
    if (!document.getElementById('quizOptionsModal').contains(active)) return 'outside';
    return active.type === 'radio' ? 'radio ' + active.value : active.id || active.textContent.trim();`);
  const walk = async (shift) => {
    const seen = [];
    for (let i = 0; i < 6; i++) {
      const press = driver.actions();
      if (shift) press.keyDown(Key.SHIFT);
      press.sendKeys(Key.TAB);
      if (shift) press.keyUp(Key.SHIFT);
      await press.perform();
      seen.push(await focused());
    }
    return seen;
  };

  await driver.actions().sendKeys(Key.ARROW_DOWN).perform();
  assert.equal(await focused(), 'radio exam');
  assert.deepEqual(await walk(false), [
    'optShuffleQuestions', 'optShuffleOptions', 'Cancelar', 'INICIAR', 'radio exam', 'optShuffleQuestions',
  ]);
  // The key of Shift+Tab reaches the page as WebKitGTK names it, "Unidentified" with the code Tab.
  assert.deepEqual(await walk(true), [
    'radio exam', 'INICIAR', 'Cancelar', 'optShuffleOptions', 'optShuffleQuestions', 'radio exam',
  ]);
});
