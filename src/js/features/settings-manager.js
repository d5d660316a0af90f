'use strict';

// The settings kept outside the reading font and the backup: the mapped quiz folders and the assistant.
window.SettingsManager = {
  // ---- Mapped quiz folders ----

  // Paths are compared as exact texts: no case folding, no separator or trailing-slash normalisation.
  _key: 'studara_folders',

  getFolders() {
    return StorageManager.get(this._key, []);
  },

  addFolder(path) {
    const folders = this.getFolders();
    if (folders.includes(path)) return false;
    folders.push(path);
    StorageManager.set(this._key, folders);
    return true;
  },

  // Whether the store took the shorter list.
  removeFolder(path) {
    return StorageManager.set(this._key, this.getFolders().filter((folder) => folder !== path));
  },

  // Paths reach the page as text and attributes only, so "&" or "<" in a folder name show literally.
  renderFolders() {
    const list = document.getElementById('folderSettingsList');
    if (!list) return;
    const folders = this.getFolders();
    // Drawn at every visit of the screen: rows built anew for the same list would only be garbage.
    if (!this._listShows(list, folders)) list.replaceChildren(...this._folderRows(folders));
    IconSystem.inject();
  },

  _folderRows(folders) {
    if (folders.length > 0) return folders.map((folder) => this._folderRow(folder));
    const empty = document.createElement('p');
    empty.className = 'folder-empty text-muted';
    empty.textContent = 'Nenhuma pasta mapeada. Clique em "Adicionar Pasta" para começar.';
    return [empty];
  },

  // Whether the list shows exactly these folders, in this order (or the empty line for none).
  _listShows(list, folders) {
    const rows = Array.from(list.children);
    if (folders.length === 0) return rows.length === 1 && rows[0].classList.contains('folder-empty');
    return rows.length === folders.length && rows.every((row, i) => {
      const remove = row.querySelector('[data-action="remove-local-folder"]');
      return remove !== null && remove.dataset.path === folders[i];
    });
  },

  _folderRow(folder) {
    const row = document.createElement('div');
    row.className = 'folder-item';

    const icon = IconSystem.holder('folder', 'sm');
    icon.className = 'folder-item-icon';

    const path = document.createElement('span');
    path.className = 'folder-item-path';
    path.textContent = folder;
    path.title = folder;

    const remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'btn-ghost btn-delete';
    remove.title = 'Remover pasta';
    remove.setAttribute('aria-label', 'Remover pasta');
    remove.dataset.action = 'remove-local-folder';
    remove.dataset.path = folder;
    remove.append(IconSystem.holder('trash', 'sm'));

    row.append(icon, path, remove);
    return row;
  },

  async openFolderDialog() {
    const host = typeof __HOST__ === 'undefined' ? null : __HOST__;
    if (!host || !host.dialog || typeof host.dialog.open !== 'function') {
      console.warn('Desktop host not detected: folders cannot be read in a plain browser.');
      const answer = window.prompt('O aplicativo desktop não foi detectado. Digite um caminho de pasta para teste:');
      if (!answer) return;
      this.addFolder(answer);
      this.renderFolders();
      return;
    }
    try {
      const path = await host.dialog.open({ directory: true, multiple: false });
      if (!path) return;
      this.addFolder(path);
      this.renderFolders();
      if (!this.getFolders().includes(path)) {
        ToastSystem.show(`O diretório "${path}" não foi adicionado: ${StorageManager.FULL_REASON}.`, 'error');
        return;
      }
      await StorageManager.loadLibrary();
      LibraryManager.render();
    } catch (error) {
      console.error('Failed to open dialog', error);
    }
  },

  confirmRemoveFolder(path) {
    ModalManager.confirm(`Remover o diretório "${path}" da lista de busca?`, () => {
      const removed = this.removeFolder(path);
      this.renderFolders();
      if (removed) ToastSystem.show('Diretório removido.', 'info');
      else ToastSystem.show(`O diretório "${path}" não foi removido: ${StorageManager.FULL_REASON}.`, 'error');
    });
  },

  // ---- Assistant ----

  _AI_DEFAULTS: { detailLevel: 'intermediate', aiModel: 'llama-3.1-8b-instant' },
  // The service key held by the page itself: always without the host, and with it only for a key
  // from an earlier version that the key store refused to take over.
  _memoryKey: '',
  // Numbers the key-store writes, so the card only reports the outcome of the latest one.
  _keyStoreCall: 0,
  // The latest write's outcome, awaited by every request so that none runs on a key other than the
  // one the card shows: "" once the key store confirmed it, the request's refusal once it refused it,
  // and null when it did not answer in time: the key store may still carry the write out, so only
  // what it holds, read once it answers, can tell.
  _keyWrite: Promise.resolve(''),
  // A keyring that waits for a prompt nobody can answer would otherwise hold the call for ever.
  KEY_STORE_TIMEOUT_MS: 10000,
  KEY_UNCONFIRMED: 'A chave da API ainda não foi confirmada pelo chaveiro do sistema. Vá em Configurações.',
  KEY_NOT_KEPT: 'A alteração da chave não ficou no chaveiro do sistema: o campo mostra a chave guardada nele.',

  // Every call to the key store answers within the bound, with the key store's answer or a rejection.
  callKeyStore(command, args = {}) {
    return Utils.within(StorageManager._invokeHost(command, args), SettingsManager.KEY_STORE_TIMEOUT_MS,
      `${command}: no answer from the key store within ${SettingsManager.KEY_STORE_TIMEOUT_MS} ms`);
  },

  // Whether the key store did not answer in time: the page's own bound, or the host's.
  _timedOut(error) {
    return (error instanceof Error && error.name === 'TimeoutError')
      || String(error).startsWith('The keyring did not answer');
  },

  // Why a key-store call failed, as the card tells it.
  _keyStoreReason(error) {
    return SettingsManager._timedOut(error)
      ? `o chaveiro do sistema não respondeu em ${SettingsManager.KEY_STORE_TIMEOUT_MS / 1000} segundos`
      : 'chaveiro ausente ou bloqueado';
  },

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
      await SettingsManager.callKeyStore('store_service_key', { key });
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

  // The key as the key store (or, without the host, the page) holds it, "" when none is known, and
  // the card's notice for a key store that could not be read.
  async _readServiceKey() {
    if (!StorageManager._host()) return { key: SettingsManager._memoryKey, problem: '' };
    try {
      const key = await SettingsManager.callKeyStore('read_service_key');
      return { key: typeof key === 'string' && key !== '' ? key : SettingsManager._memoryKey, problem: '' };
    } catch (error) {
      console.warn('read_service_key failed:', error);
      const problem = `A chave não pôde ser lida do chaveiro do sistema (${SettingsManager._keyStoreReason(error)}).`;
      return { key: SettingsManager._memoryKey, problem };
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
    await SettingsManager._showStoredKey();
    SettingsManager.updateCacheStats();
  },

  // The card shows what the key store holds once the latest write has settled, and requests then go
  // by the same. A key typed meanwhile is newer than what is read, and its own outcome is the card's
  // notice. After a write the key store did not answer in time, a read that fails too leaves the
  // card as it is, and a stored key other than the typed one is told.
  async _showStoredKey() {
    const write = SettingsManager._keyWrite;
    const unconfirmed = (await write) === null;
    const { key, problem } = await SettingsManager._readServiceKey();
    if (SettingsManager._keyWrite !== write || (unconfirmed && problem)) return;
    const field = document.getElementById('groqApiKey');
    const typed = field ? field.value.trim() : '';
    if (field) field.value = key;
    SettingsManager._showKeyStoreProblem(unconfirmed && key !== typed ? SettingsManager.KEY_NOT_KEPT : problem);
    SettingsManager._keyWrite = Promise.resolve('');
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
    SettingsManager._keyWrite = SettingsManager.callKeyStore(command, key ? { key } : {}).then(
      () => {
        if (call === SettingsManager._keyStoreCall) SettingsManager._showKeyStoreProblem('');
        return '';
      },
      (error) => {
        console.warn(`${command} failed:`, error);
        // The host sends a read after the write, so its answer tells whether the write was carried out.
        if (SettingsManager._timedOut(error)) {
          if (call !== SettingsManager._keyStoreCall) return null;
          SettingsManager._showKeyStoreProblem(`O chaveiro do sistema não respondeu em ${SettingsManager.KEY_STORE_TIMEOUT_MS / 1000} segundos: `
            + `a chave ainda pode ser ${key ? 'guardada' : 'removida'} quando ele responder.`);
          SettingsManager._showStoredKey();
          return null;
        }
        const refusal = key
          ? 'A chave da API não foi guardada no chaveiro do sistema. Vá em Configurações.'
          : 'API Key não configurada. Vá em Configurações.';
        if (call !== SettingsManager._keyStoreCall) return refusal;
        const reason = SettingsManager._keyStoreReason(error);
        SettingsManager._showKeyStoreProblem(key
          ? `A chave não pôde ser guardada no chaveiro do sistema (${reason}). As justificativas não poderão ser solicitadas.`
          : `A chave não pôde ser removida do chaveiro do sistema (${reason}).`);
        return refusal;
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

  // Fails, with the card's own words, when the key the card shows is not the key store's. After a
  // write the key store did not answer in time, what it holds now decides, for the card too.
  async getAIConfig() {
    if ((await SettingsManager._keyWrite) === null) await SettingsManager._showStoredKey();
    const refusal = await SettingsManager._keyWrite;
    if (refusal === null) throw new Error(SettingsManager.KEY_UNCONFIRMED);
    if (refusal) throw new Error(refusal);
    const record = await SettingsManager._readAIRecord();
    const settings = record
      ? { detailLevel: record.detailLevel, aiModel: record.aiModel }
      : { ...SettingsManager._AI_DEFAULTS };
    const { key, problem } = await SettingsManager._readServiceKey();
    if (problem) SettingsManager._showKeyStoreProblem(problem);
    if (problem && !key) throw new Error(`${problem} Vá em Configurações.`);
    settings.apiKey = key;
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
