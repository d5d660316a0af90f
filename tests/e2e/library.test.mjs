// The library screen in the real program: quiz files of a mapped folder become cards,
// and deleting a folder-backed card deletes its file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { mkdtemp, mkdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { startProgram, waitFor } from './support/program.mjs';

function quizFile(title, statement) {
  return JSON.stringify({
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

test('a mapped folder\'s quiz files appear as cards, and deleting one deletes its file', async (t) => {
  const folder = await mkdtemp(path.join(tmpdir(), 'studara-biblioteca-'));
  t.after(() => rm(folder, { recursive: true, force: true }));
  await writeFile(path.join(folder, 'penal.json'), quizFile('Direito Penal', 'Qual é a pena?'));
  await writeFile(path.join(folder, 'civil.json'), quizFile('Direito Civil', 'O que é posse?'));
  await writeFile(path.join(folder, 'notas.txt'), quizFile('Não é simulado', 'Ignorado?'));
  await mkdir(path.join(folder, 'sub'));
  await writeFile(path.join(folder, 'sub', 'dentro.json'), quizFile('Em subpasta', 'Ignorado?'));

  const program = await startProgram(t);
  const { driver } = program;
  await driver.executeScript(
    "localStorage.setItem('studara_first_visit', 'false');"
    + "localStorage.setItem('studara_folders', JSON.stringify([arguments[0]]));",
    folder,
  );
  await driver.navigate().refresh();
  const titles = await waitFor(async () => {
    const drawn = await cardTitles(driver);
    return drawn.length > 0 && drawn;
  }, { timeoutMs: 20000, what: 'cards of the mapped folder' });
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
  assert.deepEqual(await cardTitles(driver), ['Direito Civil']);
  assert.ok(existsSync(path.join(folder, 'civil.json')));
  const stored = await driver.executeScript("return JSON.parse(localStorage.getItem('studara_library')).map((e) => e.filePath)");
  assert.equal(stored.length, 1);
  assert.ok(stored[0].endsWith('civil.json'));
});
