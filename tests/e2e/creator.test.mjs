// The creator in the real program: a quiz written with the keyboard and the mouse, reordered by
// dragging with the pointer, saved through the native save dialog into a folder, and found again
// in the library after a restart; a draft left to the autosave that survives a restart; and a
// keystroke, or the open question dialog, that the window's close stores before the program ends, or a
// signal to the program's whole process group.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { By } from 'selenium-webdriver';
import { startProgram, startReturningUser, createProfile, waitFor, sleep } from './support/program.mjs';
import { answerDialog } from './support/file-dialogs.mjs';

const run = promisify(execFile);

async function restart(t, profile) {
  const program = await startProgram(t, { profile });
  await waitFor(() => program.driver.executeScript("return Object.hasOwn(EventDelegator.handlers, 'show-creator')"),
    { what: 'the page started' });
  return program;
}

async function firstStart(t) {
  const profile = await createProfile();
  t.after(() => profile.remove());
  const program = await startReturningUser(t, { profile });
  await waitFor(() => program.driver.executeScript("return Object.hasOwn(EventDelegator.handlers, 'show-creator')"),
    { what: 'the page started' });
  return { profile, program };
}

// Laid out and not hidden. Opacity is not asked: under Xvfb the web view starts no CSS animation,
// so a screen's fade-in stays at its first frame (opacity 0) while it answers the pointer as usual.
const visible = (driver, selector) => waitFor(async () => {
  const shown = await driver.executeScript(`
    const element = document.querySelector(arguments[0]);
    return Boolean(element) && element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden'
      && !element.closest('.hidden');`, selector);
  return shown && driver.findElement(By.css(selector));
}, { what: selector });
const hidden = (driver, selector) => waitFor(() => driver.executeScript('return document.querySelector(arguments[0]).closest(".hidden") !== null', selector),
  { what: `${selector} hidden` });

async function typeInto(driver, selector, text) {
  const field = await visible(driver, selector);
  await field.click();
  await field.sendKeys(text);
}

// The open question dialog, filled with the keyboard and the mouse, then saved.
async function writeQuestion(driver, statement, alternatives, correct) {
  await typeInto(driver, '#editEnunciado', statement);
  const rows = await driver.findElements(By.css('#editAlternativesContainer .edit-alternative-row'));
  for (const [i, text] of alternatives.entries()) {
    await rows[i].findElement(By.css('.alt-text')).sendKeys(text);
    if (i === correct) await rows[i].findElement(By.css('.alt-check')).click();
  }
  await (await visible(driver, '#editSaveBtn')).click();
  await hidden(driver, '#questionEditModal');
}

// Drags with the X pointer, as a hand on the mouse would: press, move in steps, release.
async function dragWithPointer(program, fromSelector, toSelector) {
  const { driver } = program;
  await run('xdotool', ['windowactivate', '--sync', await program.windowId()]);
  const point = (selector, dx) => driver.executeScript(`
    const box = document.querySelector(arguments[0]).getBoundingClientRect();
    return [Math.round(box.left + arguments[1]), Math.round(box.top + box.height / 2)];`, selector, dx);
  // Where the page sits on the screen: a move of the pointer reports its page coordinates.
  await driver.executeScript("window.__pointer = null; document.addEventListener('mousemove', (e) => { window.__pointer = [e.screenX - e.clientX, e.screenY - e.clientY]; });");
  await run('xdotool', ['mousemove', '300', '300']);
  await sleep(100);
  await run('xdotool', ['mousemove', '301', '301']);
  const [offsetX, offsetY] = await waitFor(() => driver.executeScript('return window.__pointer'), { what: 'the pointer over the page' });
  const move = (x, y) => run('xdotool', ['mousemove', String(x + offsetX), String(y + offsetY)]);

  const [fromX, fromY] = await point(fromSelector, 10);
  const [toX, toY] = await point(toSelector, 40);
  await move(fromX, fromY);
  await sleep(200);
  await run('xdotool', ['mousedown', '1']);
  for (let step = 1; step <= 10; step++) {
    await sleep(100);
    await move(fromX + ((toX - fromX) * step) / 10, fromY + ((toY - fromY) * step) / 10);
  }
  // A few small moves over the target, so that the drag's last position is the target's.
  for (const dx of [1, -1, 1, 0]) {
    await sleep(200);
    await move(toX + dx, toY);
  }
  await sleep(500);
  await run('xdotool', ['mouseup', '1']);
}

const snippets = (driver) => driver.executeScript(
  "return [...document.querySelectorAll('#builderQuestionsList .builder-card')].map((c) => c.querySelector('.q-number').textContent + ' ' + c.querySelector('.q-snippet').textContent)",
);

test('a quiz written and reordered in the creator is saved to a file that the library reads after a restart', async (t) => {
  const folder = await mkdtemp(path.join(tmpdir(), 'studara-criador-'));
  t.after(() => rm(folder, { recursive: true, force: true }));
  const { profile, program } = await firstStart(t);
  let { driver } = program;
  const withSettings = await driver.executeScript("return typeof SettingsManager !== 'undefined' && typeof SettingsManager.addFolder === 'function'");
  // Without the settings feature, the folder is mapped beforehand in the list the store reads.
  if (!withSettings) await driver.executeScript("localStorage.setItem('studara_folders', JSON.stringify([arguments[0]]))", folder);

  await (await visible(driver, '.nav-item[data-action="show-creator"]')).click();
  await typeInto(driver, '#builderTitle', 'Direito Penal');
  await typeInto(driver, '#builderDesc', 'Feito no criador');
  await (await visible(driver, '#btnConfirmMeta')).click();
  await visible(driver, '#questionEditModal');
  await writeQuestion(driver, 'Qual é a pena do furto?', ['Reclusão', 'Multa'], 0);
  await (await visible(driver, '#btnAddQuestion')).click();
  await visible(driver, '#questionEditModal');
  await writeQuestion(driver, 'O que é dolo?', ['Vontade', 'Acaso'], 0);
  assert.deepEqual(await snippets(driver), ['Q.01 Qual é a pena do furto?', 'Q.02 O que é dolo?']);

  // On a busy machine the display server may lose a drag; the user would simply drag again.
  for (let attempt = 1; attempt <= 3 && (await snippets(driver))[0] !== 'Q.01 O que é dolo?'; attempt++) {
    await dragWithPointer(program, '#builderQuestionsList .builder-card:nth-child(2) .drag-handle',
      '#builderQuestionsList .builder-card:nth-child(1) .q-snippet');
    await sleep(500);
  }
  assert.deepEqual(await snippets(driver), ['Q.01 O que é dolo?', 'Q.02 Qual é a pena do furto?']);

  const target = path.join(folder, 'direito_penal.json');
  await (await visible(driver, '#btnExport')).click();
  await answerDialog('Salvar arquivo', target, { nameField: true });
  if (withSettings) await (await visible(driver, '#modalBtnConfirm')).click();
  await waitFor(async () => (await readFile(target, 'utf8').catch(() => '')).length > 0, { what: 'the written file' });
  const written = JSON.parse(await readFile(target, 'utf8'));
  assert.deepEqual(written.questoes.map((q) => [q.id, q.enunciado, q.respostasCorretas]), [[1, 'O que é dolo?', ['a']], [2, 'Qual é a pena do furto?', ['a']]]);
  assert.equal(await readFile(target, 'utf8'), await driver.executeScript('return JSON.stringify(CreatorManager.buildQuizObject(), null, 2)'));
  await waitFor(() => driver.executeScript(
    "return StorageManager.getLibrary().some((e) => e.filePath === arguments[0])", target), { what: 'the file in the library' });

  await program.closeAsUser();
  ({ driver } = await restart(t, profile));
  assert.deepEqual(await driver.executeScript("return JSON.parse(localStorage.getItem('studara_folders'))"), [folder]);
  const library = await waitFor(async () => {
    const entries = await driver.executeScript('return StorageManager.getLibrary()');
    return entries.length > 0 && entries;
  }, { timeoutMs: 20000, what: 'the library after the restart' });
  assert.deepEqual(library.map((e) => [e.filePath, e.data.nomeSimulado]), [[target, 'Direito Penal']]);
  assert.deepEqual(library[0].data.questoes.map((q) => q.enunciado), ['O que é dolo?', 'Qual é a pena do furto?']);
  const title = await visible(driver, '#libraryList .library-card .lib-title');
  assert.equal(await title.getAttribute('textContent'), 'Direito Penal');
});

test('a draft typed in the creator is stored by the autosave and restored after a restart', async (t) => {
  const { profile, program } = await firstStart(t);
  let { driver } = program;
  await (await visible(driver, '.nav-item[data-action="show-creator"]')).click();
  // The 30 s of the autosave pass on a shortened interval, set before the typing starts the timer.
  await driver.executeScript('CONFIG.TIMINGS.AUTOSAVE_INTERVAL = 300');
  await typeInto(driver, '#builderTitle', 'Rascunho guardado');
  await waitFor(() => driver.executeScript("return localStorage.getItem('studara_draft')"), { what: 'the autosaved draft' });

  await program.closeAsUser();
  ({ driver } = await restart(t, profile));
  await (await visible(driver, '.nav-item[data-action="show-creator"]')).click();
  const notice = await visible(driver, '#creatorEditNotice');
  assert.equal(await notice.getAttribute('textContent'), 'Editando: Rascunho guardado');
  assert.equal(await driver.findElement(By.id('builderTitle')).getAttribute('value'), 'Rascunho guardado');
});

// The page gets at most half a second when the window closes; the rest is the window going and the
// exit noticed by polling, which a busy two-core machine still does well inside this bound.
const CLOSE_BOUND_MS = 2500;

async function closeWithinBound(t, program) {
  await program.closeWindow();
  const closed = Date.now();
  const { code } = await program.waitForExit(15000);
  const took = Date.now() - closed;
  t.diagnostic(`the program ended ${took} ms after the close`);
  assert.equal(code, 0);
  assert.ok(took < CLOSE_BOUND_MS, `the program ended ${took} ms after the close`);
}

test('a keystroke in the creator just before the window closes is in the draft after a restart', async (t) => {
  const { profile, program } = await firstStart(t);
  let { driver } = program;
  await (await visible(driver, '.nav-item[data-action="show-creator"]')).click();
  await typeInto(driver, '#builderTitle', 'Fechado a tempo');
  // The 30 s autosave is far off: only the close can store the keystroke.
  assert.equal(await driver.executeScript("return localStorage.getItem('studara_draft')"), null);

  await closeWithinBound(t, program);
  await program.stop();

  ({ driver } = await restart(t, profile));
  await (await visible(driver, '.nav-item[data-action="show-creator"]')).click();
  const notice = await visible(driver, '#creatorEditNotice');
  assert.equal(await notice.getAttribute('textContent'), 'Editando: Fechado a tempo');
});

test('what the open question dialog holds when the window closes is in the draft after a restart', async (t) => {
  const { profile, program } = await firstStart(t);
  let { driver } = program;
  await (await visible(driver, '.nav-item[data-action="show-creator"]')).click();
  await typeInto(driver, '#builderTitle', 'Direito Administrativo');
  await (await visible(driver, '#btnConfirmMeta')).click();
  await typeInto(driver, '#editEnunciado', 'Qual atributo dispensa o Judiciário?');
  const rows = await driver.findElements(By.css('#editAlternativesContainer .edit-alternative-row'));
  await rows[0].findElement(By.css('.alt-text')).sendKeys('Autoexecutoriedade');
  await rows[1].findElement(By.css('.alt-text')).sendKeys('Tipicidade');

  // No right answer is marked yet, so "SALVAR" cannot take the question: only the close keeps it.
  await closeWithinBound(t, program);
  await program.stop();

  ({ driver } = await restart(t, profile));
  assert.deepEqual(await driver.executeScript("return JSON.parse(localStorage.getItem('studara_draft')).questoes"), [{
    id: 1, enunciado: 'Qual atributo dispensa o Judiciário?', tipo: 'unica',
    alternativas: [{ id: 'a', texto: 'Autoexecutoriedade' }, { id: 'b', texto: 'Tipicidade' }], respostasCorretas: [],
  }]);
  await (await visible(driver, '.nav-item[data-action="show-creator"]')).click();
  await visible(driver, '#creatorEditNotice');
  assert.deepEqual(await snippets(driver), ['Q.01 Qual atributo dispensa o Judiciário?']);
  assert.equal(await driver.executeScript("return document.querySelector('#builderQuestionsList .builder-card').classList.contains('completed')"), false);
});

// A terminal's Ctrl+C (SIGINT), a closed terminal (SIGHUP) and a service manager (SIGTERM) signal the
// whole process group that the program was started in; a second Ctrl+C may follow at once.
const groupSignals = [
  { name: 'SIGINT', signals: ['SIGINT'] },
  { name: 'SIGTERM', signals: ['SIGTERM'] },
  { name: 'SIGHUP', signals: ['SIGHUP'] },
  { name: 'SIGINT twice', signals: ['SIGINT', 'SIGINT'] },
];

test('a signal to the whole process group keeps the creator\'s last change, as closing the window does', async (t) => {
  const first = await firstStart(t);
  let { program } = first;
  const draftTitle = (driver) => driver.executeScript("return JSON.parse(localStorage.getItem('studara_draft'))?.nomeSimulado ?? null");
  // One road: each restart that reads a case's draft is where the next case types.
  for (const c of groupSignals) {
    await t.test(c.name, async () => {
      const { driver } = program;
      await (await visible(driver, '.nav-item[data-action="show-creator"]')).click();
      // The draft of the case before opens with its title put away.
      if (await draftTitle(driver) !== null) await (await visible(driver, '#btnEditMeta')).click();
      await typeInto(driver, '#builderTitle', `${c.name};`);
      const title = await driver.findElement(By.id('builderTitle')).getAttribute('value');
      // The 30 s autosave is far off: only the farewell can store the keystrokes.
      assert.notEqual(await draftTitle(driver), title);

      for (const [i, signal] of c.signals.entries()) {
        if (i > 0) await sleep(5);
        process.kill(-program.pid, signal);
      }
      assert.deepEqual(await program.waitForExit(15000), { code: 0, stderr: '' });
      await program.stop();

      program = await restart(t, first.profile);
      assert.equal(await draftTitle(program.driver), title);
    });
  }
});

test('a page that does not answer the close does not hold the program', async (t) => {
  const { program } = await firstStart(t);
  await program.driver.executeScript(
    "window.addEventListener('studara:window-closing', () => { const end = Date.now() + 5000; while (Date.now() < end); });",
  );
  await closeWithinBound(t, program);
});
