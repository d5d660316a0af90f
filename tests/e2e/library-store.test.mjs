// The library's statistics in the real program across restarts: a mapped folder that is away for
// one start, and a quiz saved from the creator while a large folder is being read.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rename, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { createProfile, startProgram, startReturningUser, waitFor } from './support/program.mjs';
import { answerDialog } from './support/file-dialogs.mjs';

const quizFile = (title, statement) => JSON.stringify({
  nomeSimulado: title,
  questoes: [{
    id: 1, enunciado: statement, tipo: 'unica',
    alternativas: [{ id: 'a', texto: 'Sim' }, { id: 'b', texto: 'Não' }], respostasCorretas: ['a'],
  }],
});

// The library once the start-up load has ended.
const loadedLibrary = (driver, { timeoutMs = 30000 } = {}) => waitFor(
  () => driver.executeScript(`return StorageManager._inMemoryLibrary === null ? null
    : StorageManager.getLibrary().map((e) => ({ title: e.data.nomeSimulado, filePath: e.filePath || null, meta: e.meta }))`),
  { timeoutMs, what: 'the library loaded' },
);

async function restart(t, profile) {
  const program = await startProgram(t, { profile });
  return { program, library: await loadedLibrary(program.driver) };
}

const visible = (driver, selector) => waitFor(async () => {
  const shown = await driver.executeScript(`
    const element = document.querySelector(arguments[0]);
    return Boolean(element) && element.getClientRects().length > 0 && !element.closest('.hidden');`, selector);
  return shown && driver.findElement(By.css(selector));
}, { what: selector });

async function typeInto(driver, selector, text) {
  const field = await visible(driver, selector);
  await field.click();
  await field.sendKeys(text);
}

test('a mapped folder renamed away for one start and back keeps its quiz\'s history', async (t) => {
  const parent = await mkdtemp(path.join(tmpdir(), 'studara-pendrive-'));
  t.after(() => rm(parent, { recursive: true, force: true }));
  const folder = path.join(parent, 'provas');
  const away = path.join(parent, 'provas-fora');
  await mkdir(folder);
  await writeFile(path.join(folder, 'penal.json'), quizFile('Direito Penal', 'Qual é a pena?'));
  const profile = await createProfile();
  t.after(() => profile.remove());

  const first = await startReturningUser(t, { profile, folders: [folder] });
  const [penal] = await waitFor(async () => {
    const library = await loadedLibrary(first.driver);
    return library.length > 0 && library;
  }, { timeoutMs: 30000, what: 'the folder\'s quiz' });
  assert.equal(penal.title, 'Direito Penal');
  // One attempt recorded, as the end of an attempt records it.
  assert.equal(await first.driver.executeScript(
    'return StorageManager.updateQuizStats(StorageManager.getLibrary()[0].id, { percent: 100, correct: 1, total: 1 })',
  ), true);
  await first.closeAsUser();

  await rename(folder, away);
  const second = await restart(t, profile);
  assert.deepEqual(second.library, []);
  await second.program.closeAsUser();

  await rename(away, folder);
  const third = await restart(t, profile);
  assert.deepEqual(third.library.map((entry) => [entry.title, entry.meta.timesPlayed, entry.meta.history.length]), [['Direito Penal', 1, 1]]);
  await third.program.closeAsUser();
});

test('a quiz saved in the creator while a folder of 2,000 files is read is in the library with the rest after a restart', async (t) => {
  const folder = await mkdtemp(path.join(tmpdir(), 'studara-grande-'));
  const elsewhere = await mkdtemp(path.join(tmpdir(), 'studara-fora-'));
  t.after(() => rm(folder, { recursive: true, force: true }));
  t.after(() => rm(elsewhere, { recursive: true, force: true }));
  for (let start = 0; start < 2000; start += 200) {
    await Promise.all(Array.from({ length: 200 }, (_, i) => writeFile(
      path.join(folder, `prova_${start + i}.json`), quizFile(`Prova ${start + i}`, `Questão da prova ${start + i}?`),
    )));
  }
  const profile = await createProfile();
  t.after(() => profile.remove());

  // A returning user whose library holds a quiz made in the program besides the folder's.
  const program = await startProgram(t, { profile });
  const { driver } = program;
  await driver.executeScript(`
    localStorage.setItem('studara_first_visit', 'false');
    localStorage.setItem('studara_folders', JSON.stringify([arguments[0]]));
    localStorage.setItem('studara_library', JSON.stringify([{ id: 'quiz_1_a', data: arguments[1], meta: arguments[2] }]));`,
  folder, JSON.parse(quizFile('Feito antes', 'Antes?')),
  { addedAt: 1, questionsCount: 1, timesPlayed: 2, lastPlayed: 2, averageScore: 50, history: [], wrongQuestions: [] });
  await driver.navigate().refresh();
  await waitFor(async () => (await loadedLibrary(driver)).length === 2001, { timeoutMs: 60000, what: 'the library and 2,000 quizzes' });
  await (await visible(driver, '.nav-item[data-action="show-creator"]')).click();
  await typeInto(driver, '#builderTitle', 'Salvo durante a leitura');
  await (await visible(driver, '#btnConfirmMeta')).click();
  await visible(driver, '#questionEditModal');
  await typeInto(driver, '#editEnunciado', 'Salvo enquanto a pasta era lida?');
  const rows = await driver.findElements(By.css('#editAlternativesContainer .edit-alternative-row'));
  await rows[0].findElement(By.css('.alt-text')).sendKeys('Sim');
  await rows[1].findElement(By.css('.alt-text')).sendKeys('Não');
  await rows[0].findElement(By.css('.alt-check')).click();
  await (await visible(driver, '#editSaveBtn')).click();

  // The folder is read again, and "Salvar" is pressed while that read is under way.
  const loadInFlight = await driver.executeScript(`
    window.__readDone = false;
    StorageManager.loadLibrary().then(() => { window.__readDone = true; });
    document.getElementById('btnExport').click();
    return !window.__readDone;`);
  assert.equal(loadInFlight, true);
  await answerDialog('Salvar arquivo', path.join(elsewhere, 'salvo.json'), { nameField: true });
  await waitFor(() => driver.executeScript('return window.__readDone'), { timeoutMs: 60000, what: 'the folder read' });
  // The folder of the file is not mapped: the program offers it, and the user declines.
  await (await visible(driver, '#modalBtnCancel')).click();
  await program.closeAsUser();

  const third = await restart(t, profile);
  const titles = third.library.map((entry) => entry.title);
  assert.equal(titles.length, 2002);
  assert.deepEqual(third.library.find((entry) => entry.title === 'Feito antes').meta.timesPlayed, 2);
  assert.ok(titles.includes('Salvo durante a leitura'));
  assert.equal(titles.filter((title) => title.startsWith('Prova ')).length, 2000);
  await third.program.closeAsUser();
});
