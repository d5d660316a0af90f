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

  removeFolder(path) {
    StorageManager.set(this._key, this.getFolders().filter((folder) => folder !== path));
  },

  // Paths reach the page as text and attributes only, so "&" or "<" in a folder name show literally.
  renderFolders() {
    const list = document.getElementById('folderSettingsList');
    if (!list) return;
    const folders = this.getFolders();
    if (folders.length === 0) {
      const empty = document.createElement('p');
      empty.className = 'folder-empty text-muted';
      empty.textContent = 'Nenhuma pasta mapeada. Clique em "Adicionar Pasta" para começar.';
      list.replaceChildren(empty);
    } else {
      list.replaceChildren(...folders.map((folder) => this._folderRow(folder)));
    }
    IconSystem.inject();
  },

  _folderRow(folder) {
    const row = document.createElement('div');
    row.className = 'folder-item';

    const icon = document.createElement('span');
    icon.className = 'folder-item-icon';
    icon.dataset.icon = 'folder';
    icon.dataset.size = 'sm';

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
    const removeIcon = document.createElement('span');
    removeIcon.dataset.icon = 'trash';
    removeIcon.dataset.size = 'sm';
    remove.append(removeIcon);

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
      await StorageManager.loadLibrary();
      LibraryManager.render();
    } catch (error) {
      console.error('Failed to open dialog', error);
    }
  },

  confirmRemoveFolder(path) {
    ModalManager.confirm(`Remover o diretório "${path}" da lista de busca?`, () => {
      this.removeFolder(path);
      this.renderFolders();
      ToastSystem.show('Diretório removido.', 'info');
    });
  },

  // ---- Assistant ----
};
