// The assistant's settings card: model and level in the stored record, the key only in the
// key store (or, without the host, in memory), the key of an earlier version moved out.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { startFakeChatService } from '../support/fake-chat-service.mjs';
import { openAssistant } from '../support/assistant-page.mjs';

const harness = await startPageHarness();
const fake = await startFakeChatService();
after(() => Promise.all([harness.close(), fake.close()]));

const RECORD = 'studara_ai_config';
const record = (page) => page.evaluate((key) => localStorage.getItem(key), RECORD);
const config = (page) => page.evaluate(() => SettingsManager.getAIConfig());
const showSettings = (page) => page.locator('.nav-item[data-action="show-settings"]').click();
const card = (page) => ({
  key: page.locator('#groqApiKey'),
  model: page.locator('#aiModel'),
  level: page.locator('#aiDetailLevel'),
  notice: page.locator('#aiKeyStoreStatus'),
});

test('without the host the key lives in memory only, trimmed, and the lists are stored', async () => {
  const { page, context, errors } = await openAssistant(harness, fake);
  await showSettings(page);
  const { key, model, level } = card(page);
  assert.equal(await key.getAttribute('type'), 'password');
  assert.deepEqual([await key.inputValue(), await model.inputValue(), await level.inputValue()], ['', 'llama-3.1-8b-instant', 'intermediate']);
  assert.equal(await page.locator('#aiCacheStats').textContent(), 'Cache: 0 justificativa(s) salva(s)');
  assert.deepEqual(await config(page), { detailLevel: 'intermediate', aiModel: 'llama-3.1-8b-instant', apiKey: '' });

  await key.fill('  gsk_memoria  ');
  await model.selectOption('openai/gpt-oss-120b');
  await level.selectOption('advanced');
  assert.equal(await record(page), '{"detailLevel":"advanced","aiModel":"openai/gpt-oss-120b"}');
  assert.deepEqual(await config(page), { detailLevel: 'advanced', aiModel: 'openai/gpt-oss-120b', apiKey: 'gsk_memoria' });

  await page.reload();
  await showSettings(page);
  assert.deepEqual([await key.inputValue(), await model.inputValue(), await level.inputValue()], ['', 'openai/gpt-oss-120b', 'advanced']);
  assert.deepEqual(errors, []);
  await context.close();
});

test('with the host the key goes to the key store at every keystroke and leaves it when emptied', async () => {
  const { page, context, hostCalls } = await openAssistant(harness, fake, {
    host: { key: 'gsk_guardada' },
    store: { [RECORD]: { detailLevel: 'beginner', aiModel: 'modelo-que-nao-existe' } },
  });
  await showSettings(page);
  const { key, model, level } = card(page);
  assert.equal(await key.inputValue(), 'gsk_guardada');
  assert.equal(await level.inputValue(), 'beginner');
  assert.equal(await model.evaluate((select) => select.selectedIndex), -1, 'a model the list does not offer selects nothing');

  await key.fill(' gsk_nova ');
  await key.fill('');
  const keyCalls = (await hostCalls()).filter((call) => call.command.endsWith('_service_key') && call.command !== 'read_service_key');
  assert.deepEqual(keyCalls, [
    { command: 'store_service_key', args: { key: 'gsk_nova' } },
    { command: 'delete_service_key', args: {} },
  ]);
  assert.equal(await page.evaluate(() => window.__host.key), null);
  assert.equal(await record(page), '{"detailLevel":"beginner","aiModel":"llama-3.1-8b-instant"}');
  await context.close();
});

test('a key store that refuses the key says so in the card', async () => {
  const { page, context, logs } = await openAssistant(harness, fake, { host: { refuseKeys: true } });
  await showSettings(page);
  const { key, notice } = card(page);
  await key.fill('gsk_recusada');
  await notice.waitFor();
  assert.equal(await notice.textContent(),
    'A chave não pôde ser guardada no chaveiro do sistema (chaveiro ausente ou bloqueado). As justificativas não poderão ser solicitadas.');
  assert.ok(!(await logs()).some((line) => line.includes('gsk_recusada')), 'the key is in no console line');
  await page.evaluate(() => { window.__host.refuseKeys = false; });
  await key.fill('gsk_aceita');
  await notice.waitFor({ state: 'hidden' });
  assert.equal(await page.evaluate(() => window.__host.key), 'gsk_aceita');
  await context.close();
});

test('a key of an earlier version is moved out of the record into the key store', async () => {
  const old = { detailLevel: 'advanced', aiModel: 'llama-3.3-70b-versatile', apiKey: Buffer.from('gsk_antiga').toString('base64') };

  const accepted = await openAssistant(harness, fake, { host: {}, store: { [RECORD]: old } });
  await showSettings(accepted.page);
  assert.equal(await card(accepted.page).key.inputValue(), 'gsk_antiga');
  assert.equal(await record(accepted.page), '{"detailLevel":"advanced","aiModel":"llama-3.3-70b-versatile"}');
  assert.equal(await accepted.page.evaluate(() => window.__host.key), 'gsk_antiga');
  await accepted.context.close();

  const refused = await openAssistant(harness, fake, { host: { refuseKeys: true }, store: { [RECORD]: old } });
  assert.deepEqual(await config(refused.page), { detailLevel: 'advanced', aiModel: 'llama-3.3-70b-versatile', apiKey: 'gsk_antiga' });
  assert.equal(await record(refused.page), JSON.stringify(old), 'the record keeps the key until the key store takes it');
  await refused.context.close();

  const noHost = await openAssistant(harness, fake, { store: { [RECORD]: { ...old, apiKey: 'não-é-base64!' } } });
  assert.equal((await config(noHost.page)).apiKey, 'não-é-base64!');
  assert.equal(await record(noHost.page), '{"detailLevel":"advanced","aiModel":"llama-3.3-70b-versatile"}');
  await noHost.context.close();
});
