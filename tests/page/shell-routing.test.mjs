// Action routing: the name on the nearest element decides which handler runs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';

const harness = await startPageHarness();
after(() => harness.close());

let page;
let errors;

// A playground of elements that carry action names, with handlers that log
// each call as "name:id-of-the-carrier:event-type".
async function installPlayground() {
  await page.evaluate(() => {
    const area = document.createElement('div');
    area.id = 'playground';
    area.innerHTML = `
      <div id="outer" data-action="log-click" style="padding: 20px;">
        <button type="button" id="inner" data-action="log-click"><span id="innerText">inner</span></button>
        <span id="outerText">outer</span>
      </div>
      <button type="button" id="unknown" data-action="no-such-action">unknown</button>
      <button type="button" id="proto" data-action="toString">proto</button>
      <button type="button" id="disabled" data-action="log-click" disabled>disabled</button>
      <label id="wrapper"><input type="checkbox" id="boxed" data-action="log-click"> texto da opção</label>
      <input type="text" id="typed" data-oninput="log-input" data-onchange="log-change">
      <select id="picked" data-onchange="log-change"><option value="a">a</option><option value="b">b</option></select>
    `;
    document.getElementById('libraryScreen').prepend(area);
    window.routed = [];
    const log = (name) => (event, element) => window.routed.push(`${name}:${element.id}:${event.type}`);
    EventDelegator.registerMultiple({
      'log-click': log('log-click'),
      'log-input': log('log-input'),
      'log-change': log('log-change'),
    });
  });
}

const routed = () => page.evaluate(() => window.routed.splice(0));

before(async () => {
  ({ page, errors } = await harness.open('/index.html'));
  await installPlayground();
});

test('a click runs only the nearest action element, handed the carrier, not the target', async () => {
  await page.click('#innerText');
  assert.deepEqual(await routed(), ['log-click:inner:click']);
  await page.click('#outerText');
  assert.deepEqual(await routed(), ['log-click:outer:click']);
});

test('a label around an action input routes its click once', async () => {
  await page.click('#wrapper', { position: { x: 60, y: 5 } });
  assert.deepEqual(await routed(), ['log-click:boxed:click']);
});

test('disabled buttons, unknown names and inherited object members route nothing', async () => {
  await page.click('#disabled', { force: true });
  await page.click('#unknown');
  await page.click('#proto');
  assert.deepEqual(await routed(), []);
  assert.deepEqual(errors, []);
});

test('typing routes input actions, and edits route change actions', async () => {
  await page.fill('#typed', '');
  await routed();
  await page.type('#typed', 'ab');
  assert.deepEqual(await routed(), ['log-input:typed:input', 'log-input:typed:input']);
  await page.press('#typed', 'Tab');
  assert.deepEqual(await routed(), ['log-change:typed:change']);
  await page.selectOption('#picked', 'b');
  assert.deepEqual(await routed(), ['log-change:picked:change']);
});

test('registering a name again replaces its handler', async () => {
  await page.evaluate(() => EventDelegator.registerMultiple({
    'log-click': (event, element) => window.routed.push(`replaced:${element.id}`),
  }));
  await page.click('#inner');
  assert.deepEqual(await routed(), ['replaced:inner']);
});

test('every drop on the page reaches the creator, and a dropped file never replaces the page', async () => {
  const outcome = await page.evaluate(() => {
    const received = [];
    window.CreatorManager = { _onDrop: (event) => received.push(event.type) };
    const dropOf = (prepare) => {
      const data = new DataTransfer();
      prepare(data);
      const event = new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: data });
      document.getElementById('outer').dispatchEvent(event);
      return event.defaultPrevented;
    };
    const dragover = new DragEvent('dragover', { bubbles: true, cancelable: true });
    document.getElementById('outer').dispatchEvent(dragover);
    const result = {
      dragoverAccepted: dragover.defaultPrevented,
      textDropCancelled: dropOf((data) => data.setData('text/plain', 'x')),
      fileDropCancelled: dropOf((data) => data.items.add(new File(['{}'], 'quiz.json'))),
      received,
    };
    delete window.CreatorManager;
    return result;
  });
  assert.deepEqual(outcome, {
    dragoverAccepted: true,
    textDropCancelled: false,
    fileDropCancelled: true,
    received: ['drop', 'drop'],
  });
});
