// The explanations assistant in the real program: the key typed in the settings card goes to
// a private Secret Service (gnome-keyring) and is there after a restart; a study answer asks a
// local stand-in of the chat-completion service, whose explanation shows with its link.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFile } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtemp, mkdir, readdir, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { By } from 'selenium-webdriver';
import { startReturningUser, waitFor } from './support/program.mjs';
import { startStuckPromptService } from './support/private-keyring.mjs';
import { startFakeChatService } from '../support/fake-chat-service.mjs';

const run = promisify(execFile);
const KEY = 'gsk_e2e_chave_0123456789';
const LINK = 'http://pt.wikipedia.org/wiki/Teste';

async function busCall(...args) {
  const { stdout } = await run('dbus-send', ['--session', '--print-reply', ...args]);
  return stdout;
}

// An unlocked gnome-keyring of its own on the session bus of the test run; ended by its id,
// which it answers.
async function startKeyring(t) {
  const scratch = await mkdtemp(path.join(tmpdir(), 'studara-keyring-'));
  const home = path.join(scratch, 'home');
  await mkdir(path.join(home, '.local/share'), { recursive: true });
  await mkdir(path.join(scratch, 'runtime'), { mode: 0o700 });
  const daemon = spawn('gnome-keyring-daemon', ['--foreground', '--unlock', '--components=secrets'], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, '.local/share'), XDG_RUNTIME_DIR: path.join(scratch, 'runtime') },
    stdio: ['pipe', 'ignore', 'ignore'],
  });
  // One newline is the (empty) password of the new login keyring.
  daemon.stdin.end('\n');
  t.after(async () => {
    daemon.kill();
    await rm(scratch, { recursive: true, force: true });
  });
  await waitFor(async () => /boolean true/.test(await busCall('--dest=org.freedesktop.DBus', '/org/freedesktop/DBus',
    'org.freedesktop.DBus.NameHasOwner', 'string:org.freedesktop.secrets')), { timeoutMs: 15000, what: 'the keyring on the bus' });
  return daemon.pid;
}

// The items of the Secret Service that hold the program's service key.
async function storedKeyItems() {
  const reply = await busCall('--dest=org.freedesktop.secrets', '/org/freedesktop/secrets',
    'org.freedesktop.Secret.Service.SearchItems', 'dict:string:string:purpose,service-key');
  return reply.match(/object path "[^"]+"/g) || [];
}

// Plays the reference site for fetch_url_content, as the proxy of its requests.
async function startSite(t) {
  const server = createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(request.url === LINK ? '<html><head><title>Página de teste</title></head></html>' : '<p>outra</p>');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  t.after(() => new Promise((resolve) => server.close(resolve)));
  return `http://127.0.0.1:${server.address().port}`;
}

// Files below a folder whose bytes hold the text.
async function filesHolding(folder, text) {
  const found = [];
  for (const name of await readdir(folder, { recursive: true }).catch(() => [])) {
    const file = path.join(folder, name);
    const bytes = await readFile(file).catch(() => null);
    if (bytes && bytes.includes(text)) found.push(name);
  }
  return found;
}

async function showSettings(driver) {
  await driver.findElement(By.css('.nav-item[data-action="show-settings"]')).click();
  return driver.findElement(By.id('groqApiKey'));
}

// Shows the toasts in a failure's message: they tell what the page said instead.
async function withToasts(driver, promise) {
  return promise.catch(async (error) => {
    const shown = await driver.executeScript("return [...document.querySelectorAll('.toast-message')].map((m) => m.textContent)");
    error.message += ` (toasts: ${JSON.stringify(shown)})`;
    throw error;
  });
}

// A one-question quiz in the library, started in study mode and answered, the page pointed at `fake`.
async function answerStudyQuestion(driver, fake) {
  const quiz = {
    nomeSimulado: 'Assistente',
    questoes: [{
      id: 1, enunciado: 'Qual é a capital do Brasil?', tipo: 'unica',
      alternativas: [{ id: 'a', texto: 'Brasília' }, { id: 'b', texto: 'Rio de Janeiro' }], respostasCorretas: ['a'],
    }],
  };
  await driver.executeScript(`
    localStorage.setItem('studara_library', JSON.stringify([{ id: 'quiz_1', data: arguments[0],
      meta: { addedAt: 1, questionsCount: 1, timesPlayed: 0, lastPlayed: null, averageScore: 0, history: [], wrongQuestions: [] } }]));`, quiz);
  await driver.navigate().refresh();
  await driver.executeScript('CONFIG.SERVICES.CHAT_COMPLETION_ORIGIN = arguments[0]; CONFIG.SERVICES.FAVICON_ORIGIN = arguments[0];', fake.origin);
  await waitFor(() => driver.executeScript("return document.querySelectorAll('.library-card').length === 1"), { what: 'the quiz card' });
  await driver.findElement(By.css('.library-card [data-action="load-quiz"]')).click();
  await waitFor(() => driver.executeScript("return !document.getElementById('quizOptionsModal').classList.contains('hidden')"),
    { timeoutMs: 20000, what: 'the options dialog' });
  await driver.findElement(By.css('[data-action="confirm-quiz-options"]')).click();
  await waitFor(() => driver.executeScript("return document.querySelectorAll('#questionContainer .alternative').length === 2"), { timeoutMs: 20000, what: 'the question' });
  await driver.findElement(By.css('#questionContainer .alternative')).click();
  await driver.findElement(By.id('confirmBtn')).click();
}

test('the key goes to the Secret Service, and a study answer is explained by the service', async (t) => {
  await startKeyring(t);
  const fake = await startFakeChatService();
  t.after(() => fake.close());
  const env = {
    http_proxy: await startSite(t),
    // The page's own requests to the loopback (and WebDriver's) never go through the proxy.
    no_proxy: '127.0.0.1,localhost',
    NO_PROXY: '127.0.0.1,localhost',
  };

  const first = await startReturningUser(null, { env });
  try {
    const field = await showSettings(first.driver);
    await field.sendKeys(KEY);
    await waitFor(async () => (await storedKeyItems()).length === 1, { what: 'the key in the Secret Service' });
    assert.deepEqual(await filesHolding(first.profile.root, KEY), [], 'no file of the profile holds the key');
  } finally {
    await first.stop();
  }

  // A fresh profile: the key can only come back from the Secret Service.
  const program = await startReturningUser(t, { env });
  const { driver } = program;
  await waitFor(async () => (await (await showSettings(driver)).getAttribute('value')) === KEY, { what: 'the key in the card after a restart' });

  await answerStudyQuestion(driver, fake);

  fake.answerContent(JSON.stringify({ A: { justificativa: 'Brasília é a capital desde 1960.', link_doc: LINK }, B: 'O Rio foi a capital antes.' }));
  await driver.findElement(By.css('[data-action="request-justification"]')).click();
  const parts = await withToasts(driver, waitFor(async () => {
    const texts = await driver.executeScript("return [...document.querySelectorAll('#aiJustificationContainer .justification-part > :first-child')].map((p) => p.textContent)");
    return texts.length === 2 && texts;
  }, { timeoutMs: 20000, what: 'the explanation' }));
  assert.deepEqual(parts, ['Alternativa A: Brasília é a capital desde 1960.', 'Alternativa B: O Rio foi a capital antes.']);
  await waitFor(() => driver.executeScript(
    "const b = document.querySelector('#aiJustificationContainer .js-link-btn'); return b && b.textContent.trim() === 'Página de teste' && b.dataset.url === arguments[0];", LINK),
  { timeoutMs: 20000, what: 'the link button titled from its page' });

  assert.equal(fake.requests.length, 1);
  const [sent] = fake.requests;
  const authorization = sent.rawHeaders.filter((name, i) => i % 2 === 0 && name.toLowerCase() === 'authorization');
  assert.equal(authorization.length, 1);
  assert.equal(sent.headers.authorization, `Bearer ${KEY}`);
  assert.equal(sent.headers.origin, 'studara://localhost');
  assert.ok(fake.preflights.some((p) => /authorization/i.test(p.headers['access-control-request-headers'] || '')), 'the web view asked first');

  const stored = await driver.executeScript('return Object.keys(localStorage).map((k) => k + "=" + localStorage.getItem(k)).join("\\n")');
  assert.ok(stored.includes('studara_ai_cache'), 'the explanation is cached');
  assert.ok(!stored.includes(KEY), 'the page keeps no key');
  assert.deepEqual(await filesHolding(program.profile.root, KEY), [], 'nor does any file of the profile');
});

// A script's promise, settled in the page: { value } or { error }.
const settled = (driver, expression) => driver.executeAsyncScript(`
  const done = arguments[arguments.length - 1];
  Promise.resolve().then(() => ${expression}).then((value) => done({ value }), (error) => done({ error: String(error) }));
`);

const keyNotice = (driver) => driver.executeScript(
  "const notice = document.getElementById('aiKeyStoreStatus'); return notice.classList.contains('hidden') ? '' : notice.textContent");

// The keyring still stores a key it was sent before it hung, once it wakes: the card must not say
// the key was not stored, and once the keyring answers, the card, a request and the keyring agree.
test('a key stored while the keyring hangs is told as not yet confirmed, and once the keyring wakes the card, a request and the keyring hold it', async (t) => {
  const keyring = await startKeyring(t);
  const { driver } = await startReturningUser(t);
  await (await showSettings(driver)).sendKeys(KEY);
  await waitFor(async () => (await settled(driver, "__HOST__.core.invoke('read_service_key')")).value === KEY, { what: 'the first key stored' });

  const NEW = 'gsk_e2e_chave_nova_9876543210';
  process.kill(keyring, 'SIGSTOP');
  try {
    // Pasted: one write.
    await driver.executeScript(
      "const field = document.getElementById('groqApiKey'); field.value = arguments[0]; field.dispatchEvent(new Event('input', { bubbles: true }));", NEW);
    const told = await waitFor(() => keyNotice(driver), { timeoutMs: 20000, what: 'the notice of a keyring that did not answer' });
    assert.equal(told, 'O chaveiro do sistema não respondeu em 10 segundos: a chave ainda pode ser guardada quando ele responder.');
  } finally {
    process.kill(keyring, 'SIGCONT');
  }
  await waitFor(async () => (await keyNotice(driver)) === '', { what: 'the notice gone once the keyring answers' });
  assert.equal(await driver.findElement(By.id('groqApiKey')).getAttribute('value'), NEW);
  assert.deepEqual(await settled(driver, "__HOST__.core.invoke('read_service_key')"), { value: NEW });
  assert.deepEqual(await settled(driver, 'SettingsManager.getAIConfig().then((settings) => settings.apiKey)'), { value: NEW });
  assert.equal((await storedKeyItems()).length, 1);
});

// A prompt whose prompter went away holds a store until its bound; the calls after it must not
// wait behind it, so the card learns at once that the keyring kept no key.
test('after a store given up on a prompt that never completes, the keyring answers the next read at once', async (t) => {
  const keyring = await startStuckPromptService(t);
  const { driver } = await startReturningUser(t);
  await showSettings(driver);
  await driver.executeScript(`
    window.noticesShown = [];
    const notice = document.getElementById('aiKeyStoreStatus');
    new MutationObserver(() => { if (notice.textContent) window.noticesShown.push(notice.textContent); })
      .observe(notice, { childList: true, characterData: true, subtree: true });
    const field = document.getElementById('groqApiKey');
    field.value = arguments[0];
    field.dispatchEvent(new Event('input', { bubbles: true }));`, KEY);

  const NOT_KEPT = 'A alteração da chave não ficou no chaveiro do sistema: o campo mostra a chave guardada nele.';
  await waitFor(async () => (await keyNotice(driver)) === NOT_KEPT, { timeoutMs: 15000, what: 'the card showing what the keyring holds' });
  assert.deepEqual(await driver.executeScript('return window.noticesShown'), [
    'O chaveiro do sistema não respondeu em 10 segundos: a chave ainda pode ser guardada quando ele responder.', NOT_KEPT]);
  assert.equal(await driver.findElement(By.id('groqApiKey')).getAttribute('value'), '');
  const calls = keyring.calls;
  assert.deepEqual(calls.slice(calls.indexOf('Prompt')), ['Prompt', 'Dismiss', 'SearchItems'], 'the prompt dismissed, then the read sent');

  const started = Date.now();
  assert.deepEqual(await settled(driver, "__HOST__.core.invoke('read_service_key')"), { value: null });
  const answered = Date.now() - started;
  assert.ok(answered < 2000, `a later read answered in ${answered} ms`);
});

// Milliseconds until the page runs a script: what a click waits for on a frozen page.
async function answerTime(driver) {
  const started = Date.now();
  await driver.executeScript('return 1');
  return Date.now() - started;
}

test('a megabyte in one run is refused at once and cached nowhere, and a long kept run is drawn in a few seconds', async (t) => {
  await startKeyring(t);
  const fake = await startFakeChatService();
  t.after(() => fake.close());
  const { driver } = await startReturningUser(t);
  await (await showSettings(driver)).sendKeys(KEY);
  await waitFor(async () => (await storedKeyItems()).length === 1, { what: 'the key in the Secret Service' });
  await answerStudyQuestion(driver, fake);

  // Bounds that a slow, busy 2-core machine meets; laying out such a run took 12 s before.
  const BOUND_MS = 8000;
  fake.answerContent(JSON.stringify({ A: 'x'.repeat(1 << 20) }));
  let started = Date.now();
  await driver.findElement(By.css('[data-action="request-justification"]')).click();
  await withToasts(driver, waitFor(() => driver.executeScript(
    "return [...document.querySelectorAll('.toast-message')].some((m) => m.textContent.startsWith('A resposta da IA foi recusada'))"),
  { timeoutMs: BOUND_MS, what: 'the refusal' }));
  const refused = Date.now() - started;
  assert.equal(await driver.executeScript("return localStorage.getItem('studara_ai_cache')"), null, 'nothing is cached');

  const run = 'y'.repeat(200 * 1024);
  fake.answerContent(JSON.stringify({ A: run, B: 'Curta.' }));
  // The refusal's toast would take the click.
  await driver.executeScript("document.getElementById('toast-container').replaceChildren()");
  started = Date.now();
  await driver.findElement(By.css('[data-action="request-justification"]')).click();
  await withToasts(driver, waitFor(() => driver.executeScript(
    "const parts = document.querySelectorAll('#aiJustificationContainer .justification-part'); return parts.length === 2 && parts[0].getBoundingClientRect().height > 0"),
  { timeoutMs: BOUND_MS, what: 'the explanation' }));
  const drawn = Date.now() - started;
  const responsive = await answerTime(driver);
  assert.equal(await driver.executeScript("return document.querySelector('#aiJustificationContainer .justification-part').textContent"), `Alternativa A: ${run}`);
  assert.ok(responsive < 1000, `the page answers in ${responsive} ms`);
  console.log(`1 MB refused in ${refused} ms; 200 KB run drawn in ${drawn} ms; then a script ran in ${responsive} ms`);
});
