import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness, pauseClock } from '../support/browser.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const VIEWPORT = { width: 800, height: 600 };
let page;
before(async () => {
  ({ page } = await harness.open('/__fixtures__/components.html', { viewport: VIEWPORT }));
  await page.addStyleTag({ content: '[data-tooltip] { position: absolute; display: inline-block; padding: 6px; }' });
  await page.evaluate(() => TooltipSystem.init());
  // The 100 ms hide delay and the placing frame pass only with page.clock.runFor.
  await pauseClock(page);
});

const tooltip = () => page.evaluate(() => {
  const element = document.querySelector('.app-tooltip');
  const box = element.getBoundingClientRect();
  return {
    count: document.querySelectorAll('.app-tooltip').length,
    shown: !element.classList.contains('hidden'),
    text: element.textContent,
    role: element.getAttribute('role'),
    box: { left: box.left, right: box.right, top: box.top, bottom: box.bottom },
  };
});

async function place(selector, style) {
  await page.evaluate(([sel, css]) => document.querySelector(sel).setAttribute('style', css), [selector, style]);
}

// Placed on the next frame; measured once its 0.15 s entrance has played.
async function settle() {
  await page.clock.runFor(32);
  await page.evaluate(() => Promise.all(document.querySelector('.app-tooltip').getAnimations().map((a) => a.finished)));
}

async function reset() {
  await page.mouse.move(790, 590);
  await page.evaluate(() => document.activeElement.blur());
  await page.clock.runFor(150);
}

test('hovering shows the tooltip centred 8 px below its element, leaving hides it 100 ms later', async () => {
  await reset();
  await place('#tipTarget', 'left: 300px; top: 100px');
  await page.hover('#tipTarget');
  await settle();
  const shown = await tooltip();
  const target = await page.locator('#tipTarget').boundingBox();
  assert.equal(shown.count, 1);
  assert.equal(shown.role, 'tooltip');
  assert.equal(shown.shown, true);
  assert.equal(shown.text, 'Dica de teste');
  assert.ok(Math.abs(shown.box.top - (target.y + target.height + 8)) < 0.5);
  const centre = (shown.box.left + shown.box.right) / 2;
  assert.ok(Math.abs(centre - (target.x + target.width / 2)) < 0.5);

  await page.mouse.move(790, 590);
  await page.clock.runFor(99);
  assert.equal((await tooltip()).shown, true, 'still shown 99 ms after leaving');
  await page.clock.runFor(1);
  assert.equal((await tooltip()).shown, false);
});

test('near the right edge the tooltip ends 10 px before it; near the bottom it goes above', async () => {
  await reset();
  await place('#tipTarget', 'right: 0; top: 100px');
  await page.hover('#tipTarget');
  await settle();
  let shown = await tooltip();
  assert.ok(Math.abs(shown.box.right - (VIEWPORT.width - 10)) < 0.5, `right edge at ${shown.box.right}`);

  await reset();
  await place('#tipTarget', 'left: 0; bottom: 0');
  await page.hover('#tipTarget');
  await settle();
  shown = await tooltip();
  const target = await page.locator('#tipTarget').boundingBox();
  assert.ok(Math.abs(shown.box.bottom - (target.y - 8)) < 0.5, 'placed 8 px above');
  assert.ok(Math.abs(shown.box.left - 10) < 0.5, 'kept 10 px from the left edge');
});

test('moving onto an inner element and back out counts as leaving', async () => {
  await reset();
  await place('#tipTarget', 'left: 200px; top: 200px');
  await page.hover('#tipInner');
  await settle();
  assert.equal((await tooltip()).shown, true);
  const outer = await page.locator('#tipTarget').boundingBox();
  await page.mouse.move(outer.x + 2, outer.y + 2);
  await page.clock.runFor(100);
  assert.equal((await tooltip()).shown, false);
});

test('going straight from one tooltip element to another keeps it shown and moves it', async () => {
  await reset();
  await place('#tipTarget', 'left: 100px; top: 300px');
  await place('#tipField', 'left: 400px; top: 300px');
  await page.hover('#tipTarget');
  await page.hover('#tipField');
  await page.clock.runFor(160);
  await settle();
  const shown = await tooltip();
  assert.equal(shown.shown, true);
  assert.equal(shown.text, 'Dica do campo');
  assert.ok(shown.box.left > 300);
});

test('focus shows the tooltip, the pointer leaving hides it though focus stays; an empty text shows nothing', async () => {
  await reset();
  await place('#tipField', 'left: 400px; top: 300px');
  await page.focus('#tipField');
  await settle();
  assert.deepEqual([(await tooltip()).shown, (await tooltip()).text], [true, 'Dica do campo']);
  await page.hover('#tipField');
  await page.mouse.move(790, 590);
  await page.clock.runFor(100);
  assert.equal((await tooltip()).shown, false);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'tipField');

  await reset();
  await place('#tipEmpty', 'left: 100px; top: 450px');
  await page.hover('#tipEmpty');
  await settle();
  assert.equal((await tooltip()).shown, false);
});

test('the text is plain and the tooltip lies above every dialog', async () => {
  await reset();
  await page.evaluate(() => document.getElementById('tipTarget').setAttribute('data-tooltip', '<b>negrito</b> & cia'));
  await place('#tipTarget', 'left: 300px; top: 100px');
  await page.hover('#tipTarget');
  await settle();
  const details = await page.evaluate(() => {
    const element = document.querySelector('.app-tooltip');
    return {
      text: element.textContent,
      children: element.children.length,
      zIndex: Number(getComputedStyle(element).zIndex),
      overlayZ: Number(getComputedStyle(document.querySelector('.modal-overlay')).zIndex),
      pointer: getComputedStyle(element).pointerEvents,
      wrap: getComputedStyle(element).whiteSpace,
    };
  });
  assert.deepEqual(details, { text: '<b>negrito</b> & cia', children: 0, zIndex: 9999, overlayZ: 2000, pointer: 'none', wrap: 'nowrap' });
});
