import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';

const harness = await startPageHarness();
after(() => harness.close());

let page;
let context;
let errors;
before(async () => {
  ({ page, context, errors } = await harness.open('/__fixtures__/components.html'));
});

const FIXTURE = '/__fixtures__/components.html';

async function fresh() {
  await page.goto(harness.origin + FIXTURE);
  await page.evaluate(() => {
    window.calls = [];
    document.getElementById('opener').focus();
  });
}

const dialogState = () => page.evaluate(() => ({
  open: !document.getElementById('customModal').classList.contains('hidden'),
  title: document.getElementById('modalTitle').textContent,
  message: document.getElementById('modalMessage').textContent,
  messageElements: document.getElementById('modalMessage').children.length,
  cancelShown: !document.getElementById('modalBtnCancel').classList.contains('hidden'),
  cancelText: document.getElementById('modalBtnCancel').textContent,
  confirmText: document.getElementById('modalBtnConfirm').textContent,
  focused: document.activeElement.id,
}));

test('a notice shows its texts literally, offers one button and leaves focus where it was', async () => {
  await fresh();
  await page.evaluate(() => ModalManager.alert('Tom & "Jerry" <b>negrito</b>', 'Título <i>&amp;</i>'));
  const shown = await dialogState();
  assert.deepEqual(
    { ...shown },
    {
      open: true,
      title: 'Título <i>&amp;</i>',
      message: 'Tom & "Jerry" <b>negrito</b>',
      messageElements: 0,
      cancelShown: false,
      cancelText: 'CANCELAR',
      confirmText: 'OK',
      focused: 'opener',
    },
  );
  await page.evaluate(() => ModalManager.alert('sem título'));
  assert.equal((await dialogState()).title, 'AVISO DO SISTEMA');
  await page.click('#modalBtnConfirm');
  assert.equal((await dialogState()).open, false);
});

test('confirm reads its third argument as cancel callback, title or options', async () => {
  const cases = [
    { third: 'absent', title: 'CONFIRMAÇÃO', confirm: 'CONFIRMAR', cancel: 'CANCELAR', cancelCalls: 0 },
    { third: 'null', title: 'CONFIRMAÇÃO', confirm: 'CONFIRMAR', cancel: 'CANCELAR', cancelCalls: 0 },
    { third: 'function', title: 'CONFIRMAÇÃO', confirm: 'CONFIRMAR', cancel: 'CANCELAR', cancelCalls: 1 },
    { third: 'text', title: 'EXCLUIR?', confirm: 'CONFIRMAR', cancel: 'CANCELAR', cancelCalls: 0 },
    { third: 'object', title: 'RETOMAR PROGRESSO', confirm: 'RETOMAR', cancel: 'NOVA TENTATIVA', cancelCalls: 1 },
    { third: 'partial object', title: 'CONFIRMAÇÃO', confirm: 'SIM', cancel: 'CANCELAR', cancelCalls: 0 },
  ];
  for (const expected of cases) {
    for (const button of ['#modalBtnCancel', '#modalBtnConfirm']) {
      await fresh();
      await page.evaluate((kind) => {
        const onConfirm = () => calls.push('confirm');
        const onCancel = () => calls.push('cancel');
        const thirds = {
          absent: undefined,
          null: null,
          function: onCancel,
          text: 'EXCLUIR?',
          object: { title: 'RETOMAR PROGRESSO', confirmText: 'RETOMAR', cancelText: 'NOVA TENTATIVA', onCancel },
          'partial object': { confirmText: 'SIM' },
        };
        if (kind === 'absent') ModalManager.confirm('Continuar?', onConfirm);
        else ModalManager.confirm('Continuar?', onConfirm, thirds[kind]);
      }, expected.third);
      const shown = await dialogState();
      assert.deepEqual(
        [shown.open, shown.title, shown.message, shown.cancelShown, shown.confirmText, shown.cancelText],
        [true, expected.title, 'Continuar?', true, expected.confirm, expected.cancel],
        expected.third,
      );
      await page.click(button);
      const calls = await page.evaluate(() => calls);
      const want = button === '#modalBtnConfirm' ? ['confirm'] : Array(expected.cancelCalls).fill('cancel');
      assert.deepEqual(calls, want, `${expected.third} ${button}`);
      assert.equal((await dialogState()).open, false);
    }
  }
});

test('each use of the generic dialog replaces what the previous one set', async () => {
  await fresh();
  await page.evaluate(() => {
    ModalManager.confirm('Apagar?', () => calls.push('confirm'), () => calls.push('cancel'));
    ModalManager.alert('Aviso simples');
  });
  let shown = await dialogState();
  assert.equal(shown.cancelShown, false);
  assert.equal(shown.confirmText, 'OK');
  await page.click('#modalBtnConfirm');
  assert.deepEqual(await page.evaluate(() => calls), []);

  await page.evaluate(() => {
    ModalManager.custom({
      title: 'ESCALA',
      body: '<div class="grid-test"><button type="button" id="inner">x</button></div>',
      confirmText: 'FECHAR',
      onConfirm: () => calls.push(document.getElementById('customModal').classList.contains('hidden') ? 'after close' : 'before close'),
    });
  });
  shown = await dialogState();
  assert.deepEqual([shown.title, shown.confirmText, shown.cancelShown, shown.messageElements], ['ESCALA', 'FECHAR', false, 1]);
  await page.click('#modalBtnConfirm');
  assert.deepEqual(await page.evaluate(() => calls), ['after close']);

  await page.evaluate(() => ModalManager.alert('Outra vez'));
  await page.click('#modalBtnConfirm');
  assert.deepEqual(await page.evaluate(() => calls), ['after close'], 'the custom callback ran only once');
  shown = await dialogState();
  assert.equal(shown.messageElements, 0);
});

test('a failing callback still ends with the dialog closed', async () => {
  await fresh();
  await page.evaluate(() => ModalManager.confirm('Falhar?', () => { throw new Error('falhou'); }));
  const before = errors.length;
  await page.click('#modalBtnConfirm');
  assert.equal((await dialogState()).open, false);
  assert.equal(errors.length, before + 1);
  errors.length = before;
});

test('in the page, a dialog button closes the dialog once, and a dialog that its callback opens stays open', async () => {
  const shell = await harness.open('/index.html');
  const { page: app } = shell;
  await app.waitForFunction(() => document.querySelector('[data-action="toggle-sidebar"] svg'));
  await app.evaluate(() => {
    window.closes = [];
    const close = ModalManager.close.bind(ModalManager);
    ModalManager.close = (id) => {
      window.closes.push(id);
      close(id);
    };
    document.getElementById('librarySearch').focus();
  });
  const state = () => app.evaluate(() => ({
    open: !document.getElementById('customModal').classList.contains('hidden'),
    message: document.getElementById('modalMessage').textContent,
    closes: window.closes.splice(0),
    focused: document.activeElement.id,
  }));

  await app.evaluate(() => ModalManager.confirm('Excluir?', () => ModalManager.alert('Excluído.')));
  await app.click('#modalBtnConfirm');
  assert.deepEqual(await state(), { open: true, message: 'Excluído.', closes: ['customModal'], focused: 'librarySearch' });
  await app.click('#modalBtnConfirm');
  assert.deepEqual(await state(), { open: false, message: 'Excluído.', closes: ['customModal'], focused: 'librarySearch' });

  await app.evaluate(() => ModalManager.confirm('Descartar?', () => {}, () => ModalManager.alert('Mantido.')));
  await app.click('#modalBtnCancel');
  assert.deepEqual(await state(), { open: true, message: 'Mantido.', closes: ['customModal'], focused: 'librarySearch' });
  await app.keyboard.press('Escape');
  assert.equal((await state()).open, false);

  // The overlays' other close buttons still close through the routed action.
  await app.evaluate(() => ModalManager.open('quizOptionsModal'));
  await app.click('#quizOptionsModal [data-action="close-modal"]');
  assert.equal(await app.evaluate(() => document.getElementById('quizOptionsModal').classList.contains('hidden')), true);
  assert.deepEqual(shell.errors, []);
  await shell.context.close();
});

test('Tab and Shift+Tab wrap inside an open dialog and focus comes back on close', async () => {
  await fresh();
  await page.evaluate(() => ModalManager.open('overlayA'));
  const focused = () => page.evaluate(() => document.activeElement.id);
  assert.equal(await focused(), 'aFirst');
  assert.deepEqual(
    await page.evaluate(() => [overlayA.getAttribute('role'), overlayA.getAttribute('aria-modal')]),
    ['dialog', 'true'],
  );
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'aMiddle');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'aLast');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'aFirst');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(), 'aLast');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(), 'aMiddle');

  await page.evaluate(() => ModalManager.close('overlayA'));
  assert.equal(await focused(), 'opener');
  // Closed: Tab moves on through the page again.
  await page.evaluate(() => document.getElementById('aLast').focus());
  const trapped = await page.evaluate(() => {
    const event = new KeyboardEvent('keydown', { key: 'Tab', bubbles: true, cancelable: true });
    document.getElementById('aLast').dispatchEvent(event);
    return event.defaultPrevented;
  });
  assert.equal(trapped, false);
});

test('a second dialog takes over the remembered focus', async () => {
  await fresh();
  await page.evaluate(() => {
    ModalManager.open('overlayA');
    document.getElementById('aMiddle').focus();
    ModalManager.confirm('Segundo?', () => {});
  });
  assert.equal(await page.evaluate(() => document.activeElement.id), 'modalBtnCancel');
  await page.click('#modalBtnCancel');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'aMiddle');
  // The later close restores nothing: the field, hidden with its dialog, loses the focus at the
  // next frame, and no element takes it.
  await page.evaluate(() => ModalManager.close('overlayA'));
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
});

test('closeAll closes every open overlay, also those shown by class alone; unknown ids are ignored', async () => {
  await fresh();
  const openIds = await page.evaluate(() => {
    ModalManager.open('nope');
    ModalManager.close('nope');
    ModalManager.open('overlayA');
    document.getElementById('customModal').classList.remove('hidden');
    ModalManager.closeAll();
    return [...document.querySelectorAll('.modal-overlay:not(.hidden)')].map((overlay) => overlay.id);
  });
  assert.deepEqual(openIds, []);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'opener');
  assert.deepEqual(errors, []);
});

after(() => context.close());
