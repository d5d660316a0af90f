'use strict';

// The reading font (catalogue, grid, choice, web-font imports) and the backup of the local store.
window.DataManager = {
  // ---- Reading font ----

  STORAGE_KEY_FONT: 'studara_font_family',
  STORAGE_KEY_IMPORTED_FONTS: 'studara_imported_fonts',
  DEFAULT_FONT: "'Inter', sans-serif",
  DEFAULT_FONTS: [
    { name: 'Inter', value: "'Inter', sans-serif" },
    { name: 'Roboto', value: "'Roboto', sans-serif" },
    { name: 'Segoe UI', value: "'Segoe UI', system-ui, sans-serif" },
    { name: 'JetBrains Mono', value: "'JetBrains Mono', monospace" },
    { name: 'Arial', value: 'Arial, Helvetica, sans-serif' },
    { name: 'Verdana', value: 'Verdana, sans-serif' },
    { name: 'Georgia', value: 'Georgia, serif' },
  ],
  // A machine with thousands of fonts reaches the rest through the search field.
  GRID_LIMIT: 300,
  FONTS: [],

  async init() {
    this.FONTS = this.DEFAULT_FONTS.map((font) => ({ ...font }));
    for (const font of this._importedFonts()) {
      this._addFontLink(font.name);
      if (!this.FONTS.some((known) => known.name === font.name)) this.FONTS.push(font);
    }
    this.applyFont();
    await this.loadSystemFonts();
    this.renderFontGrid();
  },

  async loadSystemFonts() {
    if (typeof __HOST__ === 'undefined') return;
    try {
      const names = await __HOST__.core.invoke('get_system_fonts');
      for (const name of Array.isArray(names) ? names : []) {
        if (typeof name === 'string' && !this._hasFontNamed(this.FONTS, name)) this.FONTS.push(this._bareFont(name));
      }
    } catch (error) {
      console.error('System fonts load failed', error);
    }
  },

  _importedFonts() {
    return StorageManager.get(this.STORAGE_KEY_IMPORTED_FONTS, [])
      .filter((font) => font && typeof font.name === 'string' && typeof font.value === 'string');
  },

  _currentFont() {
    return localStorage.getItem(this.STORAGE_KEY_FONT) || this.DEFAULT_FONT;
  },

  _hasFontNamed(fonts, name) {
    const wanted = name.toLowerCase();
    return fonts.some((font) => font.name.toLowerCase() === wanted);
  },

  // The name becomes one quoted CSS string, so an apostrophe, a quote or a backslash in it still
  // gives a valid font-family value.
  _bareFont(name) {
    const quoted = name.replace(/[\\']/g, '\\$&').replace(/[\n\r\f]/g, ' ');
    return { name, value: `'${quoted}', sans-serif` };
  },

  // One style sheet per family, whatever its letter case. Each space becomes "+", and the rest of the
  // name is percent-encoded so that it can only ever name the family.
  _addFontLink(name) {
    const linkName = name.replace(/ /g, '+');
    const id = `font-link-${linkName.toLowerCase()}`;
    if (document.getElementById(id)) return;
    const family = name.split(' ').map(encodeURIComponent).join('+');
    const link = document.createElement('link');
    link.id = id;
    link.rel = 'stylesheet';
    link.href = `${CONFIG.SERVICES.WEB_FONT_ORIGIN}/css2?family=${family}:wght@400;500;700&display=swap`;
    document.head.append(link);
  },

  applyFont() {
    const value = this._currentFont();
    document.documentElement.style.setProperty('--font-main', value);
    document.body.style.fontFamily = value;
  },

  renderFontGrid() {
    const grid = document.getElementById('fontGrid');
    if (!grid) return;
    const search = document.getElementById('fontSearchInput');
    const query = search ? search.value.toLowerCase() : '';
    const current = this._currentFont();
    const shown = this.FONTS
      .filter((font) => font.name.toLowerCase().includes(query))
      .sort((a, b) => a.name.localeCompare(b.name))
      .slice(0, this.GRID_LIMIT);
    grid.replaceChildren(...shown.map((font) => this._fontItem(font, current)));
  },

  _fontItem(font, current) {
    const item = document.createElement('button');
    item.type = 'button';
    item.className = font.value === current ? 'font-item active' : 'font-item';
    item.dataset.action = 'select-font';
    item.dataset.fontValue = font.value;

    const name = document.createElement('span');
    name.className = 'font-item-name';
    name.textContent = font.name;

    const preview = document.createElement('span');
    preview.className = 'font-item-preview';
    preview.textContent = 'Studara Preview';
    preview.style.fontFamily = font.value;

    item.append(name, preview);
    return item;
  },

  selectFont(value) {
    try {
      localStorage.setItem(this.STORAGE_KEY_FONT, value);
    } catch (error) {
      console.error(`Error saving ${this.STORAGE_KEY_FONT} to storage`, error);
    }
    this.applyFont();
    this.renderFontGrid();
  },

  // An installed font typed by name: applied as it is typed, without joining the catalogue.
  useSystemFont(text) {
    const name = String(text).trim();
    if (name) this.selectFont(this._bareFont(name).value);
  },

  async importGoogleFont(text) {
    const name = String(text).trim();
    if (!name) return;
    this._addFontLink(name);
    const font = this._bareFont(name);
    const imported = this._importedFonts();
    if (!this._hasFontNamed(imported, name)) {
      imported.push(font);
      StorageManager.set(this.STORAGE_KEY_IMPORTED_FONTS, imported);
    }
    if (!this._hasFontNamed(this.FONTS, name)) this.FONTS.push(font);
    this.selectFont(font.value);
    ToastSystem.show(`Fonte "${name}" importada com sucesso!`, 'success');
  },

  // ---- Backup and restore ----

  BACKUP_FILE_NAME: 'studara_backup.json',
  BACKUP_FILTERS: [{ name: 'Studara Backup', extensions: ['json'] }],

  _host() {
    return typeof __HOST__ === 'undefined' ? null : __HOST__;
  },

  async exportBackup() {
    const text = JSON.stringify(StorageManager.createBackup(), null, 2);
    const host = this._host();
    if (!host) {
      this._download(text);
      ToastSystem.show('Backup exportado com sucesso!', 'info');
      return;
    }
    try {
      const path = await host.dialog.save({ defaultPath: this.BACKUP_FILE_NAME, filters: this.BACKUP_FILTERS });
      if (!path) return;
      await host.fs.writeTextFile(path, text);
      ToastSystem.show('Backup exportado com sucesso!', 'info');
    } catch (error) {
      console.error('Backup export failed', error);
      ToastSystem.show(`Erro ao exportar backup: o arquivo não foi gravado (${this._reason(error)}).`, 'error');
    }
  },

  // The system's words for a failure, whatever form the rejection took.
  _reason(error) {
    return error instanceof Error ? error.message : Utils.toText(error);
  },

  _unreadable(error) {
    console.error('Backup import failed', error);
    ToastSystem.show(`Erro ao importar backup: o arquivo não pôde ser lido (${this._reason(error)}).`, 'error');
  },

  _download(text) {
    const url = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = this.BACKUP_FILE_NAME;
    document.body.append(link);
    link.click();
    link.remove();
    URL.revokeObjectURL(url);
  },

  async importBackup() {
    const host = this._host();
    if (!host) {
      this._pickFile();
      return;
    }
    try {
      const path = await host.dialog.open({ multiple: false, filters: this.BACKUP_FILTERS });
      if (!path) return;
      const text = await host.fs.readTextFile(path);
      this.restore(text);
    } catch (error) {
      this._unreadable(error);
    }
  },

  _pickFile() {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = '.json';
    input.addEventListener('change', () => {
      const file = input.files && input.files[0];
      if (!file) return;
      const reader = new FileReader();
      reader.addEventListener('load', () => this.restore(String(reader.result)));
      reader.addEventListener('error', () => this._unreadable(reader.error));
      reader.readAsText(file);
    });
    input.click();
  },

  restore(text) {
    let backup;
    try {
      backup = JSON.parse(text);
    } catch {
      ToastSystem.show('Erro ao importar backup.', 'error');
      return;
    }
    // Anything but an object naming a stored key would only reload the page, or worse, look restored.
    const names = StorageManager._isRecord(backup)
      ? Object.keys(backup).filter((key) => key.startsWith(StorageManager._BACKUP_PREFIX))
      : [];
    if (names.length === 0) {
      ToastSystem.show('Este arquivo não é um backup do Studara. Nada foi alterado.', 'error');
      return;
    }
    ModalManager.confirm(
      'Isso irá substituir todos os seus dados atuais (simulados, progresso, configurações). Tem certeza?',
      () => this._replaceStore(backup, names),
    );
  },

  // All or nothing: when the store refuses a write half-way, every key already written gets its old
  // text back (or goes again), so the page never reloads into a mix of old and restored data.
  _replaceStore(backup, names) {
    const before = names.map((key) => [key, localStorage.getItem(key)]);
    if (StorageManager.restoreBackup(backup)) {
      window.location.reload();
      return;
    }
    for (const [key, text] of before.reverse()) {
      if (text === null) StorageManager.remove(key);
      else localStorage.setItem(key, text);
    }
    ToastSystem.show('O backup não foi restaurado: não há espaço suficiente no armazenamento. Seus dados atuais foram mantidos.', 'error');
  },
};
