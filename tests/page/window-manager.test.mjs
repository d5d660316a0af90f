import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness, nextTask } from '../support/browser.mjs';

const harness = await startPageHarness();
after(() => harness.close());

// Runs before the page's scripts: stored values once, a log of every toast and console
// warning (a slow machine may outlive a toast), and a stand-in host when asked.
function setUp({ stored = {}, host = null }) {
  window.toastLog = [];
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        if (node.classList && node.classList.contains('toast')) window.toastLog.push(node.querySelector('.toast-message').textContent);
      }
    }
  }).observe(document, { childList: true, subtree: true });
  window.consoleLog = [];
  for (const type of ['warn', 'error']) {
    const original = console[type].bind(console);
    console[type] = (...args) => {
      window.consoleLog.push(`${type}: ${args[0]}`);
      original(...args);
    };
  }
  if (!sessionStorage.getItem('__seeded')) {
    sessionStorage.setItem('__seeded', '1');
    localStorage.setItem('studara_first_visit', 'false');
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
  }
  if (!host) return;
  const calls = [];
  window.hostCalls = calls;
  window.hostState = { fullscreen: host.fullscreen || false };
  const answer = (name, value, fail) => {
    calls.push(name);
    return fail ? Promise.reject(new Error(`${name} recusado`)) : Promise.resolve(value);
  };
  window.__HOST__ = {
    core: { invoke: (name) => answer(`invoke ${name}`, name === 'get_system_fonts' ? [] : null) },
    window: {
      getCurrentWindow: () => ({
        isFullscreen: () => answer('isFullscreen', window.hostState.fullscreen, host.failIsFullscreen),
        setFullscreen: (flag) => {
          if (!host.failSetFullscreen) window.hostState.fullscreen = flag;
          return answer(`setFullscreen ${flag}`, null, host.failSetFullscreen);
        },
      }),
    },
    webview: { getCurrentWebview: () => ({ setZoom: (factor) => answer(`setZoom ${factor}`, null, host.failSetZoom) }) },
  };
}

async function openPage(options = {}) {
  const opened = await harness.open('/index.html', { init: setUp, initArg: options });
  await opened.page.waitForFunction(() => document.querySelector('[data-action="toggle-fullscreen"] svg'));
  return opened;
}

const consoleLog = (page) => page.evaluate(() => window.consoleLog);

const zoomState = (page) => page.evaluate(() => ({
  factor: WindowManager._zoomLevel,
  label: document.getElementById('zoomValueBtn').textContent,
  stored: localStorage.getItem('studara_zoom'),
  bodyZoom: document.body.style.zoom,
}));

const toastTexts = (page) => page.evaluate(() => window.toastLog);

async function press(page, action, times) {
  await page.evaluate(([name, count]) => {
    for (let i = 0; i < count; i++) WindowManager[name]();
  }, [action, times]);
}

test('without the host, zoom steps scale the body, stay within 50 % and 200 %, and are stored', async () => {
  const { page, context, errors } = await openPage();
  assert.deepEqual(await zoomState(page), { factor: 1, label: '100%', stored: null, bodyZoom: '' });

  await press(page, 'zoomIn', 11);
  assert.deepEqual(await zoomState(page), { factor: 1.5500000000000005, label: '155%', stored: '1.5500000000000005', bodyZoom: '1.55' });
  await press(page, 'zoomIn', 12);
  assert.equal((await zoomState(page)).label, '200%');
  assert.equal((await zoomState(page)).factor, 2);
  await press(page, 'resetZoom', 1);
  await press(page, 'zoomOut', 10);
  assert.equal((await zoomState(page)).label, '50%');
  await press(page, 'zoomOut', 3);
  assert.deepEqual(await zoomState(page), { factor: 0.5, label: '50%', stored: '0.5', bodyZoom: '0.5' });
  await page.waitForFunction(() => window.toastLog.length === 37);
  assert.equal((await toastTexts(page)).at(-1), 'Zoom: 50%');

  await page.click('[data-action="zoom-in"]');
  assert.equal((await zoomState(page)).label, '55%');
  await page.click('[data-action="toggle-fullscreen"]');
  assert.equal(await page.evaluate(() => WindowManager._isFullscreen), false);
  assert.deepEqual(errors, []);
  await context.close();
});

test('without the host a stored zoom is not restored at start', async () => {
  const { page, context } = await openPage({ stored: { studara_zoom: '1.25' } });
  await nextTask(page);
  assert.deepEqual(await zoomState(page), { factor: 1, label: '100%', stored: '1.25', bodyZoom: '' });
  assert.deepEqual(await toastTexts(page), []);
  await context.close();
});

test('the zoom menu highlights the current level and sets the one picked', async () => {
  const { page, context } = await openPage();
  const menu = () => page.$$eval('#modalMessage .zoom-options-grid button', (buttons) => buttons.map((button) => ({
    text: button.textContent,
    value: button.dataset.value,
    action: button.dataset.action,
    primary: button.classList.contains('btn-primary'),
  })));

  await press(page, 'zoomIn', 2);
  await page.click('#zoomValueBtn');
  assert.equal(await page.textContent('#modalTitle'), 'ESCALA DA INTERFACE');
  assert.equal(await page.textContent('#modalBtnConfirm'), 'FECHAR');
  assert.equal(await page.isHidden('#modalBtnCancel'), true);
  const levels = await menu();
  assert.deepEqual(levels.map((level) => [level.text, level.value, level.action]), [
    ['50%', '0.5', 'set-zoom'], ['75%', '0.75', 'set-zoom'], ['80%', '0.8', 'set-zoom'],
    ['90%', '0.9', 'set-zoom'], ['100%', '1', 'set-zoom'], ['110%', '1.1', 'set-zoom'],
    ['125%', '1.25', 'set-zoom'], ['150%', '1.5', 'set-zoom'], ['200%', '2', 'set-zoom'],
  ]);
  assert.deepEqual(levels.filter((level) => level.primary).map((level) => level.text), ['110%']);
  await page.screenshot({ path: 'tests/artifacts/zoom-menu-dark.png' });

  await page.click('#modalBtnConfirm');
  assert.equal(await page.isHidden('#customModal'), true);
  assert.equal((await zoomState(page)).label, '110%', 'FECHAR changes nothing');

  await press(page, 'zoomIn', 1);
  await page.evaluate(() => WindowManager.openZoomMenu());
  assert.deepEqual((await menu()).filter((level) => level.primary), [], 'off the levels nothing is highlighted');

  await page.click('#modalMessage button[data-value="1.25"]');
  assert.deepEqual(await zoomState(page), { factor: 1.25, label: '125%', stored: '1.25', bodyZoom: '1.25' });
  assert.equal(await page.isHidden('#customModal'), true);
  await page.waitForFunction(() => window.toastLog.includes('Zoom: 125%'));
  await context.close();
});

test('with the host, the stored zoom goes to the web view at start and every step follows', async () => {
  const cases = [
    { stored: '1.25', factor: 1.25, label: '125%', toast: 'Zoom: 125%', afterStep: 1.3 },
    { stored: '3', factor: 3, label: '300%', toast: 'Zoom: 300%', afterStep: 2 },
    { stored: '1', factor: 1, label: '100%', toast: 'Zoom: 100%', afterStep: 1.05 },
    { stored: 'grande', factor: 1, label: '100%', toast: null, afterStep: 1.05 },
  ];
  for (const { stored, factor, label, toast, afterStep } of cases) {
    const { page, context } = await openPage({ stored: { studara_zoom: stored }, host: {} });
    await page.waitForFunction(() => window.hostCalls.includes('isFullscreen'));
    await nextTask(page);
    const state = await zoomState(page);
    assert.deepEqual([state.factor, state.label, state.bodyZoom], [factor, label, ''], stored);
    const calls = await page.evaluate(() => window.hostCalls.filter((call) => call.startsWith('setZoom')));
    assert.deepEqual(calls, toast ? [`setZoom ${factor}`] : [], stored);
    assert.deepEqual(await toastTexts(page), toast ? [toast] : [], stored);

    await page.click('[data-action="zoom-in"]');
    await page.waitForFunction((n) => window.hostCalls.filter((call) => call.startsWith('setZoom')).length === n, calls.length + 1);
    assert.equal((await zoomState(page)).factor, afterStep, stored);
    await context.close();
  }
});

test('a refused web view zoom falls back to the body zoom, logs it, and still announces it', async () => {
  const { page, context } = await openPage({ host: { failSetZoom: true } });
  await page.click('[data-action="zoom-in"]');
  await page.waitForFunction(() => window.toastLog.length === 1);
  const consoleMessages = await consoleLog(page);
  assert.equal((await zoomState(page)).bodyZoom, '1.05');
  assert.deepEqual(await toastTexts(page), ['Zoom: 105%']);
  assert.ok(consoleMessages.includes('error: Erro ao aplicar zoom nativo:'), consoleMessages.join('\n'));
  await context.close();
});

test('full screen switches through the host and the button follows it', async () => {
  const { page, context } = await openPage({ host: {} });
  await page.waitForFunction(() => window.hostCalls.includes('isFullscreen'));
  const button = () => page.evaluate(() => {
    const element = document.querySelector('[data-action="toggle-fullscreen"]');
    const holder = element.querySelector('[data-icon]');
    return [holder.dataset.icon, element.getAttribute('title'), holder.querySelector('path').getAttribute('d') === IconSystem._svgFallbacks[holder.dataset.icon]];
  });
  assert.deepEqual(await button(), ['expand', 'Tela Cheia (F11)', true]);

  await page.click('[data-action="toggle-fullscreen"]');
  await page.waitForFunction(() => WindowManager._isFullscreen === true);
  assert.deepEqual(await button(), ['shrink', 'Sair da Tela Cheia (F11)', true]);

  await page.keyboard.press('F11');
  await page.waitForFunction(() => WindowManager._isFullscreen === false);
  assert.deepEqual(await button(), ['expand', 'Tela Cheia (F11)', true]);
  assert.deepEqual(await page.evaluate(() => window.hostCalls.filter((call) => call.startsWith('setFullscreen'))), ['setFullscreen true', 'setFullscreen false']);

  // Full screen entered by other means shows after the next resize.
  await page.evaluate(() => { window.hostState.fullscreen = true; });
  await page.setViewportSize({ width: 1000, height: 700 });
  await page.waitForFunction(() => WindowManager._isFullscreen === true);
  assert.deepEqual(await button(), ['shrink', 'Sair da Tela Cheia (F11)', true]);
  await context.close();
});

test('a starting full screen is shown, and refused window calls only reach the console', async () => {
  let opened = await openPage({ host: { fullscreen: true, failSetFullscreen: true } });
  await opened.page.waitForFunction(() => WindowManager._isFullscreen === true);
  await opened.page.click('[data-action="toggle-fullscreen"]');
  await opened.page.waitForFunction(() => window.hostCalls.includes('setFullscreen false'));
  await nextTask(opened.page);
  assert.equal(await opened.page.evaluate(() => WindowManager._isFullscreen), true, 'the state stays');
  assert.ok((await consoleLog(opened.page)).includes('error: Erro ao alternar tela cheia:'));
  assert.deepEqual(await toastTexts(opened.page), []);
  await opened.context.close();

  opened = await openPage({ host: { failIsFullscreen: true } });
  await opened.page.waitForFunction(() => window.hostCalls.includes('isFullscreen'));
  await nextTask(opened.page);
  assert.ok((await consoleLog(opened.page)).includes('warn: Não foi possível inicializar ouvintes de janela nativos.'));
  assert.equal(await opened.page.textContent('#zoomValueBtn'), '100%');
  assert.deepEqual(opened.errors, []);
  await opened.context.close();
});
