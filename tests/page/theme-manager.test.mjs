import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';

const harness = await startPageHarness();
after(() => harness.close());

function seed(values) {
  if (sessionStorage.getItem('__seeded')) return;
  sessionStorage.setItem('__seeded', '1');
  localStorage.setItem('studara_first_visit', 'false');
  for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
}

async function openPage(stored = {}) {
  const opened = await harness.open('/index.html', { init: seed, initArg: stored });
  await opened.page.waitForFunction(() => document.querySelector('[data-action="toggle-theme"] svg'));
  return opened;
}

const themeState = (page) => page.evaluate(() => {
  const button = document.querySelector('[data-action="toggle-theme"]');
  const holder = button.querySelector('[data-icon]');
  return {
    theme: document.documentElement.getAttribute('data-theme'),
    accent: document.documentElement.getAttribute('data-accent'),
    storedTheme: localStorage.getItem('studara_theme'),
    storedAccent: localStorage.getItem('studara_accent'),
    icon: holder.dataset.icon,
    drawn: holder.querySelector('path').getAttribute('d') === IconSystem._svgFallbacks[holder.dataset.icon],
    title: button.getAttribute('title'),
    label: button.getAttribute('aria-label'),
  };
});

const tokens = (page, names, element = 'documentElement') => page.evaluate(([list, where]) => {
  const style = getComputedStyle(document[where]);
  return Object.fromEntries(list.map((name) => [name, style.getPropertyValue(name).trim()]));
}, [names, element]);

test('a first start is dark with the cyan accent, writes both keys and offers the light theme', async () => {
  const { page, context, errors } = await openPage();
  assert.deepEqual(await themeState(page), {
    theme: 'dark',
    accent: 'cyan',
    storedTheme: 'dark',
    storedAccent: 'cyan',
    icon: 'sun',
    drawn: true,
    title: 'Tema Claro',
    label: 'Ativar tema claro',
  });
  assert.deepEqual(await tokens(page, ['--primary-500', '--bg-body']), { '--primary-500': '#67e8f9', '--bg-body': '#070b11' });
  assert.equal(await page.evaluate(() => document.body.className), '');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a stored light theme shows the moon, also after every icon is drawn again, and toggling goes back', async () => {
  const { page, context } = await openPage({ studara_theme: 'light', studara_accent: 'rose' });
  await page.evaluate(() => IconSystem.inject());
  assert.deepEqual(await themeState(page), {
    theme: 'light',
    accent: 'rose',
    storedTheme: 'light',
    storedAccent: 'rose',
    icon: 'moon',
    drawn: true,
    title: 'Tema Escuro',
    label: 'Ativar tema escuro',
  });
  await page.click('[data-action="toggle-theme"]');
  const state = await themeState(page);
  assert.deepEqual([state.theme, state.storedTheme, state.icon, state.title], ['dark', 'dark', 'sun', 'Tema Claro']);
  await context.close();
});

test('an unknown stored theme shows the dark values, offers the dark theme, and toggling sets dark', async () => {
  const { page, context } = await openPage({ studara_theme: 'sepia', studara_accent: 'nenhum' });
  let state = await themeState(page);
  assert.deepEqual([state.theme, state.icon, state.title], ['sepia', 'moon', 'Tema Escuro']);
  assert.deepEqual(await tokens(page, ['--primary-500', '--bg-body']), { '--primary-500': '#67e8f9', '--bg-body': '#070b11' });
  await page.click('[data-action="toggle-theme"]');
  state = await themeState(page);
  assert.deepEqual([state.theme, state.icon], ['dark', 'sun']);
  await context.close();
});

test('accent and theme together decide the tokens', async () => {
  const { page, context } = await openPage();
  const cases = [
    { theme: 'dark', accent: 'cyan', want: { '--primary-500': '#67e8f9', '--primary-600': '#22d3ee', '--primary-50': 'rgba(103, 232, 249, 0.05)' } },
    { theme: 'light', accent: 'cyan', want: { '--primary-500': '#0e7490', '--primary-glow': '0 0 12px rgba(14, 116, 144, 0.2)' } },
    { theme: 'dark', accent: 'violet', want: { '--primary-500': '#a78bfa', '--primary-600': '#8b5cf6', '--primary-glow': '0 0 15px rgba(167, 139, 250, 0.2)' } },
    { theme: 'light', accent: 'violet', want: { '--primary-500': '#6d28d9', '--primary-600': '#5b21b6', '--primary-glow': '0 0 12px rgba(109, 40, 217, 0.15)', '--text-main': '#0c1a22' } },
    {
      theme: 'dark',
      accent: 'floresta',
      want: { '--success': '#22d3ee', '--error': '#fbbf24', '--success-bg': 'rgba(74, 222, 128, 0.12)', '--bg-body': '#060d08', '--primary-50': 'rgba(74, 222, 128, 0.08)' },
    },
    { theme: 'light', accent: 'floresta', want: { '--success': '#0e7490', '--error': '#d97706', '--bg-glass': 'rgba(255, 255, 255, 0.9)', '--warning': '#c2410c' } },
    { theme: 'dark', accent: 'cyber', want: { '--primary-glow': '0 0 18px rgba(34, 211, 238, 0.35)', '--bg-glass': 'rgba(5, 5, 20, 0.95)' } },
    { theme: 'light', accent: 'magma', want: { '--primary-500': '#c2410c', '--bg-body': '#fef2f2', '--success': '#16a34a' } },
    { theme: 'dark', accent: 'desconhecido', want: { '--primary-500': '#67e8f9', '--bg-body': '#070b11' } },
  ];
  for (const { theme, accent, want } of cases) {
    await page.evaluate(([t, a]) => {
      ThemeManager.apply(t);
      ThemeManager.applyAccent(a);
    }, [theme, accent]);
    assert.deepEqual(await tokens(page, Object.keys(want)), want, `${theme} ${accent}`);
  }
  await context.close();
});

test('the accent selector follows the accent, and the choice is restored at the next start', async () => {
  const { page, context } = await openPage();
  await page.locator('.sidebar-nav [data-action="show-settings"]').click();
  assert.deepEqual(await page.locator('#accentColorSelect option').evaluateAll((options) => options.map((o) => o.value)),
    ['cyan', 'violet', 'emerald', 'rose', 'amber', 'blue', 'orange', 'magma', 'oceano', 'floresta', 'lavanda', 'cyber']);
  await page.evaluate(() => ThemeManager.applyAccent('oceano'));
  assert.equal(await page.inputValue('#accentColorSelect'), 'oceano');
  await page.selectOption('#accentColorSelect', 'lavanda');
  assert.equal((await themeState(page)).storedAccent, 'lavanda');
  await page.reload();
  await page.waitForFunction(() => document.querySelector('[data-action="toggle-theme"] svg'));
  assert.equal((await themeState(page)).accent, 'lavanda');
  await context.close();
});

test('each density redeclares its tokens on the body', async () => {
  const { page, context } = await openPage();
  const names = ['--p-card', '--p-alt', '--g-lib', '--card-min-h', '--space-sm', '--space-md', '--space-lg', '--font-body'];
  const cases = [
    ['', ['16px', '16px 24px', '16px', '180px', '8px', '16px', '24px', 'clamp(0.85rem, 1.5vw, 0.9rem)']],
    ['layout-comfort', ['24px', '24px 32px', '24px', '210px', '10px', '16px', '24px', '0.95rem']],
    ['layout-compact', ['12px', '8px 16px', '8px', '150px', '8px', '12px', '16px', '0.82rem']],
  ];
  for (const [className, values] of cases) {
    await page.evaluate((name) => { document.body.className = name; }, className);
    assert.deepEqual(Object.values(await tokens(page, names, 'body')), values, className || 'default');
  }
  await context.close();
});
