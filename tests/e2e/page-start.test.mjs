// The page starts inside the real program: the whole start-up runs to its end
// and the first things a user does raise no script error.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { Key } from 'selenium-webdriver';
import { startReturningUser, waitFor } from './support/program.mjs';

// Without a GPU render node the web view paints in software, and the page is told so.
const softwarePainting = !(() => {
  try {
    return readdirSync('/dev/dri').some((name) => name.startsWith('renderD'));
  } catch {
    return false;
  }
})();

// Everything the start-up leaves on screen, from its first step to its last.
const START_STATE = `
  const visible = (el) => el && !el.classList.contains('hidden');
  return {
    theme: document.documentElement.dataset.theme,
    accent: document.documentElement.dataset.accent,
    screens: Array.from(document.querySelectorAll('main > section')).filter(visible).map((s) => s.id),
    marked: Array.from(document.querySelectorAll('.sidebar-nav .nav-item.active'), (i) => i.textContent.trim()),
    openOverlays: Array.from(document.querySelectorAll('.modal-overlay')).filter(visible).map((o) => o.id),
    resumeShown: visible(document.getElementById('resumeQuizNavItem')),
    sidebarIconsDrawn: document.querySelectorAll('.sidebar [data-icon]').length
      === document.querySelectorAll('.sidebar [data-icon] svg').length,
    tooltip: Boolean(document.querySelector('.app-tooltip')),
    background: Boolean(document.getElementById('particleCanvas')),
    library: document.getElementById('libraryList').textContent.trim(),
    painting: document.documentElement.dataset.painting || 'composited',
    // The blur of each layer of the tooltip's shadow (offset x, offset y, blur, spread); the tooltip
    // comes a moment into the start-up.
    tooltipBlurs: document.querySelector('.app-tooltip')
      && getComputedStyle(document.querySelector('.app-tooltip')).boxShadow.split(/,(?![^(]*\\))/)
        .map((layer) => parseFloat(layer.replace(/rgba?\\([^)]*\\)/, '').match(/-?[\\d.]+px/g)[2])),
  };`;

// From here on, every script error, refused promise and console error is kept.
const WATCH_ERRORS = `
  window.__pageErrors = [];
  window.addEventListener('error', (event) => window.__pageErrors.push('error: ' + event.message));
  window.addEventListener('unhandledrejection', (event) => window.__pageErrors.push('rejection: ' + event.reason));
  const original = console.error;
  console.error = (...args) => {
    window.__pageErrors.push('console: ' + args.map(String).join(' '));
    original.apply(console, args);
  };`;

const openOverlays = (driver) => driver.executeScript(
  "return Array.from(document.querySelectorAll('.modal-overlay:not(.hidden)'), (o) => o.id);",
);

test('the page starts inside the program and answers the user without a script error', async (t) => {
  // The first-run tour has its own test; here the start-up alone counts.
  const program = await startReturningUser(t);
  const { driver } = program;

  const started = await waitFor(async () => {
    const state = await driver.executeScript(START_STATE);
    return state.library ? state : null;
  }, { timeoutMs: 15000, what: 'the library drawn after the start-up' });
  assert.deepEqual(started, {
    theme: 'dark',
    accent: 'cyan',
    screens: ['libraryScreen'],
    marked: ['Biblioteca'],
    openOverlays: [],
    resumeShown: false,
    sidebarIconsDrawn: true,
    tooltip: true,
    background: true,
    library: 'Nenhum simulado salvo ainda.',
    painting: softwarePainting ? 'software' : 'composited',
    tooltipBlurs: softwarePainting ? [0, 0, 0] : [16, 8],
  });

  await driver.executeScript(WATCH_ERRORS);
  const body = await driver.findElement({ css: 'body' });
  await body.sendKeys('?');
  assert.deepEqual(await openOverlays(driver), ['shortcutsModal'], 'the shortcuts answer, so the last start-up step ran');
  await body.sendKeys(Key.ESCAPE);
  assert.deepEqual(await openOverlays(driver), []);

  await driver.findElement({ css: '.toggle-sidebar-btn' }).click();
  assert.equal(await driver.executeScript("return document.querySelector('.sidebar').classList.contains('compact');"), true);
  await driver.findElement({ css: '.nav-item[data-action="show-library"]' }).click();
  await driver.findElement({ css: '[data-action="zoom-in"]' }).click();
  await waitFor(async () => (await driver.findElement({ css: '#zoomValueBtn' }).getAttribute('textContent')) === '105%',
    { what: 'the zoom label after a step up' });

  assert.deepEqual(await driver.executeScript('return window.__pageErrors;'), []);
});
