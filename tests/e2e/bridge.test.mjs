// The script bridge of the real program: __HOST__, routing and its refusals,
// grants, the file scope grown by native dialogs driven as a user would, the
// window's full screen and zoom, background commands and foreign content.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtemp, mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { startProgram, START_PAGE, waitFor, sleep } from './support/program.mjs';
import { answerDialog, dialogWindow, dialogsGone } from './support/file-dialogs.mjs';

const run = promisify(execFile);
const fixtures = path.join(path.dirname(fileURLToPath(import.meta.url)), 'fixtures/bridge');

// Settles a bridge call in the page and answers { value } or { error }.
async function call(driver, expression) {
  return driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    Promise.resolve().then(() => ${expression}).then((value) => done({ value }), (error) => done({ error }));
  `);
}

// Starts a bridge call without waiting for it; `settled(driver, id)` reads its outcome later.
async function start(driver, id, expression) {
  await driver.executeScript(`
    window.__bridgeTest = window.__bridgeTest || {};
    ${expression}.then((value) => { window.__bridgeTest[${JSON.stringify(id)}] = { value }; },
                      (error) => { window.__bridgeTest[${JSON.stringify(id)}] = { error }; });
  `);
}

async function settled(driver, id, what) {
  return waitFor(() => driver.executeScript(`return (window.__bridgeTest || {})[${JSON.stringify(id)}] || null;`),
    { timeoutMs: 20000, what });
}

// Plays the sites of fetch_url_content as their proxy; "/slow" answers only
// once "/fast" has been answered.
async function startSites() {
  let fastAnswered;
  const fastDone = new Promise((resolve) => { fastAnswered = resolve; });
  const seen = [];
  const server = createServer((request, response) => {
    seen.push(request.url);
    const reply = (body) => {
      response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      response.end(body);
    };
    if (request.url.endsWith('/slow')) fastDone.then(() => reply('<title>lenta</title>'));
    else if (request.url.endsWith('/fast')) { reply('<title>rápida</title>'); fastAnswered(); }
    else reply('<p>outra origem</p>');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { address: `http://127.0.0.1:${server.address().port}`, seen, close: () => server.close() };
}

test('the bridge of the real program', async (t) => {
  const work = await mkdtemp(path.join(tmpdir(), 'studara-bridge-'));
  t.after(() => rm(work, { recursive: true, force: true }));
  const sites = await startSites();
  t.after(() => sites.close());
  const openedLog = path.join(work, 'opened.log');
  const program = await startProgram(t, {
    env: {
      PATH: `${fixtures}:${process.env.PATH}`,
      STUDARA_OPENED_LOG: openedLog,
      http_proxy: sites.address,
      // WebDriver reaches the program on the loopback, never through the proxy.
      no_proxy: '127.0.0.1,localhost',
      NO_PROXY: '127.0.0.1,localhost',
    },
  });
  const { driver } = program;
  const opened = async () => (await readFile(openedLog, 'utf8').catch(() => '')).split('\n').filter(Boolean);

  await t.test('__HOST__ holds its namespaces, none of which can be replaced', async () => {
    const shape = await driver.executeScript(`
      const host = window.__HOST__;
      const before = host.fs;
      try { host.fs = null; window.__HOST__ = null; } catch (error) {}
      return {
        keys: Object.keys(host),
        same: window.__HOST__ === host && host.fs === before,
        kinds: [typeof host.core.invoke, typeof host.dialog.open, typeof host.dialog.save,
                typeof host.fs.readTextFile, typeof host.fs.writeTextFile,
                typeof host.window.getCurrentWindow().setFullscreen,
                typeof host.webview.getCurrentWebview().setZoom],
      };
    `);
    for (const name of ['core', 'dialog', 'fs', 'window', 'webview', 'shell', 'log', 'http']) {
      assert.ok(shape.keys.includes(name), `namespace ${name} in ${shape.keys}`);
    }
    assert.ok(shape.same);
    assert.deepEqual([...new Set(shape.kinds)], ['function']);
  });

  await t.test('is there for the page\'s own scripts on every load', async () => {
    // The page restores a stored zoom at start through the bridge only when
    // __HOST__ was there for its scripts: the view then shows fewer CSS pixels.
    const width = () => driver.executeScript('return window.innerWidth');
    const plainWidth = await width();
    await driver.executeScript(`localStorage.setItem('studara_zoom', '2'); location.reload();`);
    await waitFor(async () => Math.abs((await width()) - plainWidth / 2) <= 1, { what: 'the stored zoom restored' });
    await driver.executeScript(`localStorage.removeItem('studara_zoom');`);
    assert.deepEqual(await call(driver, '__HOST__.webview.getCurrentWebview().setZoom(1)'), { value: null });
    await waitFor(async () => (await width()) === plainWidth, { what: 'the page back at 100 %' });
    assert.equal(await driver.getCurrentUrl(), START_PAGE);
  });

  await t.test('unknown, wrongly cased and ungranted names are refused with their texts', async () => {
    const cases = [
      ['__HOST__.core.invoke("Open_Folder", { path: "/tmp" })', 'Command Open_Folder not found'],
      ['__HOST__.core.invoke("GET_SYSTEM_FONTS")', 'Command GET_SYSTEM_FONTS not found'],
      ['__HOST__.core.invoke("no_such_command")', 'Command no_such_command not found'],
      ['__HOST__.window.getCurrentWindow().close()', 'Command plugin:window|close not allowed by ACL'],
      ['__HOST__.window.getCurrentWindow().setTitle("x")', 'Command plugin:window|set_title not allowed by ACL'],
      ['__HOST__.http.fetch("http://127.0.0.1/")', 'Command plugin:http|fetch not allowed by ACL'],
      ['__HOST__.log.info("x")', 'Command plugin:log|log not allowed by ACL'],
      ['__HOST__.core.invoke("open_folder")',
        'invalid args `path` for command `open_folder`: command open_folder missing required key path'],
    ];
    for (const [expression, rejection] of cases) {
      assert.deepEqual(await call(driver, expression), { error: rejection }, expression);
    }
    const numberPath = await call(driver, '__HOST__.core.invoke("open_folder", { path: 7 })');
    assert.match(numberPath.error, /^invalid args `path` for command `open_folder`: .*integer.*string/);
    assert.equal(await driver.executeScript('return document.title !== "x" && !!document.body'), true);
  });

  await t.test('a file is readable only once a dialog has picked it in this run', async () => {
    const file = path.join(work, 'backup.json');
    await writeFile(file, '{"studara_theme":"dark"}');
    const outside = await call(driver, `__HOST__.fs.readTextFile(${JSON.stringify(file)})`);
    assert.ok(outside.error, 'refused before any dialog');

    await start(driver, 'open', `__HOST__.dialog.open({ multiple: false, filters: [{ name: 'Studara Backup', extensions: ['json'] }] })`);
    await answerDialog('Abrir arquivo', file);
    assert.deepEqual(await settled(driver, 'open', 'the open dialog'), { value: file });
    assert.deepEqual(await call(driver, `__HOST__.fs.readTextFile(${JSON.stringify(file)})`),
      { value: '{"studara_theme":"dark"}' });
    const neighbour = await call(driver, `__HOST__.fs.readTextFile(${JSON.stringify(path.join(work, 'opened.log'))})`);
    assert.ok(neighbour.error, 'the file beside it stays out of reach');
  });

  const target = path.join(work, 'export', 'Simulado 1.json');
  await t.test('a saved path is written whole, again and again without a new dialog', async () => {
    await mkdir(path.dirname(target), { recursive: true });
    await start(driver, 'save', `__HOST__.dialog.save({ defaultPath: 'simulado.json', filters: [{ name: 'Studara Simulado', extensions: ['json'] }] })`);
    await answerDialog('Salvar arquivo', target, { nameField: true });
    assert.deepEqual(await settled(driver, 'save', 'the save dialog'), { value: target });
    assert.deepEqual(await call(driver, `__HOST__.fs.writeTextFile(${JSON.stringify(target)}, "primeira versão, mais longa")`), { value: null });
    assert.deepEqual(await call(driver, `__HOST__.fs.writeTextFile(${JSON.stringify(target)}, '{"nomeSimulado":"Ação"}')`), { value: null });
    assert.equal(await readFile(target, 'utf8'), '{"nomeSimulado":"Ação"}');
  });

  await t.test('large texts cross whole both ways, with the answers and refusals of small ones', async () => {
    const unit = 'Questão "ação" \\ \n\t\u2028 😀 ';
    // Pieces of the way up end after 2^20 characters, those of the way down after 2 MiB:
    // a surrogate pair and a four-byte character lie across those places.
    const built = "'a'.repeat(2 ** 20 - 1) + '😀' + 'b'.repeat(2 ** 21 - 2 ** 20 - 5) + '😀' + unit.repeat(40000)";
    const large = new Function('unit', `return ${built};`)(unit);
    const outcome = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const [target, outside, unit] = arguments;
      const text = ${built};
      const settle = (promise) => promise.then((value) => ({ value }), (error) => ({ error }));
      (async () => ({
        written: await settle(__HOST__.fs.writeTextFile(target, text)),
        same: (await __HOST__.fs.readTextFile(target)) === text,
        outsideLarge: await settle(__HOST__.fs.writeTextFile(outside, text)),
        outsideSmall: await settle(__HOST__.fs.writeTextFile(outside, 'x')),
        unknown: await settle(__HOST__.core.invoke('no_such_command', { text })),
      }))().then(done, (error) => done(String(error)));
    `, target, path.join(work, 'fora.json'), unit);
    assert.deepEqual(outcome.written, { value: null });
    assert.equal(outcome.same, true);
    assert.equal(await readFile(target, 'utf8'), large);
    assert.ok(outcome.outsideLarge.error);
    assert.deepEqual(outcome.outsideLarge, outcome.outsideSmall);
    assert.deepEqual(outcome.unknown, { error: 'Command no_such_command not found' });
  });

  await t.test('a text with a lone surrogate is refused, large or small, and the file stays as it was', async () => {
    const before = await readFile(target, 'utf8');
    const outcome = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const settle = (promise) => promise.then((value) => ({ value }), (error) => ({ error }));
      const target = arguments[0];
      (async () => [
        await settle(__HOST__.fs.writeTextFile(target, 'x'.repeat(100) + '\\uD800' + 'y'.repeat(10))),
        await settle(__HOST__.fs.writeTextFile(target, 'x'.repeat(70000) + '\\uD800' + 'y'.repeat(10))),
        await settle(__HOST__.fs.writeTextFile(target, 'a'.repeat(100) + '\\uDC00' + 'b'.repeat(2 ** 20) + 'c'.repeat(2 ** 20))),
      ])().then(done);
    `, target);
    assert.deepEqual(outcome, Array(3).fill({ error: 'Pedido ao aplicativo em formato inválido.' }));
    assert.equal(await readFile(target, 'utf8'), before);
  });

  await t.test('a large answer reaches the page whole, and its channel is the bridge world\'s alone', async () => {
    // Asked for under an id of no call of the page's bridge: what comes back is the text
    // itself, bare, never the name it waited under.
    const reply = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const id = 987654;
      window.addEventListener('studara-bridge:response', function hold(event) {
        if (event.lastEventId !== id + ':text') return;
        window.removeEventListener('studara-bridge:response', hold);
        done(event.data);
      });
      const message = JSON.stringify({ id, name: 'plugin:fs|read_text_file', args: { path: arguments[0] } });
      window.dispatchEvent(new MessageEvent('studara-bridge:request', { data: message, lastEventId: String(id) }));
    `, target);
    assert.equal(reply, await readFile(target, 'utf8'));
    const reach = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const frame = document.createElement('iframe');
      frame.src = '/nao-existe.html';
      frame.addEventListener('load', () => {
        const seen = { page: typeof window.__studaraPayloads, frame: typeof frame.contentWindow.__studaraPayloads };
        frame.remove();
        done(seen);
      }, { once: true });
      document.body.append(frame);
    `);
    assert.deepEqual(reach, { page: 'undefined', frame: 'undefined' });
  });

  await t.test('a chosen folder opens its own entries, not those of its subfolders', async () => {
    const folder = path.join(work, 'simulados');
    await mkdir(folder, { recursive: true });
    await writeFile(path.join(folder, 'prova.json'), '{"a":1}');
    await start(driver, 'folder', `__HOST__.dialog.open({ directory: true, multiple: false })`);
    await answerDialog('Escolher pasta', `${folder}/`);
    assert.deepEqual(await settled(driver, 'folder', 'the folder dialog'), { value: folder });
    await mkdir(path.join(folder, 'sub'));
    await writeFile(path.join(folder, 'sub', 'funda.json'), '{"b":2}');
    assert.deepEqual(await call(driver, `__HOST__.fs.readTextFile(${JSON.stringify(path.join(folder, 'prova.json'))})`), { value: '{"a":1}' });
    assert.ok((await call(driver, `__HOST__.fs.readTextFile(${JSON.stringify(path.join(folder, 'sub', 'funda.json'))})`)).error);
  });

  await t.test('cancelling a dialog answers null', async () => {
    await start(driver, 'cancel', `__HOST__.dialog.open({ multiple: false })`);
    const dialog = await dialogWindow('Abrir arquivo');
    await run('xdotool', ['windowactivate', '--sync', dialog]);
    await run('xdotool', ['key', 'Escape']);
    await dialogsGone('Abrir arquivo');
    assert.deepEqual(await settled(driver, 'cancel', 'the cancelled dialog'), { value: null });
  });

  await t.test('full screen and zoom change the real window and web view', async () => {
    const window = await program.windowId();
    const state = async () => (await run('xprop', ['-id', window, '_NET_WM_STATE'])).stdout;
    const width = () => driver.executeScript('return window.innerWidth');
    const plainWidth = await width();

    assert.deepEqual(await call(driver, '__HOST__.window.getCurrentWindow().setFullscreen(true)'), { value: null });
    await waitFor(async () => /_NET_WM_STATE_FULLSCREEN/.test(await state()), { what: 'full screen' });
    assert.deepEqual(await call(driver, '__HOST__.window.getCurrentWindow().isFullscreen()'), { value: true });
    assert.deepEqual(await call(driver, '__HOST__.window.getCurrentWindow().setFullscreen(false)'), { value: null });
    await waitFor(async () => !/_NET_WM_STATE_FULLSCREEN/.test(await state()), { what: 'leaving full screen' });
    assert.deepEqual(await call(driver, '__HOST__.window.getCurrentWindow().isFullscreen()'), { value: false });

    await waitFor(async () => (await width()) === plainWidth, { what: 'the old width' });
    assert.deepEqual(await call(driver, '__HOST__.webview.getCurrentWebview().setZoom(2)'), { value: null });
    await waitFor(async () => Math.abs((await width()) - plainWidth / 2) <= 1, { what: 'a page twice as large' });
    assert.deepEqual(await call(driver, '__HOST__.webview.getCurrentWebview().setZoom(1)'), { value: null });
    await waitFor(async () => (await width()) === plainWidth, { what: 'the page at 100 %' });
  });

  await t.test('two fetches run side by side: the later one may answer first', async () => {
    await start(driver, 'slow', `__HOST__.core.invoke('fetch_url_content', { url: 'http://pt.wikipedia.org/slow' })`);
    await start(driver, 'fast', `__HOST__.core.invoke('fetch_url_content', { url: 'http://pt.wikipedia.org/fast' })`);
    assert.deepEqual(await settled(driver, 'fast', 'the fast fetch'), { value: '<title>rápida</title>' });
    assert.deepEqual(await settled(driver, 'slow', 'the slow fetch'), { value: '<title>lenta</title>' });
    assert.deepEqual(await call(driver, `__HOST__.core.invoke('fetch_url_content', {})`), {
      error: 'invalid args `url` for command `fetch_url_content`: command fetch_url_content missing required key url',
    });
  });

  await t.test('links: only accepted ones reach the desktop, and "_blank" links are taken over', async () => {
    assert.ok((await call(driver, `__HOST__.core.invoke('open_url', { path: 'mailto:' })`)).error);
    assert.ok((await call(driver, `__HOST__.core.invoke('open_url', { path: 'https://.example.com' })`)).error);
    assert.deepEqual(await call(driver, `__HOST__.core.invoke('open_url', { path: 'mailto:ana@example.com' })`), { value: null });
    await driver.executeScript(`
      for (const [id, target] of [['blank-link', '_blank'], ['plain-link', '']]) {
        const link = document.createElement('a');
        link.id = id;
        link.href = 'https://example.com/' + id;
        if (target) link.target = target;
        link.textContent = id;
        document.body.prepend(link);
      }
      document.getElementById('blank-link').click();
    `);
    await waitFor(async () => (await opened()).length === 2, { what: 'the _blank link handed over' });
    assert.deepEqual(await opened(), ['mailto:ana@example.com', 'https://example.com/blank-link']);
    assert.equal(await driver.getCurrentUrl(), START_PAGE);
  });

  await t.test('pages of other origins never load in the window and so get nothing', async () => {
    // A link elsewhere goes to the desktop instead of into the window.
    await driver.executeScript(`document.getElementById('plain-link').click()`);
    await waitFor(async () => (await opened()).includes('https://example.com/plain-link'), { what: 'the plain link handed over' });
    // Neither the window nor a frame inside it can be taken to another origin.
    await driver.executeScript(`
      const frame = document.createElement('iframe');
      frame.src = ${JSON.stringify(`${sites.address}/frame`)};
      document.body.append(frame);
      setTimeout(() => { location.href = ${JSON.stringify(`${sites.address}/page`)}; }, 200);
    `);
    await sleep(1500);
    assert.equal(await driver.getCurrentUrl(), START_PAGE);
    assert.deepEqual(sites.seen.filter((url) => /\/(frame|page)$/.test(url)), []);
    assert.deepEqual(await call(driver, `__HOST__.window.getCurrentWindow().isFullscreen()`), { value: false });
  });
});
