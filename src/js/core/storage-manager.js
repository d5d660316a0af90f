'use strict';

// The one access path to the library, its statistics and wrong answers, the study sessions,
// the creator's draft and the quota estimate, all kept in local storage.
window.StorageManager = {
  // Unset until the first load ends; readers then see an empty library.
  _inMemoryLibrary: null,
  // Counts every change of the library in memory, so that drawn views can tell when they are stale.
  _libraryRevision: 0,
  // Stored records of folder-backed entries whose folder the last load could not read: not shown,
  // written back with the library so that their history is there when the folder is.
  _unreadRecords: [],
  // Loads number themselves as they start; one that ends after a later one has ended keeps nothing.
  _loadsStarted: 0,
  _newestLoadEnded: 0,
  // Each running load notes the files deleted while it waits, so that its answers do not bring them back.
  _runningLoads: new Set(),
  // Set once a reset or a restore has replaced the store: the page reloads, and no write that
  // started before may land on the new contents.
  _sealed: false,
  // { stats, computedAt, lengthSum }: the last quota figures, trusted briefly while the store looks unchanged.
  _statsCache: null,
  _STATS_CACHE_MS: 2000,
  _BACKUP_PREFIX: 'studara_',
  // Why a write was refused, as the messages of the interface say it.
  FULL_REASON: 'o armazenamento local está cheio',

  // ----- Primitives -----

  // The parsed value of a key; absent, unparsable, null or wrong-kind values give the default.
  get(key, defaultValue = null) {
    let value;
    try {
      const text = localStorage.getItem(key);
      if (text === null || text === '') return defaultValue;
      value = JSON.parse(text);
    } catch (error) {
      console.error(`Error reading ${key} from storage`, error);
      return defaultValue;
    }
    if (value === null) return defaultValue;
    // Without a default (the draft's case) only an object counts.
    const expectedKind = defaultValue === null ? 'object' : StorageManager._kindOf(defaultValue);
    return StorageManager._kindOf(value) === expectedKind ? value : defaultValue;
  },

  set(key, value) {
    return StorageManager._writeText(key, JSON.stringify(value));
  },

  remove(key) {
    if (StorageManager._sealed) return;
    localStorage.removeItem(key);
    StorageManager._statsCache = null;
  },

  // A refused write (quota exhausted) leaves the previous text in place.
  _writeText(key, text) {
    if (StorageManager._sealed) return false;
    StorageManager._statsCache = null;
    try {
      localStorage.setItem(key, text);
      return true;
    } catch (error) {
      console.error(`Error saving ${key} to storage`, error);
      return false;
    }
  },

  _kindOf(value) {
    return Array.isArray(value) ? 'array' : typeof value;
  },

  _isRecord(value) {
    return value !== null && typeof value === 'object' && !Array.isArray(value);
  },

  // ----- Library loading -----

  // Merges the quiz files of every mapped folder with the library as stored when the last answer
  // arrives, so that whatever was written while the folders were read is kept; never rejects.
  async loadLibrary() {
    const load = { number: ++StorageManager._loadsStarted, deletedPaths: new Set() };
    StorageManager._runningLoads.add(load);
    let answers;
    try {
      answers = await StorageManager._readFolders();
    } finally {
      StorageManager._runningLoads.delete(load);
    }
    if (load.number < StorageManager._newestLoadEnded) return StorageManager.getLibrary();
    StorageManager._newestLoadEnded = load.number;
    const library = StorageManager._mergeAnswers(answers, load.deletedPaths);
    StorageManager.saveLibrary(library);
    return library;
  },

  // The files of every mapped folder in scan order, and the folders that answered.
  async _readFolders() {
    const answers = { read: new Set(), files: [] };
    if (!StorageManager._host()) return answers;
    for (const folder of SettingsManager.getFolders()) {
      let files;
      try {
        files = await StorageManager._invokeHost('read_quiz_directory', { path: folder });
      } catch (error) {
        console.error('Failed to read folder:', folder, error);
        continue;
      }
      if (!Array.isArray(files)) continue;
      answers.read.add(folder);
      for (const file of files) answers.files.push(file);
    }
    return answers;
  },

  _mergeAnswers({ read, files }, deletedPaths) {
    const stored = StorageManager.get(CONFIG.STORAGE.LIBRARY_KEY, []);
    const metaById = new Map();
    const recordById = new Map();
    // Keyed by fingerprint; a later entry with the same fingerprint and content takes the earlier one's place.
    const byFingerprint = new Map();

    for (const entry of stored) {
      // An entry is named by its id everywhere; one without a text id cannot be addressed.
      if (!StorageManager._isRecord(entry) || typeof entry.id !== 'string') continue;
      if (StorageManager._isFolderBacked(entry)) {
        if (!StorageManager._isRecord(entry.meta)) continue;
        metaById.set(entry.id, entry.meta);
        recordById.set(entry.id, { id: entry.id, filePath: entry.filePath, meta: entry.meta });
        continue;
      }
      const fingerprint = StorageManager.generateFingerprint(entry?.data);
      if (!fingerprint) continue;
      // A different quiz that happens to share the fingerprint keeps a place of its own.
      let key = fingerprint;
      for (let n = 1; byFingerprint.has(key) && !StorageManager._sameContent(byFingerprint.get(key).data, entry.data); n++) {
        key = `${fingerprint}#${n}`;
      }
      byFingerprint.set(key, entry);
    }

    for (const file of files) {
      if (!deletedPaths.has(file?.path)) StorageManager._mergeFile(file, metaById, byFingerprint);
    }
    const library = Array.from(byFingerprint.values());
    const found = new Set(library.map((entry) => entry.id));
    const folders = SettingsManager.getFolders();
    StorageManager._unreadRecords = Array.from(recordById.values())
      .filter((record) => !found.has(record.id) && StorageManager._folderUnread(record.filePath, folders, read));
    return library;
  },

  // A file's folder went unread when a mapped folder holds it and none of those that hold it answered;
  // a folder no longer mapped holds nothing.
  _folderUnread(filePath, folders, read) {
    const holders = folders.filter((folder) => StorageManager._folderHolds(folder, filePath));
    return holders.length > 0 && !holders.some((folder) => read.has(folder));
  },

  // Whether the host, reading the folder, would answer this path: the folder's text, one separator
  // unless the text ends in one, and a name without that separator.
  _folderHolds(folder, filePath) {
    if (typeof filePath !== 'string' || typeof folder !== 'string' || !filePath.startsWith(folder)) return false;
    const last = folder.at(-1);
    const ends = last === '/' || last === '\\';
    const separator = ends ? last : filePath[folder.length];
    if (separator !== '/' && separator !== '\\') return false;
    const name = filePath.slice(folder.length + (ends ? 0 : 1));
    return name !== '' && !name.includes(separator);
  },

  // A file keeps its own stored statistics, else inherits those of the entry it replaces.
  _mergeFile(file, metaById, byFingerprint) {
    if (!StorageManager._isRecord(file) || typeof file.path !== 'string') return;
    const fingerprint = StorageManager.generateFingerprint(file.data);
    if (!fingerprint) return;
    const id = StorageManager.generateFileId(file.path);
    const questionsCount = StorageManager._questionCount(file.data);
    const key = StorageManager._keyOfSameQuiz(byFingerprint, fingerprint, file.data) ?? fingerprint;
    const replaced = byFingerprint.get(key);
    const meta = metaById.get(id)
      ?? (StorageManager._isRecord(replaced?.meta) ? replaced.meta : null)
      ?? StorageManager._freshMeta(questionsCount);
    meta.questionsCount = questionsCount;
    byFingerprint.set(key, { id, filePath: file.path, data: file.data, meta });
  },

  // The merge key of the entry that holds this very quiz among those sharing its fingerprint, or null.
  _keyOfSameQuiz(byFingerprint, fingerprint, data) {
    for (let n = 0, key = fingerprint; byFingerprint.has(key); n++, key = `${fingerprint}#${n}`) {
      if (StorageManager._sameContent(byFingerprint.get(key).data, data)) return key;
    }
    return null;
  },

  // Equal values whatever the order of their members: the host hands files back with sorted members.
  _sameContent(a, b) {
    if (a === b) return true;
    if (a === null || b === null || typeof a !== 'object' || typeof b !== 'object') return false;
    if (Array.isArray(a) !== Array.isArray(b)) return false;
    const keys = Object.keys(a);
    if (keys.length !== Object.keys(b).length) return false;
    return keys.every((key) => Object.hasOwn(b, key) && StorageManager._sameContent(a[key], b[key]));
  },

  getLibrary() {
    return StorageManager._inMemoryLibrary || [];
  },

  getLibraryRevision() {
    return StorageManager._libraryRevision;
  },

  // Makes the array the library in memory and stores it; folder-backed entries are stored without their quiz.
  saveLibrary(library) {
    StorageManager._inMemoryLibrary = library;
    StorageManager._libraryRevision += 1;
    return StorageManager._storeLibrary(library);
  },

  _storeLibrary(library) {
    const records = library.map(StorageManager._storedForm);
    for (const record of StorageManager._unreadRecords) records.push(record);
    return StorageManager.set(CONFIG.STORAGE.LIBRARY_KEY, records);
  },

  // What the library operations change: the library in memory, or, until the first load has ended,
  // the library as stored, so that a change made meanwhile keeps every stored entry.
  _workingLibrary() {
    if (StorageManager._inMemoryLibrary !== null) return StorageManager._inMemoryLibrary;
    return StorageManager.get(CONFIG.STORAGE.LIBRARY_KEY, []).filter(StorageManager._isRecord);
  },

  // Stores a changed working library; before the first load ends, readers still see no library.
  _commitLibrary(library) {
    if (StorageManager._inMemoryLibrary === null) return StorageManager._storeLibrary(library);
    return StorageManager.saveLibrary(library);
  },

  _storedForm(entry) {
    if (!StorageManager._isFolderBacked(entry)) return entry;
    return { id: entry.id, filePath: entry.filePath, meta: entry.meta };
  },

  _isFolderBacked(entry) {
    return StorageManager._isRecord(entry) && Object.hasOwn(entry, 'filePath');
  },

  // Only the title, the statements, their order and the number of alternatives count.
  generateFingerprint(quiz) {
    if (!StorageManager._isRecord(quiz) || !quiz.nomeSimulado) return null;
    const questions = Array.isArray(quiz.questoes) ? quiz.questoes : [];
    const pieces = questions.map((question) => {
      const statement = question !== null && typeof question === 'object' ? question.enunciado : undefined;
      const alternatives = Array.isArray(question?.alternativas) ? question.alternativas.length : 0;
      return `${Utils.toText(statement)}|${alternatives}`;
    });
    // The text always starts with a non-empty title, so the hash never takes its empty-input shortcut.
    return `q_${Utils.hash(`${Utils.toText(quiz.nomeSimulado)}|${pieces.join('|')}`)}`;
  },

  // Unlike the text hash, the running value is never reduced to 32 bits, only its shifted copy is;
  // BigInt keeps it exact, since these ids are stored in sessions, collections and backups.
  generateFileId(path) {
    const text = String(path);
    let p = 0n;
    for (let i = 0; i < text.length; i++) {
      const shifted = BigInt.asIntN(32, BigInt.asIntN(32, p) << 5n);
      p = shifted - p + BigInt(text.charCodeAt(i));
    }
    return `file_${(p < 0n ? -p : p).toString(36)}`;
  },

  _questionCount(quiz) {
    return Array.isArray(quiz?.questoes) ? quiz.questoes.length : 0;
  },

  _freshMeta(questionsCount, now = Date.now()) {
    return {
      addedAt: now,
      questionsCount,
      timesPlayed: 0,
      lastPlayed: null,
      averageScore: 0,
      history: [],
      wrongQuestions: [],
    };
  },

  _host() {
    return typeof __HOST__ === 'undefined' ? null : __HOST__;
  },

  // Settles like the host's answer, including a bridge that throws instead of rejecting.
  _invokeHost(command, args) {
    try {
      return Promise.resolve(StorageManager._host().core.invoke(command, args));
    } catch (error) {
      return Promise.reject(error);
    }
  },

  // ----- Library operations -----

  getById(id) {
    return StorageManager._workingLibrary().find((entry) => entry.id === id) || null;
  },

  // The entry holding this very quiz (same fingerprint and content), or null.
  findSameQuiz(quiz, library = StorageManager.getLibrary()) {
    const fingerprint = StorageManager.generateFingerprint(quiz);
    return library.find((entry) => StorageManager.generateFingerprint(entry.data) === fingerprint
      && StorageManager._sameContent(entry.data, quiz)) || null;
  },

  // Only the very same quiz counts as a duplicate; a different one that shares the fingerprint is added.
  addToLibrary(quiz) {
    const library = StorageManager._workingLibrary();
    const duplicate = StorageManager.findSameQuiz(quiz, library);
    if (duplicate) return { success: true, id: duplicate.id, isDuplicate: true };
    const previous = StorageManager._inMemoryLibrary;

    const now = Date.now();
    const entry = {
      id: `quiz_${now}_${Math.random().toString(36).substring(2, 9)}`,
      data: quiz,
      meta: StorageManager._freshMeta(StorageManager._questionCount(quiz), now),
    };
    if (StorageManager._commitLibrary([...library, entry])) return { success: true, id: entry.id };
    // An entry that was not stored must not be found by the next save.
    StorageManager._inMemoryLibrary = previous;
    StorageManager._libraryRevision += 1;
    return { success: false, reason: 'SAVE_FAILED' };
  },

  // The entry keeps its id, position and statistics; a folder-backed file is not rewritten.
  // A refused write leaves the entry in memory as it is stored.
  replaceInLibrary(id, quiz) {
    const library = StorageManager._workingLibrary();
    const entry = library.find((candidate) => candidate.id === id);
    if (!entry) return false;
    const meta = StorageManager._metaOf(entry);
    const before = { data: entry.data, questionsCount: meta.questionsCount };
    entry.data = quiz;
    meta.questionsCount = StorageManager._questionCount(quiz);
    if (StorageManager._commitLibrary(library)) return true;
    entry.data = before.data;
    meta.questionsCount = before.questionsCount;
    StorageManager._libraryRevision += 1;
    return false;
  },

  // An entry goes only once its file is deleted; an entry whose file the host could not delete stays,
  // with its session. Result: { removed, failure (the host's error, or null), saved }.
  async removeFromLibrary(id) {
    const { removed, failures, saved } = await StorageManager.removeManyFromLibrary([id]);
    return { removed: removed.length > 0, failure: failures.length > 0 ? failures[0].error : null, saved };
  },

  // Result: { removed (the ids that went), failures ({ id, error } for each file not deleted), saved }.
  // Collections keep naming the removed ids.
  async removeManyFromLibrary(ids) {
    const wanted = new Set(ids);
    const kept = new Set();
    const failures = [];
    for (const entry of StorageManager._workingLibrary()) {
      if (!wanted.has(entry.id) || kept.has(entry.id)) continue;
      const error = await StorageManager._deleteEntryFile(entry);
      if (error === null) continue;
      kept.add(entry.id);
      failures.push({ id: entry.id, error });
    }
    const removed = Array.from(wanted).filter((id) => !kept.has(id));
    for (const id of removed) StorageManager.removeSession(id);
    const gone = new Set(removed);
    // The deletions were awaited: the library may have changed meanwhile.
    const library = StorageManager._workingLibrary().filter((entry) => !gone.has(entry.id));
    return { removed, failures, saved: StorageManager._commitLibrary(library) };
  },

  // Null once the file is gone (or the entry has none to delete), else the host's error. A load
  // waiting meanwhile must not bring the file back from an answer read before the deletion.
  async _deleteEntryFile(entry) {
    if (!StorageManager._isFolderBacked(entry) || !StorageManager._host()) return null;
    try {
      await StorageManager._invokeHost('delete_quiz_file', { path: entry.filePath });
    } catch (error) {
      console.error('Failed to delete file from disk:', error);
      return error ?? '';
    }
    for (const load of StorageManager._runningLoads) load.deletedPaths.add(entry.filePath);
    return null;
  },

  // Given members replace old ones in their old positions; new ones follow.
  updateLibraryMeta(id, updates) {
    const library = StorageManager._workingLibrary();
    const entry = library.find((candidate) => candidate.id === id);
    if (!entry) return false;
    entry.meta = { ...entry.meta, ...updates };
    return StorageManager._commitLibrary(library);
  },

  // The average covers the kept history (the last ten attempts); timesPlayed counts them all.
  updateQuizStats(id, stats) {
    const library = StorageManager._workingLibrary();
    const entry = library.find((candidate) => candidate.id === id);
    if (!entry) return false;
    const now = Date.now();
    const meta = StorageManager._metaOf(entry);
    const attempt = { playedAt: now, score: stats.percent, correct: stats.correct, total: stats.total };
    const history = [attempt, ...(Array.isArray(meta.history) ? meta.history : [])]
      .slice(0, CONFIG.LIMITS.MAX_HISTORY_ENTRIES);
    const scoreSum = history.reduce((sum, played) => sum + (Utils.toNumber(played?.score) || 0), 0);
    meta.history = history;
    meta.timesPlayed = (Utils.toNumber(meta.timesPlayed) || 0) + 1;
    meta.lastPlayed = now;
    meta.averageScore = Math.round(scoreSum / history.length);
    return StorageManager._commitLibrary(library);
  },

  _metaOf(entry) {
    if (!StorageManager._isRecord(entry.meta)) {
      entry.meta = StorageManager._freshMeta(StorageManager._questionCount(entry.data));
    }
    return entry.meta;
  },

  saveWrongQuestions(libraryId, list) {
    return StorageManager.updateLibraryMeta(libraryId, { wrongQuestions: list });
  },

  // Wrong answers of the given entries (all entries for null), in library order, once per source and question.
  getAggregatedWrong(quizIds) {
    const library = StorageManager.getLibrary();
    const sources = Array.isArray(quizIds) ? library.filter((entry) => quizIds.includes(entry.id)) : library;
    const seen = new Set();
    const merged = [];
    for (const entry of sources) {
      const records = entry.meta?.wrongQuestions;
      if (!Array.isArray(records)) continue;
      for (const record of records) {
        if (!StorageManager._isRecord(record)) continue;
        const key = `${Utils.toText(record.sourceQuizId)}__${Utils.toText(record.questao?.id)}`;
        if (seen.has(key)) continue;
        seen.add(key);
        merged.push(record);
      }
    }
    return merged;
  },

  // ----- Sessions -----

  getAllSessions() {
    return StorageManager.get(CONFIG.STORAGE.SESSION_KEY, {});
  },

  getSession(libraryId) {
    const sessions = StorageManager.getAllSessions();
    if (!Object.hasOwn(sessions, libraryId)) return null;
    const session = sessions[libraryId];
    return StorageManager._isRecord(session) && Object.keys(session).length > 0 ? session : null;
  },

  saveSession(libraryId, session) {
    const sessions = StorageManager.getAllSessions();
    sessions[libraryId] = session;
    return StorageManager.set(CONFIG.STORAGE.SESSION_KEY, sessions);
  },

  removeSession(libraryId) {
    const sessions = StorageManager.getAllSessions();
    if (!Object.hasOwn(sessions, libraryId)) return false;
    delete sessions[libraryId];
    return StorageManager.set(CONFIG.STORAGE.SESSION_KEY, sessions);
  },

  // ----- Draft and first visit -----

  // A damaged draft's title or description that is no text reads as empty, not as "[object Object]".
  getDraft() {
    const draft = StorageManager.get(CONFIG.STORAGE.DRAFT_KEY);
    if (draft === null) return null;
    const read = { ...draft, nomeSimulado: typeof draft.nomeSimulado === 'string' ? draft.nomeSimulado : '' };
    if (Object.hasOwn(draft, 'descricao') && typeof draft.descricao !== 'string') read.descricao = '';
    return read;
  },

  saveDraft(draft) {
    return StorageManager.set(CONFIG.STORAGE.DRAFT_KEY, draft);
  },

  clearDraft() {
    StorageManager.remove(CONFIG.STORAGE.DRAFT_KEY);
  },

  // Any non-empty text means the tour was seen; the tour itself writes the key.
  isFirstVisit() {
    const seen = localStorage.getItem(CONFIG.STORAGE.FIRST_VISIT_KEY);
    return seen === null || seen === '';
  },

  // ----- Storage quota -----

  // Usage in UTF-8 bytes of every value against the program's own budget (not the browser's real limit).
  getStorageStats() {
    const now = Date.now();
    const values = StorageManager._allValues();
    const lengthSum = values.reduce((sum, value) => sum + value.length, 0);
    const cached = StorageManager._statsCache;
    if (cached && now - cached.computedAt < StorageManager._STATS_CACHE_MS && cached.lengthSum === lengthSum) {
      return cached.stats;
    }
    const usage = values.reduce((sum, value) => sum + StorageManager._utf8Length(value), 0);
    const quota = CONFIG.LIMITS.STORAGE_SAFE_QUOTA_BYTES;
    const stats = { usage, quota, percent: usage / quota };
    StorageManager._statsCache = { stats, computedAt: now, lengthSum };
    return stats;
  },

  // Counts the quiz alone, not the record, session or draft that may follow it.
  canStore(data) {
    const stats = StorageManager.getStorageStats();
    const size = StorageManager._utf8Length(JSON.stringify(data) ?? '');
    if ((stats.usage + size) / stats.quota >= CONFIG.LIMITS.STORAGE_BLOCK_THRESHOLD) {
      return { allowed: false, reason: 'QUOTA_EXCEEDED', stats };
    }
    return { allowed: true, stats };
  },

  _allValues() {
    const values = [];
    for (let i = 0; i < localStorage.length; i++) {
      const value = localStorage.getItem(localStorage.key(i));
      if (value !== null) values.push(value);
    }
    return values;
  },

  // An unpaired surrogate counts as the three bytes of U+FFFD, as the encoder writes it.
  _utf8Length(text) {
    return new TextEncoder().encode(text).length;
  },

  // ----- Backup values -----

  // Every studara_ key as a JSON value: its parsed text, or the raw text as a string. The
  // assistant record leaves out the service key that earlier versions kept in it.
  createBackup() {
    const backup = {};
    for (let i = 0; i < localStorage.length; i++) {
      const key = localStorage.key(i);
      if (!key.startsWith(StorageManager._BACKUP_PREFIX)) continue;
      const text = localStorage.getItem(key);
      let value;
      try {
        value = JSON.parse(text);
      } catch {
        value = text;
      }
      if (key === CONFIG.STORAGE.AI_CONFIG_KEY && StorageManager._isRecord(value)) {
        value = { ...value };
        delete value.apiKey;
      }
      backup[key] = value;
    }
    return backup;
  },

  // Writes every studara_ member back: strings as they are, other values as compact JSON, so each
  // key gets back the very text it had. Stops at the first refused write and then returns false;
  // once all are written the store is sealed for the reload that follows.
  restoreBackup(backup) {
    if (backup === null || typeof backup !== 'object') return true;
    for (const [key, value] of Object.entries(backup)) {
      if (!key.startsWith(StorageManager._BACKUP_PREFIX)) continue;
      const text = typeof value === 'string' ? value : JSON.stringify(value);
      if (!StorageManager._writeText(key, text)) return false;
    }
    StorageManager._sealed = true;
    return true;
  },

  // Erases every key of the page's storage, not only the program's, and seals the store: a load,
  // an autosave or any other write still under way would otherwise bring old data back.
  eraseAll() {
    localStorage.clear();
    StorageManager._statsCache = null;
    StorageManager._sealed = true;
  },
};
