import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { entry } from '../support/library-fixtures.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const SMALL = { width: 800, height: 600 };

const LIBRARY = [
  entry('quiz_1', 'Direito Constitucional: Princípios Fundamentais e Organização do Estado Brasileiro', {
    quizOptions: {
      descricao: 'Questões comentadas sobre princípios fundamentais, direitos e garantias e a organização do Estado, com foco em concursos públicos de nível superior.',
      tags: ['direito', 'concurso'],
    },
    metaOverrides: {
      timesPlayed: 3,
      averageScore: 72,
      lastPlayed: Date.UTC(2024, 2, 12),
      history: [80, 40, 65].map((score, i) => ({ playedAt: 3 - i, score, correct: score / 10, total: 10 })),
    },
  }),
  entry('quiz_2', 'Matemática Básica', { quizOptions: { questions: 12, tags: ['enem'] }, daysAfterBase: 1 }),
  entry('quiz_3', 'Português', { quizOptions: { descricao: 'Interpretação de texto.' }, daysAfterBase: 2 }),
];

// Raw preference texts and the library as JSON, written once per context before the page's scripts.
function seed({ raw, library }) {
  if (sessionStorage.getItem('__seeded')) return;
  sessionStorage.setItem('__seeded', '1');
  localStorage.setItem('studara_first_visit', 'false');
  localStorage.setItem('studara_library', JSON.stringify(library));
  for (const [key, value] of Object.entries(raw)) localStorage.setItem(key, value);
}

async function openLibrary({ raw = {}, viewport = SMALL } = {}) {
  const opened = await harness.open('/index.html', { viewport, init: seed, initArg: { raw, library: LIBRARY } });
  await opened.page.locator('#libraryList .library-card').first().waitFor();
  // Screens fade in and the background twinkles: wait for the one, freeze the other.
  await opened.page.evaluate(() => {
    ParticleBackground.running = false;
    return Promise.all(document.getAnimations().filter((a) => a.effect && a.effect.getTiming().iterations !== Infinity).map((a) => a.finished));
  });
  return opened;
}

const rect = (page, selector) => page.locator(selector).first().evaluate((el) => {
  const box = el.getBoundingClientRect();
  return { x: box.x, y: box.y, width: box.width, height: box.height, right: box.right, bottom: box.bottom };
});

test('the library screen holds at 800 × 600 and in full screen, in both themes', async () => {
  for (const theme of ['dark', 'light']) {
    for (const [name, viewport] of [['800x600', SMALL], ['1920x1080', { width: 1920, height: 1080 }]]) {
      const { page, context, errors } = await openLibrary({ raw: { studara_theme: theme }, viewport });
      const layout = await page.evaluate(() => ({
        pageScrollsSideways: document.documentElement.scrollWidth > window.innerWidth,
        bodyScrolls: document.body.scrollHeight > window.innerHeight,
        sidebar: document.querySelector('.sidebar').getBoundingClientRect().width,
        footerBottom: document.querySelector('.sidebar-footer').getBoundingClientRect().bottom,
        cardsInsideMain: [...document.querySelectorAll('.library-card')].every((card) => card.getBoundingClientRect().right <= document.querySelector('.main-content').getBoundingClientRect().right),
        theme: document.documentElement.dataset.theme,
      }));
      assert.deepEqual(layout, {
        pageScrollsSideways: false,
        bodyScrolls: false,
        sidebar: 260,
        footerBottom: viewport.height,
        cardsInsideMain: true,
        theme,
      }, `${theme} ${name}`);
      await page.screenshot({ path: `tests/artifacts/library-${theme}-${name}.png` });
      assert.deepEqual(errors, []);
      await context.close();
    }
  }
});

test('the compact sidebar shows icons only, hides the zoom value and stacks the actions in one column', async () => {
  const { page, context } = await openLibrary({ raw: { studara_sidebar_compact: 'true', studara_theme: 'light' } });
  const sidebar = await page.evaluate(() => {
    const visible = (el) => el.getClientRects().length > 0;
    const actions = [...document.querySelectorAll('.sidebar-actions-grid > button')].filter(visible).map((b) => b.getBoundingClientRect());
    return {
      width: document.querySelector('.sidebar').getBoundingClientRect().width,
      labelsShown: [...document.querySelectorAll('.sidebar .nav-item span:not([data-icon])')].filter(visible).length,
      iconsShown: [...document.querySelectorAll('.sidebar .nav-item:not(.hidden) span[data-icon]')].filter(visible).length,
      zoomShown: visible(document.getElementById('zoomValueBtn')),
      actions: actions.length,
      oneColumn: new Set(actions.map((box) => Math.round(box.left + box.width / 2))).size === 1,
      insideSidebar: actions.every((box) => box.right <= 72 && box.bottom <= window.innerHeight),
    };
  });
  assert.deepEqual(sidebar, { width: 72, labelsShown: 0, iconsShown: 4, zoomShown: false, actions: 4, oneColumn: true, insideSidebar: true });
  await page.screenshot({ path: 'tests/artifacts/library-light-compact-sidebar-800x600.png' });
  await context.close();
});

test('dialogs cover the frame and block the pointer; the look of a confirmation is kept', async () => {
  const { page, context } = await openLibrary();
  await page.evaluate(() => ModalManager.confirm('Excluir "Português"? Esta ação não pode ser desfeita.', () => {}, 'EXCLUIR SIMULADO'));
  const hit = await page.evaluate(() => {
    const nav = document.querySelector('.nav-item').getBoundingClientRect();
    return document.elementFromPoint(nav.x + 5, nav.y + 5).closest('.modal-overlay')?.id;
  });
  assert.equal(hit, 'customModal');
  await page.evaluate(() => Promise.all(document.getAnimations().filter((a) => a.effect.getTiming().iterations !== Infinity).map((a) => a.finished)));
  const card = await rect(page, '#customModal .modal-card');
  assert.equal(card.width, 400);
  await page.screenshot({ path: 'tests/artifacts/confirm-dialog-dark-800x600.png' });
  await context.close();
});

test('controls keep their place and state: focused fields, disabled and light primary buttons', async () => {
  const { page, context } = await openLibrary({ raw: { studara_theme: 'light' } });
  await page.evaluate(() => {
    const area = document.createElement('div');
    area.id = 'probe';
    area.innerHTML = `
      <input id="field" class="input-field" value="texto">
      <button id="primary" class="btn btn-primary">Salvar</button>
      <button id="disabledPrimary" class="btn btn-primary" disabled>Iniciar</button>`;
    document.getElementById('libraryScreen').prepend(area);
  });
  const textBox = () => page.$eval('#field', (el) => {
    const box = el.getBoundingClientRect();
    const style = getComputedStyle(el);
    return [box.height, box.left + parseFloat(style.borderLeftWidth) + parseFloat(style.paddingLeft), box.top + parseFloat(style.borderTopWidth) + parseFloat(style.paddingTop)];
  });
  const before = await textBox();
  await page.focus('#field');
  const focused = await page.$eval('#field', (el) => [getComputedStyle(el).borderTopWidth, getComputedStyle(el).outlineStyle]);
  assert.deepEqual(focused, ['2px', 'none']);
  assert.deepEqual(await textBox(), before, 'the text does not move');

  const looks = (selector) => page.$eval(selector, (el) => {
    const style = getComputedStyle(el);
    return { color: style.color, background: style.backgroundColor, transform: style.transform, filter: style.filter, opacity: style.opacity };
  });
  const primary600 = await page.evaluate(() => {
    const probe = document.createElement('i');
    probe.style.color = 'var(--primary-600)';
    document.body.appendChild(probe);
    return getComputedStyle(probe).color;
  });
  assert.equal((await looks('#primary')).color, 'rgb(255, 255, 255)');
  const transitionsDone = (selector) => page.$eval(selector, (el) => Promise.all(el.getAnimations().map((animation) => animation.finished)));
  await page.hover('#primary');
  await transitionsDone('#primary');
  assert.equal((await looks('#primary')).background, primary600);

  const resting = await looks('#disabledPrimary');
  await page.hover('#disabledPrimary', { force: true });
  await transitionsDone('#disabledPrimary');
  const hovered = await looks('#disabledPrimary');
  assert.deepEqual(hovered, resting);
  assert.deepEqual([hovered.opacity, hovered.filter, hovered.transform], ['0.5', 'grayscale(1)', 'none']);
  await context.close();
});

test('screen state classes: card selection, density, ellipsis, grid cells and answered alternatives', async () => {
  const { page, context } = await openLibrary({ raw: { studara_accent: 'violet' } });
  const card = await page.evaluate(async () => {
    // Cards ease into every change: wait for the element's transitions to end.
    const settle = async () => {
      await new Promise((resolve) => requestAnimationFrame(resolve));
      await Promise.all(first.getAnimations().map((animation) => animation.finished));
    };
    const first = [...document.querySelectorAll('.library-card')].find((el) => el.querySelector('.lib-title').textContent.startsWith('Direito'));
    const title = first.querySelector('.lib-title');
    const desc = first.querySelector('.lib-desc');
    first.classList.add('is-selected');
    await settle();
    const tint = getComputedStyle(first).backgroundColor;
    first.classList.remove('is-selected');
    const measure = () => [first.getBoundingClientRect().height >= parseFloat(getComputedStyle(first).minHeight), getComputedStyle(first).minHeight, getComputedStyle(first.querySelector('.lib-card-content')).paddingTop];
    const densities = {};
    for (const name of ['', 'layout-comfort', 'layout-compact']) {
      document.body.className = name;
      await settle();
      densities[name || 'default'] = measure();
    }
    document.body.className = '';
    const line = parseFloat(getComputedStyle(desc).lineHeight);
    return {
      tint,
      titleCut: title.scrollWidth > title.clientWidth && getComputedStyle(title).textOverflow === 'ellipsis',
      titleOneLine: title.getBoundingClientRect().height < 2 * parseFloat(getComputedStyle(title).lineHeight),
      descLines: Math.round(desc.getBoundingClientRect().height / line),
      densities,
    };
  });
  assert.deepEqual(card, {
    tint: 'rgba(196, 255, 0, 0.05)',
    titleCut: true,
    titleOneLine: true,
    descLines: 2,
    densities: { default: [true, '180px', '16px'], 'layout-comfort': [true, '210px', '24px'], 'layout-compact': [true, '150px', '12px'] },
  });

  const cells = await page.evaluate(() => {
    const grid = document.createElement('div');
    grid.className = 'question-grid-modal';
    grid.innerHTML = ['current answered-correct', 'current visited', 'answered-correct', 'current', 'visited']
      .map((state) => `<button class="grid-item ${state}">1</button>`).join('');
    document.getElementById('libraryScreen').appendChild(grid);
    const look = (el) => ({ border: getComputedStyle(el).borderTopColor, color: getComputedStyle(el).color, background: getComputedStyle(el).backgroundColor, shadow: getComputedStyle(el).boxShadow });
    return [...grid.children].map(look);
  });
  const [currentCorrect, currentVisited, correct, current, visited] = cells;
  assert.deepEqual([currentCorrect.border, currentCorrect.color, currentCorrect.background], [correct.border, correct.color, correct.background]);
  assert.equal(currentCorrect.shadow, current.shadow);
  assert.notEqual(current.shadow, 'none');
  assert.deepEqual(
    [currentVisited.border, currentVisited.color, currentVisited.background, currentVisited.shadow],
    [visited.border, visited.color, current.background, current.shadow],
  );

  await page.evaluate(() => {
    const option = document.createElement('label');
    option.id = 'answered';
    option.className = 'alternative disabled correct';
    option.innerHTML = '<span class="letter-badge">A</span><span class="alternative-text">Sim</span><span></span>';
    document.getElementById('libraryScreen').prepend(option);
  });
  const alternative = () => page.$eval('#answered', (el) => [getComputedStyle(el).transform, getComputedStyle(el).borderTopColor, getComputedStyle(el).backgroundColor]);
  const still = await alternative();
  await page.hover('#answered');
  await page.$eval('#answered', (el) => Promise.all(el.getAnimations().map((animation) => animation.finished)));
  assert.deepEqual(await alternative(), still);
  await context.close();
});

// Every shadow and filter the style sheet declares (rules, hover states, keyframes), each resolved
// on a probe in the body as the page stands, with the blur of each of its layers.
function declaredShadows() {
  const probe = document.createElement('div');
  document.body.appendChild(probe);
  const layers = (value) => value.split(/,(?![^(]*\))/).map((layer) => layer.trim());
  const blurOf = (property, layer) => {
    if (property === 'filter') return /(drop-shadow|blur)\(/.test(layer) ? layer : 0;
    const lengths = layer.replace(/rgba?\([^)]*\)/, '').match(/-?[\d.]+px/g) || [];
    return parseFloat(lengths[2] || '0');
  };
  const found = [];
  const walk = (rules) => {
    for (const rule of rules) {
      if (rule.cssRules) walk(rule.cssRules);
      if (!rule.style) continue;
      for (const property of ['box-shadow', 'text-shadow', 'filter']) {
        const declared = rule.style.getPropertyValue(property);
        if (!declared) continue;
        probe.style.setProperty(property, declared);
        const value = getComputedStyle(probe).getPropertyValue(property);
        probe.style.removeProperty(property);
        const blurred = value === 'none' ? [] : layers(value).map((layer) => blurOf(property, layer)).filter((blur) => blur);
        found.push({ rule: `${rule.selectorText || rule.keyText} { ${property} }`, value, blurred: blurred.length > 0 });
      }
    }
  };
  walk([...document.styleSheets].find((sheet) => sheet.href && sheet.href.endsWith('/styles.css')).cssRules);
  probe.remove();
  return found;
}

const ACCENTS = ['cyan', 'violet', 'emerald', 'rose', 'amber', 'blue', 'orange', 'magma', 'oceano', 'floresta', 'lavanda', 'cyber'];

test('painted in software, no rule of the style sheet draws a blurred shadow, in any theme or accent', async () => {
  const { page, context } = await openLibrary();
  for (const theme of ['dark', 'light']) {
    for (const accent of ACCENTS) {
      const mark = (painting) => page.evaluate(({ theme, accent, painting }) => {
        Object.assign(document.documentElement.dataset, { theme, accent, painting });
      }, { theme, accent, painting });
      await mark('');
      const shadows = { plain: await page.evaluate(declaredShadows) };
      await mark('software');
      shadows.software = await page.evaluate(declaredShadows);
      // Without the mode the sheet does blur (so the walk sees the shadows at all).
      assert.ok(shadows.plain.some((shadow) => shadow.blurred), `${theme} ${accent}`);
      assert.deepEqual(shadows.software.filter((shadow) => shadow.blurred), [], `${theme} ${accent}`);
    }
  }
  await context.close();
});

test('painted in software, the shadows keep their steps and the star field is left alone', async () => {
  const { page, context } = await openLibrary();
  const depth = await page.evaluate(() => {
    document.documentElement.dataset.painting = 'software';
    const probe = document.createElement('div');
    document.body.appendChild(probe);
    // How far below its box a shadow reaches: the largest offset plus spread of its layers.
    const reach = (token) => {
      probe.style.boxShadow = `var(${token})`;
      const value = getComputedStyle(probe).boxShadow;
      return Math.max(...value.split(/,(?![^(]*\))/).map((layer) => {
        const [, y, , spread] = layer.replace(/rgba?\([^)]*\)/, '').match(/-?[\d.]+px/g).map(parseFloat);
        return y + spread;
      }));
    };
    const glow = (selector) => getComputedStyle(document.querySelector(selector)).boxShadow;
    return {
      steps: ['--elevation-1', '--elevation-2', '--elevation-3'].map(reach),
      primaryGlow: glow('.library-card .btn-primary'),
      canvasFilter: getComputedStyle(document.getElementById('particleCanvas')).filter,
    };
  });
  assert.ok(depth.steps[0] < depth.steps[1] && depth.steps[1] < depth.steps[2], `resting < hovered < dialogs: ${depth.steps}`);
  assert.notEqual(depth.primaryGlow, 'none');
  assert.equal(depth.canvasFilter, 'none');
  await context.close();
});

test('without software painting the shadow tokens and glows are as designed', async () => {
  const { page, context } = await openLibrary();
  const cases = [
    ['dark', 'cyan', '--elevation-1', '0 1px 3px rgba(0,0,0,0.4), 0 1px 2px rgba(0,0,0,0.3)'],
    ['dark', 'cyan', '--elevation-2', '0 3px 6px rgba(0,0,0,0.4), 0 2px 4px rgba(0,0,0,0.3)'],
    ['dark', 'cyan', '--elevation-3', '0 8px 16px rgba(0,0,0,0.4), 0 4px 8px rgba(0,0,0,0.2)'],
    ['light', 'cyan', '--elevation-1', '0 1px 3px rgba(0,0,0,0.08), 0 1px 2px rgba(0,0,0,0.05)'],
    ['light', 'cyan', '--elevation-2', '0 3px 6px rgba(0,0,0,0.08), 0 2px 4px rgba(0,0,0,0.05)'],
    ['light', 'cyan', '--elevation-3', '0 8px 16px rgba(0,0,0,0.08), 0 4px 8px rgba(0,0,0,0.04)'],
    ['dark', 'cyan', '--primary-glow', '0 0 15px rgba(103, 232, 249, 0.2)'],
    ['dark', 'cyber', '--primary-glow', '0 0 18px rgba(34, 211, 238, 0.35)'],
    ['light', 'violet', '--primary-glow', '0 0 12px rgba(109, 40, 217, 0.15)'],
  ];
  for (const [theme, accent, token, expected] of cases) {
    const [value, wanted] = await page.evaluate(({ theme, accent, token, expected }) => {
      Object.assign(document.documentElement.dataset, { theme, accent });
      const probe = document.createElement('div');
      document.body.appendChild(probe);
      probe.style.boxShadow = `var(${token})`;
      const value = getComputedStyle(probe).boxShadow;
      probe.style.boxShadow = expected;
      const wanted = getComputedStyle(probe).boxShadow;
      probe.remove();
      return [value, wanted];
    }, { theme, accent, token, expected });
    assert.equal(value, wanted, `${theme} ${accent} ${token}`);
  }

  // The glows of the controls, resting and hovered, in both themes.
  await page.evaluate(() => {
    const area = document.createElement('div');
    area.innerHTML = '<button id="primary" class="btn btn-primary">Salvar</button><button id="ghost" class="btn-ghost">x</button>'
      + '<h1 id="neon" class="neon-text">Biblioteca</h1><div id="toast" class="toast"></div><div id="tip" class="app-tooltip"></div>';
    document.getElementById('libraryScreen').prepend(area);
  });
  const looks = async (theme) => {
    await page.evaluate((theme) => { Object.assign(document.documentElement.dataset, { theme, accent: 'cyan' }); }, theme);
    const read = () => page.evaluate(async () => {
      await Promise.all(document.getAnimations().filter((a) => a.effect.getTiming().iterations !== Infinity).map((a) => a.finished));
      const style = (id) => getComputedStyle(document.getElementById(id));
      return { primary: style('primary').boxShadow, ghost: style('ghost').filter, neon: style('neon').textShadow, toast: style('toast').boxShadow, tip: style('tip').boxShadow };
    });
    const resting = await read();
    const hovered = {};
    for (const id of ['primary', 'ghost']) {
      await page.hover(`#${id}`);
      await page.$eval(`#${id}`, (el) => Promise.all(el.getAnimations().map((animation) => animation.finished)));
      hovered[id] = (await read())[id];
    }
    await page.mouse.move(0, 0);
    return { resting, hovered };
  };
  const expected = (values) => page.evaluate((values) => {
    const probe = document.createElement('div');
    document.body.appendChild(probe);
    const out = {};
    for (const [key, [property, value]] of Object.entries(values)) {
      probe.style.setProperty(property, value);
      out[key] = getComputedStyle(probe).getPropertyValue(property);
      probe.style.removeProperty(property);
    }
    probe.remove();
    return out;
  }, values);
  const dark = await looks('dark');
  assert.deepEqual(dark.resting, await expected({
    primary: ['box-shadow', '0 0 15px rgba(103, 232, 249, 0.2)'],
    ghost: ['filter', 'none'],
    neon: ['text-shadow', '0 0 15px rgba(103, 232, 249, 0.2)'],
    toast: ['box-shadow', '0 8px 16px rgba(0,0,0,0.4), 0 4px 8px rgba(0,0,0,0.2)'],
    tip: ['box-shadow', '0 8px 16px rgba(0,0,0,0.4), 0 4px 8px rgba(0,0,0,0.2)'],
  }));
  assert.deepEqual(dark.hovered, await expected({
    primary: ['box-shadow', '0 4px 15px rgba(255,255,255,0.3)'],
    ghost: ['filter', 'drop-shadow(0 0 8px #67e8f9)'],
  }));
  const light = await looks('light');
  assert.deepEqual(light.resting, await expected({
    primary: ['box-shadow', '0 0 10px rgba(14, 116, 144, 0.18)'],
    ghost: ['filter', 'none'],
    neon: ['text-shadow', 'none'],
    toast: ['box-shadow', '0 10px 30px rgba(0, 0, 0, 0.12)'],
    tip: ['box-shadow', '0 4px 12px rgba(0, 0, 0, 0.12)'],
  }));
  assert.deepEqual(light.hovered, await expected({
    primary: ['box-shadow', '0 4px 12px rgba(14, 116, 144, 0.28)'],
    ghost: ['filter', 'none'],
  }));
  await context.close();
});
