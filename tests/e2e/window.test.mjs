// The window `main`: how it looks to the window system, what it shows, and how it ends.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { startProgram, START_PAGE, sleep } from './support/program.mjs';

const run = promisify(execFile);

async function x11(command, ...args) {
  return (await run(command, args)).stdout;
}

test('the window, its page from the table, and exit code 0 on close', async (t) => {
  const program = await startProgram(t, { args: ['/tmp/simulado.json', '--help'] });
  const { driver } = program;
  const window = await program.windowId();

  await t.test('is titled "Studara", 800 × 600, resizable, decorated, with its own icon', async () => {
    assert.equal((await x11('xdotool', 'getwindowname', window)).trim(), 'Studara');
    const geometry = await x11('xdotool', 'getwindowgeometry', window);
    assert.match(geometry, /Geometry: 800x600/);

    const properties = await x11('xprop', '-id', window, 'WM_CLASS', 'WM_NORMAL_HINTS', '_NET_FRAME_EXTENTS',
      '_NET_WM_ICON');
    assert.match(properties, /WM_CLASS\(STRING\) = "studara", "Studara"/, 'the class named by the desktop entry');
    assert.doesNotMatch(properties, /program specified maximum size/, 'no maximum size');
    const extents = properties.match(/_NET_FRAME_EXTENTS\(CARDINAL\) = (\d+), (\d+), (\d+), (\d+)/);
    assert.ok(extents && Number(extents[3]) > 0, `the system frame and title bar: ${properties}`);
    const icon = properties.match(/_NET_WM_ICON\(CARDINAL\) =\s*Icon \((\d+) x (\d+)\)/);
    assert.deepEqual(icon && [icon[1], icon[2]], ['32', '32'], 'a 32 × 32 window icon');
  });

  await t.test('shows index.html as the root of studara://localhost, ignoring the arguments', async () => {
    assert.equal(await driver.getCurrentUrl(), START_PAGE);
    assert.equal(await driver.executeScript('return document.contentType'), 'text/html');
  });

  await t.test('serves every file of the page from the table with its type', async () => {
    const answers = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const paths = [...document.querySelectorAll('script[src]')].map((s) => s.getAttribute('src'));
      const styles = [...document.querySelectorAll('link[rel=stylesheet]')]
        .map((l) => l.getAttribute('href')).filter((href) => !/^[a-z]+:/.test(href));
      const ask = async (path) => {
        const response = await fetch(path);
        return { path, status: response.status, type: response.headers.get('Content-Type'),
                 allowOrigin: response.headers.get('Access-Control-Allow-Origin'), body: await response.text() };
      };
      Promise.all([...paths, ...styles, '/', '/index.html', 'assets/favicon.ico', '/JS/MAIN.JS', location.origin + '//']
        .map(ask)).then((all) => done({ scripts: paths.length, styles: styles.length, all }));
    `);
    const byPath = new Map(answers.all.map((answer) => [answer.path, answer]));
    const markup = byPath.get('/index.html');
    assert.equal(markup.type, 'text/html');
    assert.match(markup.body, /^\s*<!DOCTYPE html>/i);
    assert.ok(markup.body.includes('\r\n'), 'stored with CR LF line ends');
    assert.ok(!/[^\r]\n/.test(markup.body), 'no bare LF');

    for (const answer of answers.all) {
      assert.equal(answer.status, 200, answer.path);
      assert.equal(answer.allowOrigin, 'studara://localhost', answer.path);
    }
    for (const answer of answers.all.slice(0, answers.scripts)) {
      assert.equal(answer.type, 'text/javascript', answer.path);
    }
    for (const answer of answers.all.slice(answers.scripts, answers.scripts + answers.styles)) {
      assert.equal(answer.type, 'text/css', answer.path);
    }
    for (const fallback of ['/', 'assets/favicon.ico', '/JS/MAIN.JS', 'studara://localhost//']) {
      assert.equal(byPath.get(fallback).body, markup.body, fallback);
      assert.equal(byPath.get(fallback).type, 'text/html', fallback);
    }
  });

  await t.test('does not zoom by itself on Ctrl with the mouse wheel', async () => {
    const width = () => driver.executeScript('return window.innerWidth');
    const before = await width();
    await run('xdotool', ['mousemove', '--window', window, '400', '300']);
    await run('xdotool', ['keydown', 'ctrl', 'click', '--repeat', '3', '4', 'keyup', 'ctrl']);
    await sleep(500);
    assert.equal(await width(), before);
  });

  await t.test('ends with exit code 0, and nothing on standard error, when closed', async () => {
    await program.closeWindow();
    const { code, stderr } = await program.waitForExit(15000);
    assert.equal(code, 0);
    assert.equal(stderr, '');
  });
});
