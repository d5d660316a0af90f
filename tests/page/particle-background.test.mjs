import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';

const harness = await startPageHarness();
after(() => harness.close());

function seed(values) {
  localStorage.setItem('studara_first_visit', 'false');
  for (const [key, value] of Object.entries(values)) {
    if (localStorage.getItem(key) === null) localStorage.setItem(key, value);
  }
}

async function openPage(viewport, stored = {}) {
  const opened = await harness.open('/index.html', { viewport, init: seed, initArg: stored, starField: true });
  await opened.page.waitForFunction(() => ParticleBackground.running && ParticleBackground.stars.length > 0);
  return opened;
}

// Counts the frames drawn from now on.
const countFrames = (page) => page.evaluate(() => {
  window.framesDrawn = 0;
  const clear = ParticleBackground.ctx.clearRect.bind(ParticleBackground.ctx);
  ParticleBackground.ctx.clearRect = (...args) => {
    window.framesDrawn++;
    clear(...args);
  };
});
const nextFrames = (page, count = 2) => page.evaluate((n) => new Promise((resolve) => {
  const step = () => (n-- > 0 ? requestAnimationFrame(step) : resolve());
  step();
}), count);

test('the star count follows the window area at start, between 150 and 400', async () => {
  for (const [width, height, stars] of [[800, 600, 150], [1280, 720, 184], [1920, 1080, 400]]) {
    const { page, context } = await openPage({ width, height });
    const field = await page.evaluate(() => {
      const canvas = document.getElementById('particleCanvas');
      const style = getComputedStyle(canvas);
      return {
        stars: ParticleBackground.stars.length,
        firstChild: document.body.firstElementChild === canvas,
        buffer: [canvas.width, canvas.height],
        look: [style.position, style.zIndex, style.pointerEvents, style.display, style.top, style.left],
        accentStars: ParticleBackground.stars.filter((star) => star.isAccent).length,
      };
    });
    assert.equal(field.stars, stars, `${width} × ${height}`);
    assert.equal(field.firstChild, true);
    assert.deepEqual(field.buffer, [width, height]);
    assert.deepEqual(field.look, ['fixed', '-1', 'none', 'block', '0px', '0px']);
    assert.ok(field.accentStars < stars * 0.2);
    await context.close();
  }
});

test('a resize sizes the buffer again and keeps the same stars', async () => {
  const { page, context } = await openPage({ width: 800, height: 600 });
  await page.evaluate(() => { window.firstStars = ParticleBackground.stars.slice(); });
  await page.setViewportSize({ width: 1200, height: 900 });
  await page.waitForFunction(() => document.getElementById('particleCanvas').width === 1200);
  const kept = await page.evaluate(() => ({
    same: ParticleBackground.stars.length === firstStars.length && ParticleBackground.stars.every((star, i) => star === firstStars[i]),
    inside: ParticleBackground.stars.every((star) => star.x <= 800 && star.y <= 600),
    buffer: [ParticleBackground.canvas.width, ParticleBackground.canvas.height],
  }));
  assert.deepEqual(kept, { same: true, inside: true, buffer: [1200, 900] });
  await context.close();
});

test('the stars follow the accent and the theme at once; opacities stay those of the start', async () => {
  const { page, context } = await openPage({ width: 800, height: 600 });
  const before = await page.evaluate(() => ({
    accent: ParticleBackground.accentColor,
    colour: ParticleBackground.starColor,
    alphas: ParticleBackground.stars.map((star) => star.baseAlpha),
  }));
  assert.deepEqual([before.accent, before.colour], ['#67e8f9', '#ffffff']);
  assert.ok(before.alphas.every((alpha) => alpha >= 0.15 && alpha < 0.95));

  await page.evaluate(() => ThemeManager.applyAccent('rose'));
  assert.equal(await page.evaluate(() => ParticleBackground.accentColor), '#fb7185');
  await page.evaluate(() => ThemeManager.toggle());
  const after = await page.evaluate(() => ({
    accent: ParticleBackground.accentColor,
    colour: ParticleBackground.starColor,
    alphas: ParticleBackground.stars.map((star) => star.baseAlpha),
  }));
  assert.deepEqual([after.accent, after.colour], ['#e11d48', 'rgba(0,0,0,0.45)']);
  assert.deepEqual(after.alphas, before.alphas);
  await context.close();

  const light = await openPage({ width: 800, height: 600 }, { studara_theme: 'light' });
  const alphas = await light.page.evaluate(() => ParticleBackground.stars.map((star) => star.baseAlpha));
  assert.ok(alphas.every((alpha) => alpha >= 0.08 && alpha < 0.4), 'a light start uses the light range');
  await light.context.close();
});

test('the frame loop stops while the page is hidden and resumes when it shows again', async () => {
  const { page, context } = await openPage({ width: 800, height: 600 });
  await countFrames(page);
  await nextFrames(page, 3);
  assert.ok(await page.evaluate(() => window.framesDrawn) >= 2);

  const setHidden = (hidden) => page.evaluate((value) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => value });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (value ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);

  await setHidden(true);
  const pausedAt = await page.evaluate(() => [window.framesDrawn, ParticleBackground.animationId]);
  assert.equal(pausedAt[1], null, 'no frame is pending');
  await nextFrames(page, 5);
  assert.equal(await page.evaluate(() => window.framesDrawn), pausedAt[0]);

  await setHidden(false);
  await nextFrames(page, 3);
  assert.ok(await page.evaluate(() => window.framesDrawn) > pausedAt[0]);
  await page.evaluate(() => ParticleBackground.start());
  assert.equal(await page.evaluate(() => ParticleBackground.running), true, 'a second start adds no second loop');
  await context.close();
});

test('a shooting star is removed when its life runs out or it leaves the window by 200 px', async () => {
  const { page, context } = await openPage({ width: 800, height: 600 });
  const survivors = await page.evaluate(() => new Promise((resolve) => {
    const shot = (overrides) => ({ x: 400, y: 100, vx: 0, vy: 0, life: 1, decay: 0.01, length: 80, width: 2, ...overrides });
    ParticleBackground.lastShootingStar = performance.now() / 1000 + 60;
    ParticleBackground.shootingStars = [
      shot({ tag: 'alive' }),
      shot({ tag: 'spent', life: 0.005 }),
      shot({ tag: 'left', x: -199, vx: -200 }),
      shot({ tag: 'right', x: 999, vx: 200 }),
      shot({ tag: 'below', y: 799, vy: 200 }),
    ];
    requestAnimationFrame(() => requestAnimationFrame(() => resolve(ParticleBackground.shootingStars.map((s) => s.tag))));
  }));
  assert.deepEqual(survivors, ['alive']);
  await context.close();
});
