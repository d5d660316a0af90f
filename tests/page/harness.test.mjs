import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';

const harness = await startPageHarness();
after(() => harness.close());

test('the harness serves fixtures and keeps the page off the network', async () => {
  const { page, context } = await harness.open('/__fixtures__/blank.html');
  assert.equal(await page.title(), 'fixture');
  const offline = await page.evaluate(() => fetch('https://example.invalid/').then(() => 'reached', () => 'refused'));
  assert.equal(offline, 'refused');
  await context.close();
});
