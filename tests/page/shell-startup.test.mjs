// The frame and what the start-up leaves on screen.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness, nextTask } from '../support/browser.mjs';
import { entry } from '../support/library-fixtures.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const SCREENS = ['libraryScreen', 'creatorScreen', 'settingsScreen', 'quizScreen', 'reviewScreen', 'resultScreen', 'helpScreen'];
const OVERLAYS = [
  'questionGridModal', 'previewModal', 'questionEditModal', 'customModal', 'onboardingModal',
  'shortcutsModal', 'quizOptionsModal', 'collectionSelectModal', 'createCollectionModal',
];

// Opens the page with the given local-storage values already in place.
function openWith(stored, options = {}) {
  return harness.open('/index.html', {
    ...options,
    init: (values) => {
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
    },
    initArg: stored,
  });
}

const visibleScreens = (page) => page.$$eval('main > *', (screens) => screens
  .filter((screen) => !screen.classList.contains('hidden')).map((screen) => screen.id));

test('the frame holds the seven screens and nine overlays in order, and starts on the library', async () => {
  const failed = [];
  const { page, context, errors } = await harness.open('/index.html', {});
  page.on('response', (response) => {
    if (response.status() >= 400) failed.push(response.url());
  });
  await page.reload();
  const frame = await page.evaluate(() => ({
    lang: document.documentElement.lang,
    title: document.title,
    screens: Array.from(document.querySelectorAll('main.main-content > section'), (el) => el.id),
    fading: Array.from(document.querySelectorAll('main > .fade-in'), (el) => el.id),
    overlays: Array.from(document.querySelectorAll('body > .modal-overlay'), (el) => el.id),
    openOverlays: document.querySelectorAll('.modal-overlay:not(.hidden)').length,
    active: Array.from(document.querySelectorAll('.sidebar-nav .nav-item.active'), (el) => el.textContent.trim()),
    resumeHidden: document.getElementById('resumeQuizNavItem').classList.contains('hidden'),
    toastContainerEmpty: document.getElementById('toast-container').childElementCount === 0,
    togglerDrawn: Boolean(document.querySelector('.toggle-sidebar-btn svg')),
    lastScript: Array.from(document.scripts).pop().getAttribute('src'),
  }));
  assert.deepEqual(frame, {
    lang: 'pt-BR',
    title: 'Studara',
    screens: SCREENS,
    fading: SCREENS.filter((id) => id !== 'quizScreen'),
    overlays: OVERLAYS,
    openOverlays: 0,
    active: ['Biblioteca'],
    resumeHidden: true,
    toastContainerEmpty: true,
    togglerDrawn: true,
    lastScript: 'js/main.js',
  });
  assert.deepEqual(await visibleScreens(page), ['libraryScreen']);
  assert.deepEqual(failed.filter((url) => url.startsWith(harness.origin)), []);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the stored sidebar state decides the sidebar width and the toggle icon', async () => {
  const cases = [
    { stored: {}, compact: false, icon: 'chevronLeft' },
    { stored: { studara_sidebar_compact: 'false' }, compact: false, icon: 'chevronLeft' },
    { stored: { studara_sidebar_compact: 'yes' }, compact: false, icon: 'chevronLeft' },
    { stored: { studara_sidebar_compact: 'true' }, compact: true, icon: 'chevronRight' },
  ];
  for (const { stored, compact, icon } of cases) {
    const { page, context } = await openWith(stored);
    const state = await page.evaluate(() => ({
      compact: document.querySelector('.sidebar').classList.contains('compact'),
      icon: document.querySelector('.toggle-sidebar-btn [data-icon]').dataset.icon,
    }));
    assert.equal(state.compact, compact, JSON.stringify(stored));
    assert.equal(state.icon, icon, JSON.stringify(stored));
    await context.close();
  }
});

test('the stored density becomes the body class', async () => {
  const cases = [
    { stored: {}, classes: [] },
    { stored: { studara_ui_density: 'default' }, classes: [] },
    { stored: { studara_ui_density: 'compact' }, classes: ['layout-compact'] },
    { stored: { studara_ui_density: 'comfortable' }, classes: ['layout-comfort'] },
    { stored: { studara_ui_density: 'enorme' }, classes: [] },
  ];
  for (const { stored, classes } of cases) {
    const { page, context } = await openWith(stored);
    const bodyClasses = await page.evaluate(() => ['layout-compact', 'layout-comfort']
      .filter((name) => document.body.classList.contains(name)));
    assert.deepEqual(bodyClasses, classes, JSON.stringify(stored));
    await context.close();
  }
});

test('the sidebar toggle narrows and widens the sidebar, and the next start remembers it', async () => {
  const { page, context } = await harness.open('/index.html');
  const sidebarState = () => page.evaluate(() => ({
    compact: document.querySelector('.sidebar').classList.contains('compact'),
    icon: document.querySelector('.toggle-sidebar-btn [data-icon]').dataset.icon,
    drawn: Boolean(document.querySelector('.toggle-sidebar-btn svg')),
    stored: localStorage.getItem('studara_sidebar_compact'),
  }));
  await page.click('.toggle-sidebar-btn');
  assert.deepEqual(await sidebarState(), { compact: true, icon: 'chevronRight', drawn: true, stored: 'true' });
  assert.equal(await page.isVisible('.nav-item[data-action="show-library"] span:not([data-icon])'), false, 'labels hidden');
  assert.equal(await page.isVisible('#zoomValueBtn'), false);
  await page.click('[data-action="zoom-in"]');
  assert.equal(await page.textContent('#zoomValueBtn'), '105%', 'the narrow sidebar\'s buttons still work');
  await page.reload();
  assert.deepEqual(await sidebarState(), { compact: true, icon: 'chevronRight', drawn: true, stored: 'true' });
  await page.click('.toggle-sidebar-btn');
  assert.deepEqual(await sidebarState(), { compact: false, icon: 'chevronLeft', drawn: true, stored: 'false' });
  await context.close();
});

test('a click closes every open card menu unless it lands inside one', async () => {
  const { page, context } = await openWith({
    studara_first_visit: 'false',
    studara_library: JSON.stringify([entry('quiz_1', 'Direito Penal'), entry('quiz_2', 'Processo Civil')]),
  });
  await page.waitForSelector('.library-card');
  const openMenus = () => page.$$eval('.card-context-menu:not(.hidden)', (menus) => menus.length);
  const menuButton = page.locator('.library-card [data-action="toggle-card-menu"]').first();
  await menuButton.click();
  assert.equal(await openMenus(), 1, 'the toggle opens its menu');
  await page.locator('.card-context-menu:not(.hidden) .menu-divider').click({ force: true });
  assert.equal(await openMenus(), 1, 'a click inside the menu keeps it open');
  await page.click('#libraryScreen h1');
  assert.equal(await openMenus(), 0);
  await context.close();
});

// A stand-in host that records every command it is asked to run.
function recordingHost() {
  window.hostCalls = [];
  window.__HOST__ = {
    core: {
      invoke: (name, args) => {
        window.hostCalls.push({ name, args });
        return name === 'open_url' ? Promise.reject(new Error('recusado')) : Promise.resolve([]);
      },
    },
    window: { getCurrentWindow: () => ({ isFullscreen: async () => false, setFullscreen: async () => {} }) },
    webview: { getCurrentWebview: () => ({ setZoom: async () => {} }) },
  };
}

const LINKS = `
  <a class="js-link-btn" id="withUrl" href="#followed" data-url="https://example.org/artigo"><span id="linkText">Fonte</span></a>
  <a class="js-link-btn" id="withoutUrl" href="#followed">Sem endereço</a>`;

test('reference links open through the host, never by the link itself', async () => {
  const { page, context, errors } = await harness.open('/index.html', { init: recordingHost });
  await page.evaluate((links) => document.getElementById('libraryScreen').insertAdjacentHTML('afterbegin', links), LINKS);
  await page.click('#linkText');
  await nextTask(page);
  const afterLink = await page.evaluate(() => ({
    hash: location.hash,
    opened: window.hostCalls.filter((call) => call.name === 'open_url'),
  }));
  assert.deepEqual(afterLink, { hash: '', opened: [{ name: 'open_url', args: { path: 'https://example.org/artigo' } }] });
  await page.click('#withoutUrl');
  assert.equal(await page.evaluate(() => location.hash), '#followed');
  assert.equal(await page.evaluate(() => window.hostCalls.filter((call) => call.name === 'open_url').length), 1);
  assert.deepEqual(errors, [], 'a refused link stays silent');
  await context.close();
});

test('without the host a reference link opens in a new window', async () => {
  const { page, context } = await harness.open('/index.html');
  await page.evaluate((links) => document.getElementById('libraryScreen').insertAdjacentHTML('afterbegin', links), LINKS);
  const [popup, request] = await Promise.all([
    context.waitForEvent('page'),
    context.waitForEvent('request', (req) => req.url().startsWith('https://example.org/')),
    page.click('#withUrl'),
  ]);
  assert.notEqual(popup, page);
  assert.equal(request.url(), 'https://example.org/artigo');
  assert.equal(await page.evaluate(() => location.hash), '');
  await context.close();
});
