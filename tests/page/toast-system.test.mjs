import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const FIXTURE = '/__fixtures__/components.html';

async function openWithClock() {
  const opened = await harness.open(FIXTURE);
  await opened.page.clock.install({ time: 0 });
  await opened.page.reload();
  await opened.page.clock.pauseAt(3600 * 1000);
  await opened.page.evaluate(() => ToastSystem.init());
  return opened;
}

const toasts = (page) => page.evaluate(() => [...document.querySelectorAll('#toast-container .toast')].map((toast) => ({
  className: toast.className,
  role: toast.getAttribute('role'),
  parts: [...toast.children].map((child) => child.className),
  message: toast.querySelector('.toast-message').textContent,
  messageElements: toast.querySelector('.toast-message').children.length,
  icon: toast.querySelector('.toast-icon path').getAttribute('d'),
  closeLabel: toast.querySelector('.toast-close').getAttribute('aria-label'),
  fading: [toast.style.animationName, toast.style.animationDuration, toast.style.animationFillMode].join(' ').trim(),
})));

test('each type has its icon and edge colour, and the message stays plain text', async () => {
  const { page, context } = await openWithClock();
  const cases = [
    { type: undefined, className: 'toast info', icon: 'info', edge: '--primary-500' },
    { type: 'success', className: 'toast success', icon: 'check', edge: '--success' },
    { type: 'error', className: 'toast error', icon: 'alert', edge: '--error' },
    { type: 'warning', className: 'toast warning', icon: 'alert', edge: '--warning' },
    { type: 'curioso', className: 'toast curioso', icon: 'info', edge: null },
  ];
  for (const { type } of cases) {
    await page.evaluate((kind) => ToastSystem.show('<b>Falha</b> & "erro" <script>x</script>', kind), type);
  }
  const shown = await toasts(page);
  const details = await page.evaluate((names) => {
    const root = getComputedStyle(document.documentElement);
    const probe = document.createElement('div');
    document.body.appendChild(probe);
    const colour = (token) => {
      probe.style.color = `var(${token})`;
      return getComputedStyle(probe).color;
    };
    return {
      paths: Object.fromEntries(names.map((name) => [name, IconSystem._svgFallbacks[name]])),
      tokens: Object.fromEntries(['--primary-500', '--success', '--error', '--warning'].map((token) => [token, colour(token)])),
      edges: [...document.querySelectorAll('#toast-container .toast')].map((toast) => getComputedStyle(toast).borderLeftColor),
      transparent: root.getPropertyValue('--nothing') || 'rgba(0, 0, 0, 0)',
    };
  }, ['info', 'check', 'alert']);
  cases.forEach((expected, index) => {
    const toast = shown[index];
    assert.equal(toast.className, expected.className);
    assert.equal(toast.role, 'alert');
    assert.deepEqual(toast.parts, ['toast-icon', 'toast-message', 'toast-close']);
    assert.equal(toast.message, '<b>Falha</b> & "erro" <script>x</script>');
    assert.equal(toast.messageElements, 0);
    assert.equal(toast.icon, details.paths[expected.icon], `icon of ${expected.className}`);
    assert.equal(toast.closeLabel, 'Fechar');
    assert.equal(details.edges[index], expected.edge ? details.tokens[expected.edge] : details.transparent, `edge of ${expected.className}`);
  });
  await page.locator('#toast-container').screenshot({ path: 'tests/artifacts/toasts-dark.png' });
  await context.close();
});

test('toasts stack in calling order and leave in the same order, each 4.4 s after its start', async () => {
  const { page, context } = await openWithClock();
  await page.evaluate(() => ToastSystem.show('um'));
  await page.clock.runFor(400);
  await page.evaluate(() => ToastSystem.show('dois', 'success'));
  await page.clock.runFor(400);
  await page.evaluate(() => ToastSystem.show('três', 'error'));
  const messages = async () => (await toasts(page)).map((toast) => toast.message);
  assert.deepEqual(await messages(), ['um', 'dois', 'três']);

  await page.clock.runFor(4000 - 800 - 1);
  assert.equal((await toasts(page))[0].fading, '');
  await page.clock.runFor(1);
  assert.equal((await toasts(page))[0].fading, 'fadeOut 0.4s forwards');
  await page.clock.runFor(399);
  assert.deepEqual(await messages(), ['um', 'dois', 'três']);
  await page.clock.runFor(1);
  assert.deepEqual(await messages(), ['dois', 'três'], 'the first leaves 4.4 s after it started');
  await page.clock.runFor(400);
  assert.deepEqual(await messages(), ['três']);
  await page.clock.runFor(400);
  assert.deepEqual(await messages(), []);
  await context.close();
});

test('the close button removes its toast at once and the later timers do nothing visible', async () => {
  const { page, context } = await openWithClock();
  await page.evaluate(() => {
    ToastSystem.show('fechar já');
    ToastSystem.show('fica');
  });
  // Clicked once it has slid in: a click during the slide can land where the button was.
  const closing = page.locator('.toast', { hasText: 'fechar já' });
  await closing.evaluate((toast) => Promise.all(toast.getAnimations().map((animation) => animation.finished)));
  await closing.locator('.toast-close').click();
  assert.deepEqual((await toasts(page)).map((toast) => toast.message), ['fica']);
  await page.clock.runFor(4400);
  assert.deepEqual(await toasts(page), []);
  await context.close();
});

test('without a toast container nothing is shown and nothing fails', async () => {
  const { page, context, errors } = await harness.open('/__fixtures__/blank.html');
  await page.addScriptTag({ content: 'const CONFIG = { TIMINGS: { TOAST_DURATION: 4000 } };' });
  await page.addScriptTag({ url: '/js/components/icon-system.js' });
  await page.addScriptTag({ url: '/js/components/toast-system.js' });
  const count = await page.evaluate(() => {
    ToastSystem.show('ninguém vê');
    return document.querySelectorAll('.toast').length;
  });
  assert.equal(count, 0);
  assert.deepEqual(errors, []);
  await context.close();
});
