// Collections ("pastas"): named lists of library ids, independent of folders on disk.
window.CollectionManager = {
  _key: 'studara_collections',
  _idCounter: 0,
  _maxNameLength: 40,

  // Elements that are not records with a text id (a damaged or hand-edited store) are left
  // out, so that they cannot stop the pills or the library from being drawn.
  getCollections() {
    return StorageManager.get(this._key, [])
      .filter((collection) => StorageManager._isRecord(collection) && typeof collection.id === 'string');
  },

  // False when the store refused the write: the change is then lost.
  saveCollections(list) {
    return StorageManager.set(this._key, list);
  },

  // The shown name of a collection: a damaged name shows as nothing rather than stopping the row.
  nameOf(collection) {
    return Utils.toText(collection.name ?? '');
  },

  // The counter keeps ids apart when several are made in the same millisecond.
  _newId() {
    const counter = (this._idCounter++).toString(36);
    const random = Math.random().toString(36).slice(2, 4);
    return `col_${Date.now().toString(36)}_${counter}${random}`;
  },

  // The new id, or null when the store refused the write.
  createCollection(name) {
    const list = this.getCollections();
    const id = this._newId();
    list.push({ id, name: Utils.toText(name).trim().slice(0, this._maxNameLength), items: [] });
    return this.saveCollections(list) ? id : null;
  },

  // False when the store refused the write; the filter then stays as it was.
  deleteCollection(id) {
    if (!this.saveCollections(this.getCollections().filter((collection) => collection.id !== id))) return false;
    if (LibraryManager._currentCollection === id) LibraryManager.setCollectionFilter('');
    return true;
  },

  addToCollection(collectionId, ids) {
    const list = this.getCollections();
    const collection = list.find((c) => c.id === collectionId);
    if (!collection) return true;
    if (!Array.isArray(collection.items)) collection.items = [];
    for (const id of ids) {
      if (!collection.items.includes(id)) collection.items.push(id);
    }
    return this.saveCollections(list);
  },

  renderPills(activeId) {
    const wrapper = document.getElementById('libCollectionsWrapper');
    if (!wrapper) return;
    const active = activeId || '';
    const row = document.createDocumentFragment();

    row.append(this._pill('Todos', '', active === ''));
    for (const collection of this.getCollections()) {
      const group = document.createElement('span');
      group.className = 'flex';
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.className = 'collection-pill-delete';
      remove.dataset.action = 'delete-collection';
      remove.dataset.collection = collection.id;
      remove.dataset.tooltip = 'Excluir pasta';
      remove.setAttribute('aria-label', 'Excluir pasta');
      remove.append(IconSystem.holder('cross', 'xs'));
      group.append(this._pill(this.nameOf(collection), collection.id, collection.id === active), remove);
      row.append(group);
    }

    const create = document.createElement('button');
    create.type = 'button';
    create.className = 'collection-pill';
    create.style.borderStyle = 'dashed';
    create.dataset.action = 'create-collection';
    create.textContent = '+ Nova Pasta';
    row.append(create);

    wrapper.replaceChildren(row);
    IconSystem.inject(wrapper);
  },

  _pill(label, collectionId, active) {
    const pill = document.createElement('button');
    pill.type = 'button';
    pill.className = active ? 'collection-pill active' : 'collection-pill';
    pill.dataset.action = 'filter-collection';
    pill.dataset.collection = collectionId;
    pill.textContent = label;
    return pill;
  },

  openAddToCollectionModal(ids) {
    const collections = this.getCollections();
    if (collections.length === 0) {
      ToastSystem.show('Nenhuma pasta criada. Crie uma pasta primeiro.', 'warning');
      return;
    }
    const count = document.getElementById('collectionAddCount');
    if (count) count.textContent = String(ids.length);
    const list = document.getElementById('collectionSelectList');
    if (!list) return;
    list.replaceChildren();
    for (const collection of collections) {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'btn btn-outline';
      button.dataset.action = 'select-collection-target';
      button.dataset.collectionId = collection.id;
      button.dataset.collectionName = this.nameOf(collection);
      const name = document.createElement('span');
      name.textContent = this.nameOf(collection);
      button.append(IconSystem.holder('folder'), name);
      list.append(button);
    }
    ModalManager.open('collectionSelectModal');
    IconSystem.inject(list);
  },
};
