// The rows of bench/run measured in the real program, each against its baseline in
// the same run: paired runs, medians. Run under a virtual display (bench/run does).
//   node bench/program-rows.mjs <folder of quiz files> <bare reading ms> <bare window binary> [runs]
import { execFileSync, spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { readdir, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { createProfile, environmentFor, processTree, sleep, startProgram, binary, visibleWindows, waitFor } from '../tests/e2e/support/program.mjs';
import { answerDialog } from '../tests/e2e/support/file-dialogs.mjs';

const [folder, bareReadingMs, bareWindow, runsText] = process.argv.slice(2);
const runs = Number(runsText || 5);
const CLOCK_TICKS = 100;  // USER_HZ on Linux
const IDLE_SIZE = [1280, 800];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const row = (what, value, baseline, unit = 'ms') => console.log(
  `${what.padEnd(58)} ${value.toFixed(1).padStart(8)} ${unit} / ${baseline.toFixed(1).padStart(8)} ${unit} = ${(value / baseline).toFixed(2)}×`,
);

function processStart(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  const uptime = Number(readFileSync('/proc/uptime', 'utf8').split(' ')[0]);
  return Date.now() - (uptime - Number(fields[19]) / CLOCK_TICKS) * 1000;
}

// Proportional set size of a process and its helpers, in MiB, and the anonymous part of it.
function treeMemory(pid) {
  let pss = 0;
  let anon = 0;
  for (const member of processTree(pid)) {
    try {
      const lines = readFileSync(`/proc/${member}/smaps_rollup`, 'utf8').split('\n');
      const field = (name) => Number(lines.find((l) => l.startsWith(`${name}:`)).split(/\s+/)[1]);
      pss += field('Pss');
      anon += field('Pss_Anon');
    } catch {
      // gone
    }
  }
  return { pss: pss / 1024, anon: anon / 1024 };
}

// The program started on a returning user's profile that holds `library`, its first card drawn.
async function programWithLibrary(library) {
  const program = await startProgram(null);
  const { driver } = program;
  await driver.executeScript(
    "localStorage.setItem('studara_first_visit', 'false'); localStorage.setItem('studara_library', arguments[0]);",
    JSON.stringify(library),
  );
  await driver.navigate().refresh();
  await waitFor(() => driver.executeScript("return document.querySelector('#libraryList .library-card') !== null"),
    { timeoutMs: 60000, intervalMs: 50, what: 'the library drawn' });
  return program;
}

// Processor seconds used so far by a process and its helpers.
function treeCpuSeconds(pid) {
  let ticks = 0;
  for (const member of processTree(pid)) {
    try {
      const fields = readFileSync(`/proc/${member}/stat`, 'utf8').split(') ')[1].split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      // gone
    }
  }
  return ticks / CLOCK_TICKS;
}

// The window of a process, brought to the size the idle row is judged at.
async function resizeWindow(pid) {
  const window = await waitFor(async () => (await visibleWindows(pid)).at(-1), { timeoutMs: 10000, what: 'the window' });
  execFileSync('xdotool', ['windowsize', window, String(IDLE_SIZE[0]), String(IDLE_SIZE[1])]);
}

// Memory 5 s after start, then the cores used over the following 5 s, at 1280 × 800.
async function restingCost(child) {
  const started = Date.now();
  await resizeWindow(child.pid);
  await sleep(5000 - (Date.now() - started));
  const { pss } = treeMemory(child.pid);
  const before = treeCpuSeconds(child.pid);
  await sleep(5000);
  const cores = (treeCpuSeconds(child.pid) - before) / 5;
  child.kill('SIGKILL');
  for (const member of processTree(child.pid)) {
    try { process.kill(member, 'SIGKILL'); } catch { /* gone */ }
  }
  return { pss, cores };
}

async function bareFirstFrame() {
  const child = spawn(bareWindow, [], { stdio: ['ignore', 'pipe', 'ignore'] });
  let out = '';
  child.stdout.on('data', (chunk) => { out += chunk; });
  await new Promise((resolve) => child.on('exit', resolve));
  return Number(out.trim().split(' ')[3]);
}

// Start to the first frame after the page's load event, as the bare window measures it.
async function programFirstFrame() {
  const program = await startProgram(null);
  try {
    const started = processStart(program.pid);
    // The session sees the page once its load has ended, so this is the first frame after it at the earliest.
    const frame = await program.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      requestAnimationFrame(() => setTimeout(() => done(performance.timeOrigin + performance.now()), 0));
    `);
    return frame - started;
  } finally {
    await program.stop();
  }
}

// Start to the library drawn: the first card of the mapped folder, or the empty library.
async function startToLibrary(profile, selector) {
  const program = await startProgram(null, { profile });
  try {
    const started = processStart(program.pid);
    const drawn = await waitFor(() => program.driver.executeScript(
      `return document.querySelector(${JSON.stringify(selector)}) ? Date.now() : 0;`,
    ), { timeoutMs: 60000, intervalMs: 20, what: selector });
    return drawn - started;
  } finally {
    await program.stop();
  }
}

async function profileWith(folders) {
  const profile = await createProfile();
  const program = await startProgram(null, { profile });
  await program.driver.executeScript(
    "localStorage.setItem('studara_first_visit', 'false');"
    + "localStorage.setItem('studara_folders', JSON.stringify(arguments[0]));",
    folders,
  );
  await program.closeAsUser();
  return profile;
}

const files = (await readdir(folder)).length;

// One call of the folder command from the page, into page objects.
{
  const program = await startProgram(null);
  const times = [];
  try {
    await program.driver.manage().setTimeouts({ script: 300000 });
    for (let i = 0; i < runs; i += 1) {
      times.push(await program.driver.executeAsyncScript(`
        const done = arguments[arguments.length - 1];
        const start = performance.now();
        __HOST__.core.invoke('read_quiz_directory', { path: arguments[0] })
          .then((entries) => done(entries.length === ${files} ? performance.now() - start : -1), () => done(-1));
      `, folder));
    }
  } finally {
    await program.stop();
  }
  if (times.some((t) => t < 0)) throw new Error('read_quiz_directory did not answer every file');
  row(`invoke('read_quiz_directory'), ${files} files, vs bare reading`, median(times), Number(bareReadingMs));
}

// Start-up with that folder mapped against an empty profile.
{
  const mapped = await profileWith([folder]);
  const empty = await profileWith([]);
  const withFolder = [];
  const without = [];
  try {
    for (let i = 0; i < runs; i += 1) {
      without.push(await startToLibrary(empty, '#libraryList .empty-state'));
      withFolder.push(await startToLibrary(mapped, '#libraryList .library-card'));
    }
  } finally {
    await mapped.remove();
    await empty.remove();
  }
  row(`start to library drawn, ${files} files vs empty profile`, median(withFolder), median(without));
}

// Start to the first frame after the load event, against the bare window's.
{
  const program = [];
  const bare = [];
  for (let i = 0; i < runs; i += 1) {
    bare.push(await bareFirstFrame());
    program.push(await programFirstFrame());
  }
  row('start to first frame after load vs bare window', median(program), median(bare));
}

// Memory and idle processor use, paired runs.
{
  const programCost = [];
  const bareCost = [];
  for (let i = 0; i < Math.min(runs, 3); i += 1) {
    bareCost.push(await restingCost(spawn(bareWindow, ['--stay'], { stdio: 'ignore' })));
    const profile = await createProfile();
    const child = spawn(binary, [], { env: environmentFor(profile, { STUDARA_AUTOMATION: undefined }), stdio: 'ignore' });
    programCost.push(await restingCost(child));
    await profile.remove();
  }
  row('memory (PSS of every process) 5 s after start vs bare window', median(programCost.map((c) => c.pss)),
    median(bareCost.map((c) => c.pss)), 'MiB');
  console.log(`${'idle cores at 1280 × 800, 5–10 s after start'.padEnd(58)} ${median(programCost.map((c) => c.cores)).toFixed(2).padStart(8)}`
    + ` / bare window ${median(bareCost.map((c) => c.cores)).toFixed(2)}`);
}

// ---- a large text file ----

// A 40 MB text written with fs.writeTextFile and read back with fs.readTextFile, into a file
// picked in the save dialog; also the longest gap of a 5 ms heartbeat in the page meanwhile.
async function largeTextRows() {
  const target = path.join(os.tmpdir(), `studara-bench-${process.pid}.json`);
  const program = await startProgram(null);
  try {
    const { driver } = program;
    await driver.manage().setTimeouts({ script: 300000 });
    await driver.executeScript(`
      window.__picked = __HOST__.dialog.save({ defaultPath: 'copia.json', filters: [{ name: 'Studara Backup', extensions: ['json'] }] });
    `);
    await answerDialog('Salvar arquivo', target, { nameField: true });
    const picked = await driver.executeAsyncScript('window.__picked.then(arguments[arguments.length - 1]);');
    if (picked !== target) throw new Error(`the save dialog answered ${picked}`);
    const figures = { write: [], read: [], writeStall: [], readStall: [] };
    for (let i = 0; i < Math.min(runs, 3); i += 1) {
      const measured = await driver.executeAsyncScript(`
        const done = arguments[arguments.length - 1];
        const target = arguments[0];
        const line = JSON.stringify({ enunciado: 'Questão "' + 'ação '.repeat(20) + '"', alternativas: ['a', 'b\\\\c'] }) + '\\n';
        const text = line.repeat(Math.ceil(40e6 / line.length));
        const timed = async (work) => {
          let last = performance.now();
          let stall = 0;
          const beat = setInterval(() => { const now = performance.now(); stall = Math.max(stall, now - last); last = now; }, 5);
          const start = performance.now();
          const value = await work();
          const ms = performance.now() - start;
          clearInterval(beat);
          return { ms, stall: Math.max(stall, performance.now() - last), value };
        };
        (async () => {
          const write = await timed(() => __HOST__.fs.writeTextFile(target, text));
          const read = await timed(() => __HOST__.fs.readTextFile(target));
          if (read.value !== text) throw new Error('the text read back differs');
          return { write: write.ms, writeStall: write.stall, read: read.ms, readStall: read.stall };
        })().then(done, (error) => done(String(error)));
      `, target);
      if (typeof measured !== 'object') throw new Error(`a large text: ${measured}`);
      for (const key of Object.keys(figures)) figures[key].push(measured[key]);
    }
    row('fs.writeTextFile, a 40 MB text (aim 1 s)', median(figures.write), 1000);
    row('  longest page stall meanwhile (aim 100 ms)', median(figures.writeStall), 100);
    row('fs.readTextFile, a 40 MB text (aim 1 s)', median(figures.read), 1000);
    row('  longest page stall meanwhile (aim 100 ms)', median(figures.readStall), 100);
  } finally {
    await program.stop();
    await rm(target, { force: true });
  }
}

await largeTextRows();

// ---- frames and typing with the star field running ----

// Frames of a screen: the median gap between animation frames over 1.5 s.
async function medianFrame(driver) {
  const gaps = await driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const times = [];
    const end = performance.now() + 1500;
    const loop = (now) => { times.push(now); if (now < end) requestAnimationFrame(loop); else done(times.slice(1).map((t, i) => t - times[i])); };
    requestAnimationFrame(loop);
  `);
  return median(gaps);
}

const seedLibrary = `
  localStorage.setItem('studara_first_visit', 'false');
  for (let k = 1; k <= 12; k += 1) {
    StorageManager.addToLibrary({ nomeSimulado: 'Simulado ' + k + ' de Direito Constitucional', descricao: 'Questões de concursos anteriores',
      tags: ['direito', 'oab'], questoes: Array.from({ length: 10 }, (_, i) => ({ id: i + 1, enunciado: 'Questão ' + (i + 1) + ': ' + 'texto do enunciado '.repeat(15),
        tipo: 'unica', alternativas: ['a', 'b', 'c', 'd', 'e'].map((id) => ({ id, texto: 'Alternativa ' + id.toUpperCase() })), respostasCorretas: ['b'] })) });
  }`;

// Each screen as a student reaches it, in this order (a dialog is closed by the next step).
const FRAME_SCREENS = [
  ['library, 12 cards', `document.querySelector('[data-action="show-library"]').click()`],
  ['question, study mode', `ScreenManager.loadQuiz(StorageManager.getLibrary()[0].data, StorageManager.getLibrary()[0].id, { mode: 'study' })`],
  ['creator, title and description', `document.querySelector('[data-action="show-creator"]').click()`],
  ['creator, 3 question cards', `document.getElementById('builderTitle').value = 'Novo'; CreatorManager.confirmMeta(); CreatorManager.addQuestion(); CreatorManager.addQuestion()`],
  ['question edit dialog', `CreatorManager._openEditQuestion(0)`],
  ['settings', `ModalManager.close('questionEditModal'); document.querySelector('[data-action="show-settings"]').click()`],
  ['help', `document.querySelector('[data-action="show-help"]').click()`],
  ['quiz options dialog', `document.querySelector('[data-action="show-library"]').click();
    setTimeout(() => ScreenManager.loadQuizOptions(StorageManager.getLibrary()[0].data, null, null), 300)`],
  ['confirm dialog', `ModalManager.close('quizOptionsModal'); ModalManager.confirm('Deseja mesmo excluir este simulado?', () => {})`],
];
const FRAME_SIZES = [[800, 600, 20], [1280, 800, 25]];

// The program at a window size, its library of 12 quizzes drawn.
async function programAtSize(program, width, height) {
  execFileSync('xdotool', ['windowsize', '--sync', await program.windowId(), String(width), String(height)]);
  await program.driver.navigate().refresh();
  await waitFor(() => program.driver.executeScript("return document.querySelectorAll('#libraryList .library-card').length === 12"),
    { timeoutMs: 60000, intervalMs: 50, what: 'the library drawn' });
  await sleep(1000);
}

// The median frame of each screen at 800 × 600 and 1280 × 800. Aims: 20 ms and 25 ms.
async function screenFrameRows() {
  const program = await startProgram(null);
  try {
    await program.driver.executeScript(seedLibrary);
    const software = await program.driver.executeScript("return document.documentElement.dataset.painting === 'software'");
    console.log(`frames and keys below with the star field running, ${software ? 'painted in software' : 'composited on the GPU'}:`);
    for (const [width, height, aim] of FRAME_SIZES) {
      await programAtSize(program, width, height);
      for (const [name, action] of FRAME_SCREENS) {
        await program.driver.executeScript(action);
        await sleep(1000);  // the screen's and the dialog's entrance over
        row(`  frame ${width} × ${height}: ${name} (aim ${aim})`, await medianFrame(program.driver), aim);
      }
    }
  } finally {
    await program.stop();
  }
}

// Real key presses (xdotool), ten a second, into a focused field: from the key sent to the page's
// keydown handler, for every key. Aim: 50 ms at every key.
async function keyToPage(program, fieldId, keys = 'abcdefghijklmnopqrst') {
  const { driver } = program;
  await driver.executeScript(`
    window.__keys = [];
    document.getElementById(arguments[0]).focus();`, fieldId);
  execFileSync('xdotool', ['windowactivate', '--sync', await program.windowId()]);
  const sent = [];
  for (const key of keys) {
    execFileSync('xdotool', ['key', key]);
    sent.push(Date.now());
    await sleep(100);
  }
  const seen = await waitFor(async () => {
    const times = await driver.executeScript('return window.__keys');
    return times.length >= keys.length ? times : null;
  }, { timeoutMs: 30000, intervalMs: 100, what: `every key in ${fieldId}` });
  return seen.map((time, i) => time - sent[i]);
}

async function keyLagRows() {
  const program = await startProgram(null);
  try {
    await program.driver.executeScript(seedLibrary);
    await programAtSize(program, 1280, 800);
    await program.driver.executeScript(`
      document.addEventListener('keydown', () => window.__keys.push(Date.now()), true);
      document.querySelector('[data-action="show-creator"]').click();`);
    await sleep(1000);
    const title = await keyToPage(program, 'builderTitle');
    row("  key to page, creator's title, 1280 × 800: max (aim 50)", Math.max(...title), 50);
    await program.driver.executeScript('CreatorManager.confirmMeta()');
    await waitFor(() => program.driver.executeScript("return !document.getElementById('questionEditModal').classList.contains('hidden')"),
      { timeoutMs: 10000, what: 'the question dialog' });
    await sleep(1000);
    const statement = await keyToPage(program, 'editEnunciado');
    row("  key to page, question dialog's statement: max (aim 50)", Math.max(...statement), 50);
  } finally {
    await program.stop();
  }
}

await screenFrameRows();
await keyLagRows();

// ---- confirming an answer ----

// Click on "Confirmar" to the next frame drawn, on a 1,000-question study quiz kept in the
// library (so each confirmation also rewrites the study session), median of 20 confirmations;
// also the part spent in the click's script, and a frame with nothing to draw anew.
async function confirmAnswerRow() {
  const program = await startProgram(null);
  try {
    // As a returning user takes a quiz: the first-run tour's dialog would lie over the question.
    await program.driver.executeScript("localStorage.setItem('studara_first_visit', 'false');");
    await program.driver.navigate().refresh();
    await waitFor(() => program.driver.executeScript("return document.querySelector('#libraryList .empty-state') !== null"),
      { timeoutMs: 60000, intervalMs: 50, what: 'the empty library drawn' });
    await program.driver.manage().setTimeouts({ script: 300000 });
    const figures = await program.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      const quiz = {
        nomeSimulado: 'Mil questões',
        questoes: Array.from({ length: 1000 }, (_, i) => ({
          id: i + 1,
          enunciado: 'Enunciado ' + (i + 1) + ' ' + 'texto '.repeat(30),
          tipo: 'unica',
          alternativas: ['a', 'b', 'c', 'd'].map((id) => ({ id, texto: 'Opção ' + id + ' da questão ' + (i + 1) })),
          respostasCorretas: [i % 2 ? 'a' : 'b'],
        })),
      };
      (async () => {
        const { id } = StorageManager.addToLibrary(quiz);
        ScreenManager.resumeSession({ quizData: quiz, libraryId: id, mode: 'study' });
        const figures = { frame: [], script: [], idle: [] };
        for (let i = 0; i < 20; i += 1) {
          document.querySelector('#questionContainer input').click();
          await frame();
          let start = performance.now();
          await frame();
          figures.idle.push(performance.now() - start);
          start = performance.now();
          document.getElementById('confirmBtn').click();
          figures.script.push(performance.now() - start);
          await frame();
          figures.frame.push(performance.now() - start);
          document.getElementById('nextBtn').click();
          await frame();
        }
        return figures;
      })().then(done, (error) => done(String(error)));
    `);
    if (typeof figures !== 'object') throw new Error(`confirming an answer: ${figures}`);
    return { frame: median(figures.frame), script: median(figures.script), idle: median(figures.idle) };
  } finally {
    await program.stop();
  }
}

// ---- library search keystroke ----
// A keystroke in the library's search field with 2,000 entries stored, from its input event to the
// next frame drawn; keys typed one at a time, each measured on its own. Aim: median ≤ 50 ms, max ≤ 100 ms.
async function librarySearchKeystrokes() {
  const { entry } = await import('../tests/support/library-fixtures.mjs');
  const subjects = ['Direito Penal', 'Direito Civil', 'Anatomia', 'Farmacologia', 'Matemática', 'História'];
  const library = Array.from({ length: 2000 }, (_, i) => entry(`quiz_${i}_bench`, `${subjects[i % subjects.length]} ${i}`, {
    daysAfterBase: -i,
    quizOptions: { descricao: `Simulado número ${i}`, tags: ['bench', `lote${i % 10}`], questions: 1 },
    metaOverrides: { timesPlayed: 3, lastPlayed: Date.UTC(2024, 5, 1), averageScore: i % 101,
      history: [{ playedAt: 1, score: 80, correct: 4, total: 5 }, { playedAt: 0, score: 40, correct: 2, total: 5 }] },
  }));
  const program = await programWithLibrary(library);
  try {
    const { driver } = program;
    await driver.executeScript(`
      window.__keystrokes = [];
      document.getElementById('librarySearch').addEventListener('input', () => {
        const start = performance.now();
        requestAnimationFrame(() => setTimeout(() => window.__keystrokes.push(performance.now() - start), 0));
      }, true);
    `);
    const { Key } = await import('selenium-webdriver');
    const field = await driver.findElement({ id: 'librarySearch' });
    const keys = [...'direito penal', ...Array(7).fill(Key.BACK_SPACE)];
    for (const [n, key] of keys.entries()) {
      await field.sendKeys(key);
      await waitFor(() => driver.executeScript('return window.__keystrokes.length;').then((count) => count > n),
        { timeoutMs: 30000, intervalMs: 20, what: 'the keystroke drawn' });
    }
    const times = await driver.executeScript('return window.__keystrokes;');
    row('library search keystroke, 2,000 entries: median vs aim 50', median(times), 50);
    row('library search keystroke, 2,000 entries: max vs aim 100', Math.max(...times), 100);
  } finally {
    await program.stop();
  }
}

{
  const confirmation = await confirmAnswerRow();
  row('confirm an answer, 1,000-question study quiz (aim 33 ms)', confirmation.frame, 33);
  console.log(`${'  (of which the click\'s script; a frame with no change)'.padEnd(58)} ${confirmation.script.toFixed(1).padStart(8)} ms;`
    + ` ${confirmation.idle.toFixed(1)} ms`);
}

await librarySearchKeystrokes();

// ---- screen changes ----

// PSS of the program and its helpers after 40 screen changes and again after 340 more, the four
// screens of the sidebar in turn (library, creator, settings, help), each change drawn before the
// next; a returning user's library of twelve quizzes. Aim: ≤ 15 MiB growth; goal ≤ 2 MiB. The
// anonymous part's growth is shown too, since the share of library pages in PSS shifts whenever
// other programs map or unmap the same libraries.
async function screenChangeMemoryRow() {
  const { entry } = await import('../tests/support/library-fixtures.mjs');
  const library = Array.from({ length: 12 }, (_, i) => entry(`quiz_${i}_bench`, `Simulado ${i + 1}`, {
    daysAfterBase: -i,
    quizOptions: { descricao: `Descrição do simulado ${i + 1}`, tags: ['bench'], questions: 5 },
  }));
  const screens = ['show-library', 'show-creator', 'show-settings', 'show-help'];
  const program = await programWithLibrary(library);
  try {
    const { driver } = program;
    let changes = 0;
    const changeScreens = async (count) => {
      for (let i = 0; i < count; i += 1, changes += 1) {
        await driver.executeAsyncScript(`
          const done = arguments[arguments.length - 1];
          document.querySelector('.sidebar-nav [data-action="' + arguments[0] + '"]').click();
          requestAnimationFrame(() => setTimeout(done, 0));
        `, screens[changes % screens.length]);
        await sleep(100);
      }
      await sleep(2000);
      return treeMemory(program.pid);
    };
    const early = await changeScreens(40);
    const late = await changeScreens(340);
    console.log(`${'PSS after 40 screen changes, then 340 more (4 screens)'.padEnd(58)} ${early.pss.toFixed(1).padStart(8)} MiB → ${late.pss.toFixed(1)} MiB`);
    row('  growth over the 340 (aim 15 MiB, goal 2 MiB)', late.pss - early.pss, 15, 'MiB');
    row('  growth of its anonymous part', late.anon - early.anon, 15, 'MiB');
  } finally {
    await program.stop();
  }
}

await screenChangeMemoryRow();
