'use strict';

// The settings kept by the page: the mapped quiz folders and the explanations assistant.
window.SettingsManager = {
  // ---- Mapped quiz folders ----

  // ---- Assistant ----

  _AI_DEFAULTS: { detailLevel: 'intermediate', aiModel: 'llama-3.1-8b-instant' },
  // The service key held by the page itself: always without the host, and with it only for a key
  // from an earlier version that the key store refused to take over.
  _memoryKey: '',
  // Numbers the key-store calls, so the card only reports the outcome of the latest one.
  _keyStoreCall: 0,

  // The stored record, with a key of an earlier version moved out of it first; null without one.
  async _readAIRecord() {
    let record = null;
    try {
      const text = localStorage.getItem(CONFIG.STORAGE.AI_CONFIG_KEY);
      if (text) record = JSON.parse(text);
    } catch (error) {
      console.error(`Error reading ${CONFIG.STORAGE.AI_CONFIG_KEY} from storage`, error);
    }
    if (!StorageManager._isRecord(record)) return null;
    if (!Object.hasOwn(record, 'apiKey')) return record;
    const { apiKey, ...rest } = record;
    if (typeof apiKey !== 'string' || apiKey === '') {
      StorageManager.set(CONFIG.STORAGE.AI_CONFIG_KEY, rest);
      return rest;
    }
    const key = SettingsManager._decodeBase64(apiKey);
    if (!StorageManager._host()) {
      SettingsManager._memoryKey = key;
      StorageManager.set(CONFIG.STORAGE.AI_CONFIG_KEY, rest);
      return rest;
    }
    try {
      await StorageManager._invokeHost('store_service_key', { key });
      SettingsManager._memoryKey = '';
      StorageManager.set(CONFIG.STORAGE.AI_CONFIG_KEY, rest);
    } catch (error) {
      console.warn('The key store refused the key of an earlier version:', error);
      SettingsManager._memoryKey = key;
    }
    return rest;
  },

  // Earlier versions kept the key in Base64; text that is not Base64 is the key itself.
  _decodeBase64(text) {
    try {
      const bytes = Uint8Array.from(atob(text), (ch) => ch.charCodeAt(0));
      return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch {
      return text;
    }
  },

  // The key as the key store (or, without the host, the page) holds it; "" when none is known.
  async _readServiceKey() {
    if (!StorageManager._host()) return SettingsManager._memoryKey;
    try {
      const key = await StorageManager._invokeHost('read_service_key', {});
      return typeof key === 'string' && key !== '' ? key : SettingsManager._memoryKey;
    } catch (error) {
      console.warn('read_service_key failed:', error);
      SettingsManager._showKeyStoreProblem('A chave não pôde ser lida do chaveiro do sistema (chaveiro ausente ou bloqueado).');
      return SettingsManager._memoryKey;
    }
  },

  async loadAIConfig() {
    const record = await SettingsManager._readAIRecord();
    const level = document.getElementById('aiDetailLevel');
    const model = document.getElementById('aiModel');
    if (record) {
      if (level) level.value = record.detailLevel || SettingsManager._AI_DEFAULTS.detailLevel;
      if (model) model.value = record.aiModel || SettingsManager._AI_DEFAULTS.aiModel;
    }
    SettingsManager._showKeyStoreProblem('');
    const key = await SettingsManager._readServiceKey();
    const field = document.getElementById('groqApiKey');
    if (field) field.value = key;
    SettingsManager.updateCacheStats();
  },

  saveAIConfig() {
    const field = document.getElementById('groqApiKey');
    const level = document.getElementById('aiDetailLevel');
    const model = document.getElementById('aiModel');
    const key = field ? field.value.trim() : '';
    StorageManager.set(CONFIG.STORAGE.AI_CONFIG_KEY, {
      detailLevel: (level && level.value) || SettingsManager._AI_DEFAULTS.detailLevel,
      aiModel: (model && model.value) || SettingsManager._AI_DEFAULTS.aiModel,
    });
    if (!StorageManager._host()) {
      SettingsManager._memoryKey = key;
      return;
    }
    // The typed key now decides; a key kept from an earlier version no longer applies.
    SettingsManager._memoryKey = '';
    const call = ++SettingsManager._keyStoreCall;
    const command = key ? 'store_service_key' : 'delete_service_key';
    StorageManager._invokeHost(command, key ? { key } : {}).then(
      () => {
        if (call === SettingsManager._keyStoreCall) SettingsManager._showKeyStoreProblem('');
      },
      (error) => {
        console.warn(`${command} failed:`, error);
        if (call !== SettingsManager._keyStoreCall) return;
        SettingsManager._showKeyStoreProblem(key
          ? 'A chave não pôde ser guardada no chaveiro do sistema (chaveiro ausente ou bloqueado). As justificativas não poderão ser solicitadas.'
          : 'A chave não pôde ser removida do chaveiro do sistema (chaveiro ausente ou bloqueado).');
      },
    );
  },

  // An empty text hides the notice.
  _showKeyStoreProblem(text) {
    const notice = document.getElementById('aiKeyStoreStatus');
    if (!notice) return;
    notice.textContent = text;
    notice.classList.toggle('hidden', !text);
  },

  async getAIConfig() {
    const record = await SettingsManager._readAIRecord();
    const settings = record
      ? { detailLevel: record.detailLevel, aiModel: record.aiModel }
      : { ...SettingsManager._AI_DEFAULTS };
    settings.apiKey = await SettingsManager._readServiceKey();
    return settings;
  },

  clearAICache() {
    ModalManager.confirm('Deseja realmente limpar todo o cache de justificativas da IA?', () => {
      StorageManager.set(CONFIG.STORAGE.AI_CACHE_KEY, {});
      SettingsManager.updateCacheStats();
      ToastSystem.show('Cache de IA limpo.', 'info');
    });
  },

  updateCacheStats() {
    const counter = document.getElementById('aiCacheStats');
    if (counter) counter.textContent = `Cache: ${Object.keys(SettingsManager.getAICache()).length} justificativa(s) salva(s)`;
  },

  getAICache() {
    return StorageManager.get(CONFIG.STORAGE.AI_CACHE_KEY, {});
  },

  // Keys made from short ids repeat across questions, so an entry that names its question
  // counts only for that question; entries of earlier versions name none and count for any.
  getFromAICache(key, question) {
    const cache = SettingsManager.getAICache();
    if (!Object.hasOwn(cache, key)) return null;
    const entry = cache[key];
    if (entry === null || entry === undefined) return null;
    if (question && StorageManager._isRecord(entry) && StorageManager._isRecord(entry.question)
      && !SettingsManager._sameQuestion(entry.question, SettingsManager._questionTexts(question))) return null;
    return entry;
  },

  // False when the storage refuses the write; the cache then stays as it was.
  saveToAICache(key, justification, question) {
    const cache = SettingsManager.getAICache();
    const { timestamp, question: former, ...fields } = justification;
    const entry = { ...fields };
    if (question) entry.question = SettingsManager._questionTexts(question);
    entry.timestamp = Date.now();
    cache[key] = entry;
    const saved = StorageManager.set(CONFIG.STORAGE.AI_CACHE_KEY, cache);
    SettingsManager.updateCacheStats();
    return saved;
  },

  removeFromAICache(key) {
    const cache = SettingsManager.getAICache();
    delete cache[key];
    StorageManager.set(CONFIG.STORAGE.AI_CACHE_KEY, cache);
    SettingsManager.updateCacheStats();
  },

  // What tells a question apart whatever order its alternatives are shown in.
  _questionTexts(question) {
    const alternatives = Array.isArray(question.alternativas) ? question.alternativas : [];
    return {
      enunciado: String(question.enunciado ?? ''),
      alternativas: alternatives.map((alternative) => String(alternative?.texto ?? '')).sort(),
    };
  },

  _sameQuestion(stored, shown) {
    return stored.enunciado === shown.enunciado
      && Array.isArray(stored.alternativas)
      && stored.alternativas.length === shown.alternativas.length
      && stored.alternativas.every((text, i) => text === shown.alternativas[i]);
  },
};
