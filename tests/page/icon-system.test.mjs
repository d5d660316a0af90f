import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';

const ICON_NAMES = [
  'sun', 'moon', 'check', 'cross', 'trash', 'chevronDown', 'chevronLeft', 'chevronRight', 'plus', 'minus',
  'expand', 'shrink', 'play', 'download', 'search', 'eye', 'eyeOff', 'arrowLeft', 'arrowRight', 'info',
  'alert', 'book', 'externalLink', 'edit', 'flag', 'flagFilled', 'history', 'upload_file', 'quiz', 'help',
  'shield', 'settings', 'folder', 'home', 'moreVertical', 'xCircle',
];

const harness = await startPageHarness();
let page;
before(async () => {
  ({ page } = await harness.open('/__fixtures__/icons.html', { viewport: { width: 900, height: 1000 } }));
});
after(() => harness.close());

// Draws every holder of the markup given and describes what each one holds.
function drawAndDescribe(markup) {
  return page.evaluate((html) => {
    const sheet = document.getElementById('sheet');
    sheet.innerHTML = html;
    IconSystem.inject(sheet);
    return [...sheet.querySelectorAll('[data-icon]')].map((holder) => {
      const svgs = holder.querySelectorAll('svg');
      const svg = svgs[0];
      const box = svg ? svg.getBoundingClientRect() : null;
      return {
        name: holder.dataset.icon,
        svgCount: svgs.length,
        childCount: holder.childNodes.length,
        className: svg ? svg.getAttribute('class') : null,
        size: box ? [box.width, box.height] : null,
        path: svg ? svg.querySelector('path').getAttribute('d') : null,
        inkPixels: svg ? svg.querySelector('path').getTotalLength() : 0,
        position: svg ? getComputedStyle(svg).position : null,
        attrs: svg ? ['viewBox', 'fill', 'stroke', 'stroke-width', 'stroke-linecap', 'stroke-linejoin', 'aria-hidden'].map((a) => svg.getAttribute(a)) : null,
      };
    });
  }, markup);
}

test('every icon name of the interface draws a line glyph, and a contact sheet is kept', async () => {
  const holders = ICON_NAMES.map((name) => `<figure><span data-icon="${name}" data-size="xl"></span>${name}</figure>`).join('');
  const drawn = await drawAndDescribe(holders);
  for (const icon of drawn) {
    assert.equal(icon.svgCount, 1, icon.name);
    assert.ok(icon.inkPixels > 10, `${icon.name} draws something`);
    assert.deepEqual(icon.attrs, ['0 0 24 24', 'none', 'currentColor', '2', 'round', 'round', 'true'], icon.name);
  }
  const paths = Object.fromEntries(drawn.map((icon) => [icon.name, icon.path]));
  assert.equal(paths.help, paths.quiz);
  const distinct = new Set(Object.entries(paths).filter(([name]) => name !== 'help').map(([, path]) => path));
  assert.equal(distinct.size, ICON_NAMES.length - 1, 'no two icons but help and quiz share a drawing');
  await page.locator('#sheet').screenshot({ path: 'tests/artifacts/icons-contact-sheet.png' });
});

test('sizes come from data-size, and unknown sizes or names fall back', async () => {
  const drawn = await drawAndDescribe(`
    <span data-icon="trash"></span>
    <span data-icon="trash" data-size="xs"></span>
    <span data-icon="trash" data-size="md"></span>
    <span data-icon="trash" data-size="lg"></span>
    <span data-icon="trash" data-size="xl"></span>
    <span data-icon="trash" data-size="huge"></span>
    <span data-icon="noSuchIcon">old content</span>`);
  assert.deepEqual(
    drawn.map((icon) => [icon.className, icon.size]),
    [
      ['icon-svg icon-sm', [18, 18]],
      ['icon-svg icon-xs', [16, 16]],
      ['icon-svg icon-md', [20, 20]],
      ['icon-svg icon-lg', [32, 32]],
      ['icon-svg icon-xl', [48, 48]],
      ['icon-svg icon-huge', [18, 18]],
      [null, null],
    ],
  );
  assert.equal(drawn[6].childCount, 0, 'a holder with an unknown name is emptied');
});

test('injecting again redraws from data-icon, once, and passes the holder style on', async () => {
  const result = await page.evaluate(() => {
    const sheet = document.getElementById('sheet');
    sheet.innerHTML = '<button data-icon="moon"><span data-icon="expand" style="position: absolute; left: 3px"></span></button>';
    const button = sheet.querySelector('button');
    IconSystem.inject(button);
    IconSystem.inject(button);
    const holder = sheet.querySelector('span');
    const before = holder.querySelector('path').getAttribute('d');
    holder.dataset.icon = 'shrink';
    IconSystem.inject(button);
    const svg = holder.querySelector('svg');
    return {
      svgs: holder.querySelectorAll('svg').length,
      changed: svg.querySelector('path').getAttribute('d') !== before,
      shrinkPath: svg.querySelector('path').getAttribute('d') === IconSystem._svgFallbacks.shrink,
      position: getComputedStyle(svg).position,
      // The container itself is not a holder, even though it names an icon.
      containerKeepsChild: button.firstElementChild === holder,
    };
  });
  assert.deepEqual(result, { svgs: 1, changed: true, shrinkPath: true, position: 'absolute', containerKeepsChild: true });
});

// A glyph replaced for an identical one is garbage, which WebKit's collector leaves for a long time.
test('injecting over a holder that shows its glyph keeps that very drawing; any change draws anew', async () => {
  const result = await page.evaluate(() => {
    const sheet = document.getElementById('sheet');
    sheet.innerHTML = '<span data-icon="trash"></span><span data-icon="plus" data-size="xl" style="left: 2px"></span>'
      + '<span data-icon="moon"></span><span data-icon="eye"></span>';
    IconSystem.inject(sheet);
    const drawn = () => [...sheet.children].map((holder) => holder.firstChild);
    const first = drawn();
    IconSystem.inject(sheet);
    IconSystem.inject();
    const kept = drawn().map((glyph, i) => glyph === first[i]);
    const [trash, plus, moon, eye] = sheet.children;
    plus.dataset.size = 'lg';
    moon.dataset.icon = 'sun';
    eye.firstChild.append(document.createElementNS(IconSystem.SVG_NS, 'path'));
    IconSystem.inject(sheet);
    const again = drawn();
    return {
      kept,
      keptAfterChanges: again.map((glyph, i) => glyph === first[i]),
      sizes: [trash, plus].map((holder) => holder.firstChild.style.width),
      sun: moon.querySelector('path').getAttribute('d') === IconSystem._svgFallbacks.sun,
      eyePaths: eye.querySelectorAll('path').length,
    };
  });
  assert.deepEqual(result, {
    kept: [true, true, true, true],
    keptAfterChanges: [true, false, false, false],
    sizes: ['18px', '32px'],
    sun: true,
    eyePaths: 1,
  });
});

test('render returns markup text, or the empty text for an unknown name', async () => {
  const result = await page.evaluate(() => ({
    unknown: IconSystem.render('toString'),
    plain: IconSystem.render('check'),
    styled: IconSystem.render('check', 'lg', 'color: red'),
  }));
  assert.equal(result.unknown, '');
  assert.match(result.plain, /^<svg [^>]*class="icon-svg icon-sm"[^>]*>.*<\/svg>$/);
  assert.match(result.plain, /width: 18px; height: 18px; flex-shrink: 0;/);
  assert.match(result.styled, /class="icon-svg icon-lg"[^>]*style="width: 32px; height: 32px; flex-shrink: 0; color: red"/);
});

test('flagFilled differs from flag only by its full-height pole', async () => {
  const lengths = await page.evaluate(() => {
    const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    document.body.appendChild(svg);
    const measure = (d) => {
      const path = document.createElementNS('http://www.w3.org/2000/svg', 'path');
      path.setAttribute('d', d);
      svg.appendChild(path);
      return path.getBBox();
    };
    const flag = measure(IconSystem._svgFallbacks.flag);
    const filled = measure(IconSystem._svgFallbacks.flagFilled);
    return { flagTop: flag.y, filledTop: filled.y, sameWidth: flag.width === filled.width };
  });
  assert.ok(lengths.filledTop < lengths.flagTop);
  assert.equal(lengths.sameWidth, true);
});
