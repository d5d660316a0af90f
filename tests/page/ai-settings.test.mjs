// The assistant's settings card: model and level in the stored record, the key only in the
// key store (or, without the host, in memory), the key of an earlier version moved out.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness, pauseClock } from '../support/browser.mjs';
import { startFakeChatService } from '../support/fake-chat-service.mjs';
import { openAssistant } from '../support/assistant-page.mjs';
import { entry, quiz } from '../support/quiz-page.mjs';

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

// What a request for the first question of the seeded quiz ends in: its error text, or the key it was sent with.
const request = (page) => page.evaluate(() => AIManager.getJustification(StorageManager.getLibrary()[0].data.questoes[0], 0)
  .then(() => 'sent', (error) => error.message));
const SILENT = 'o chaveiro do sistema não respondeu em 10 segundos';

const UNCONFIRMED = 'A chave da API ainda não foi confirmada pelo chaveiro do sistema. Vá em Configurações.';
const pendingStore = `O chaveiro do sistema não respondeu em 10 segundos: a chave ainda pode ser guardada quando ele responder.`;
const sentWith = () => fake.requests.at(-1).headers.authorization;

// The host answers a write it gave up on before the key store did; only a read sent after it tells.
test('a write that never reaches the key store: after 10 s the card shows the key it holds, and requests go by the same', async () => {
  const { page, context } = await openAssistant(harness, fake, {
    entries: [entry('quiz_s', quiz('Chaveiro', 1))],
    host: { key: 'gsk_antiga', silent: ['store_service_key'] },
  });
  await showSettings(page);
  await pauseClock(page);
  const { key, notice } = card(page);
  await key.fill('gsk_nunca_guardada');
  const asked = request(page);
  await page.clock.runFor(9900);
  assert.equal(await notice.isHidden(), true, 'nothing is told before the bound');
  await page.clock.runFor(200);
  assert.equal(await asked, 'sent', 'a request made meanwhile waited for the key store');
  assert.equal(sentWith(), 'Bearer gsk_antiga');
  assert.equal(await key.inputValue(), 'gsk_antiga');
  assert.equal(await notice.textContent(), 'A alteração da chave não ficou no chaveiro do sistema: o campo mostra a chave guardada nele.');
  await context.close();
});

test('a key store that hangs during a write: the card says the key may still be stored, and shows it once the key store answers', async () => {
  const { page, context } = await openAssistant(harness, fake, { host: { key: 'gsk_antiga' } });
  await showSettings(page);
  await pauseClock(page);
  const { key, notice } = card(page);
  await page.evaluate(() => window.__host.pause());
  await key.fill('gsk_nova');
  await page.clock.runFor(10100);
  await notice.waitFor();
  assert.equal(await notice.textContent(), pendingStore);
  await page.evaluate(() => window.__host.resume());
  await notice.waitFor({ state: 'hidden' });
  assert.equal(await page.evaluate(() => window.__host.key), 'gsk_nova');
  assert.equal(await key.inputValue(), 'gsk_nova');
  await context.close();
});

test('a key store that hangs past its second bound: a request says the key is unconfirmed, and once the key store answers, the next one goes by what it holds', async () => {
  const { page, context } = await openAssistant(harness, fake, {
    entries: [entry('quiz_h', quiz('Parado', 1))],
    host: { key: 'gsk_antiga' },
  });
  await showSettings(page);
  await pauseClock(page);
  const { key, notice } = card(page);
  await page.evaluate(() => window.__host.pause());
  await key.fill('gsk_nova');
  const sent = fake.requests.length;
  const asked = request(page);
  await page.clock.runFor(20100);
  assert.equal(await asked, UNCONFIRMED);
  assert.equal(fake.requests.length, sent, 'nothing is sent');
  assert.equal(await notice.textContent(), pendingStore, 'the card still tells what is known');
  assert.equal(await key.inputValue(), 'gsk_nova');

  await page.evaluate(() => window.__host.resume());
  assert.equal(await request(page), 'sent');
  assert.equal(sentWith(), 'Bearer gsk_nova');
  assert.equal(await notice.isHidden(), true);
  assert.equal(await key.inputValue(), 'gsk_nova');
  await context.close();
});

test('a key store that never answers a read: the card says so after 10 s, keeps a key typed meanwhile, and a request says the same', async () => {
  const { page, context } = await openAssistant(harness, fake, {
    entries: [entry('quiz_r', quiz('Leitura', 1))],
    host: { key: 'gsk_antiga', silent: ['read_service_key'] },
  });
  await pauseClock(page);
  await showSettings(page);
  const { key, notice } = card(page);
  await page.clock.runFor(10100);
  await notice.waitFor();
  const unread = `A chave não pôde ser lida do chaveiro do sistema (${SILENT}).`;
  assert.equal(await notice.textContent(), unread);
  assert.equal(await key.inputValue(), '');

  const asked = request(page);
  await page.clock.runFor(10100);
  assert.equal(await asked, `${unread} Vá em Configurações.`);

  await page.locator('.nav-item[data-action="show-library"]').click();
  await showSettings(page);
  await key.fill('gsk_digitada');
  await page.clock.runFor(10100);
  assert.equal(await key.inputValue(), 'gsk_digitada', 'the late read does not undo the typing');
  assert.equal(await notice.isHidden(), true, 'the typed key was stored');
  await context.close();
});

test('a reset whose key removal never answers still reloads the page after 10 s', async () => {
  const { page, context, hostCalls } = await openAssistant(harness, fake, { host: { key: 'gsk_x', silent: ['delete_service_key'] } });
  await showSettings(page);
  await pauseClock(page);
  await page.locator('[data-action="reset-app"]').click();
  await page.locator('#modalBtnConfirm').click();
  await page.evaluate(() => { window.__beforeReset = true; });
  await page.clock.runFor(9900);
  assert.equal(await page.evaluate(() => window.__beforeReset), true);
  assert.ok((await hostCalls()).some((call) => call.command === 'delete_service_key'));
  const reloaded = page.waitForEvent('load');
  await page.clock.runFor(200);
  await reloaded;
  await context.close();
});
