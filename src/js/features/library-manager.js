// The library screen: the card grid with search, sort and collection filter,
// selection mode with bulk actions, and single deletion.
window.LibraryManager = {
  _selection: { active: false, ids: new Set() },
  _activeTab: 'simulados',
  _currentCollection: '',
  _skeleton: null,
  // Kept while the library is unchanged, so that a keystroke in the search field or a new sort
  // order only picks and orders: the drawn card of each entry, each entry's lower-cased search
  // texts, and the library sorted by each order asked for.
  _cache: { revision: -1, library: null, cards: new Map(), texts: new Map(), sorted: new Map() },
  // The grid draws its list a slice at a time, the next one once the last drawn card comes within
  // a screen of view, so that a keystroke in the search field costs the cards that can be seen,
  // not every card stored. A slice is about a screen, in whole rows for one to four and six columns:
  // the style and layout of every card it brings are paid before the keystroke's frame, while the
  // slices that fill the screen below come in the frames after it.
  // The list on show: key names its query, sort and filter.
  _SLICE: 12,
  _shown: { key: null, entries: [], sessions: {}, drawn: 0 },
  _sliceObserver: null,

  // The review tab's choice of sources and quantity; the grid keeps the last two current.
  _reviewSelection: new Set(),
  _reviewQty: 0,
  _reviewInitialized: false,
  _lastCollection: '',

  // A card shows at most this much of each text: a file's huge description must not reach the page.
  _CARD_TEXT_LIMITS: { title: 150, description: 300, tag: 40, tags: 12 },

  // Formatting objects are costly to build, so one serves every card.
  _titleCollator: new Intl.Collator(),

  _sorters: {
    recent: (a, b) => LibraryManager._addedAt(b) - LibraryManager._addedAt(a),
    oldest: (a, b) => LibraryManager._addedAt(a) - LibraryManager._addedAt(b),
    az: (a, b) => LibraryManager._titleCollator.compare(LibraryManager._title(a), LibraryManager._title(b)),
    questions: (a, b) => LibraryManager._questionsCount(b) - LibraryManager._questionsCount(a),
  },

  render() {
    const library = StorageManager.getLibrary();
    const grid = document.getElementById('libraryList');
    if (grid) this._renderGrid(grid, library);
    this._syncSelectionUI();
    this._updateWrongBadge(library);
    if (this._currentCollection !== this._lastCollection) {
      this._lastCollection = this._currentCollection;
      this._reviewInitialized = false;
    }
    if (this._activeTab === 'revisao') this.renderReviewPanel(library);
  },

  _renderGrid(grid, library) {
    const searchField = document.getElementById('librarySearch');
    const sortSelect = document.getElementById('librarySort');
    const query = searchField ? searchField.value.toLowerCase().trim() : '';
    const sortValue = sortSelect ? sortSelect.value : 'recent';

    // A stable sort keeps the order of any part of the list, so the sorted library is filtered.
    this._dropStale(library);
    const scope = this._scopeIds();
    const entries = this._sorted(library, sortValue).filter((item) => (!scope || scope.has(item.id))
      && (!query || this._searchTexts(item).some((text) => text.includes(query))));

    // A new query, order or filter starts again from the first slice; any other redraw draws as
    // many cards as were drawn, so that the scroll position stays where it was.
    const key = JSON.stringify([query, sortValue, this._currentCollection]);
    const count = key === this._shown.key ? Math.max(this._SLICE, this._shown.drawn) : this._SLICE;
    if (entries.length === 0) {
      this._shown = { key, entries, sessions: {}, drawn: 0 };
      this._watchEnd(grid);
      const text = query ? 'Nenhum resultado encontrado.' : 'Nenhum simulado salvo ainda.';
      // The screen is drawn at every visit: an empty state built anew for the same text is only garbage.
      const shown = grid.children.length === 1 && grid.firstElementChild.classList.contains('empty-state');
      if (!shown || grid.firstElementChild.textContent !== text) grid.replaceChildren(this._el('div', 'empty-state', text));
      return;
    }

    const sessions = StorageManager.getAllSessions();
    const cards = entries.slice(0, count).map((item) => this._cardFor(item, sessions[item.id] || null));
    // The leading cards already in place stay untouched: a keystroke that keeps the first cards
    // costs no style, layout or paint for them.
    let kept = 0;
    while (kept < cards.length && grid.children[kept] === cards[kept]) kept += 1;
    if (kept === 0) {
      grid.replaceChildren(...cards);
    } else {
      while (grid.children.length > kept) grid.lastElementChild.remove();
      grid.append(...cards.slice(kept));
    }
    this._shown = { key, entries, sessions, drawn: cards.length };
    this._watchEnd(grid);
  },

  // Appends the next `count` cards of the list on show.
  _drawMore(grid, count) {
    const shown = this._shown;
    const next = shown.entries.slice(shown.drawn, shown.drawn + count);
    grid.append(...next.map((item) => this._cardFor(item, shown.sessions[item.id] || null)));
    shown.drawn += next.length;
    this._watchEnd(grid);
  },

  // Watches the last drawn card while the list has more to draw. A hidden grid is never in view,
  // so nothing is drawn on the review tab or another screen until the grid shows again.
  _watchEnd(grid) {
    if (!this._sliceObserver) {
      this._sliceObserver = new IntersectionObserver((records) => {
        const last = grid.lastElementChild;
        const seen = records.some((record) => record.isIntersecting && record.target === last);
        if (seen && this._shown.drawn === grid.children.length) this._drawMore(grid, this._SLICE);
      }, { root: grid.closest('.main-content'), rootMargin: '0px 0px 100% 0px' });
    }
    this._sliceObserver.disconnect();
    if (this._shown.drawn < this._shown.entries.length) this._sliceObserver.observe(grid.lastElementChild);
  },

  // Everything kept goes stale once the library changes.
  _dropStale(library) {
    const cache = this._cache;
    const revision = StorageManager.getLibraryRevision();
    if (cache.revision === revision && cache.library === library) return;
    cache.revision = revision;
    cache.library = library;
    cache.cards.clear();
    cache.texts.clear();
    cache.sorted.clear();
  },

  _sorted(library, sortValue) {
    const order = Object.hasOwn(this._sorters, sortValue) ? sortValue : 'recent';
    const sorted = this._cache.sorted;
    if (!sorted.has(order)) sorted.set(order, library.slice().sort(this._sorters[order]));
    return sorted.get(order);
  },

  // A card drawn earlier for the same entry, session and mode, else a new one. Cards are keyed
  // by the entry itself, so that two entries sharing an id still get a card each.
  _cardFor(item, session) {
    const cache = this._cache;
    const selecting = this._selection.active;
    const key = `${selecting ? 'selecting' : 'plain'}|${session ? JSON.stringify(session) : ''}`;
    const cached = cache.cards.get(item);
    if (cached && cached.key === key) {
      // A card comes back as a fresh one would: with its menu closed and its mark current,
      // since the selection may have changed while the card was off the grid.
      const menu = cached.card.querySelector('.card-context-menu');
      if (menu) menu.classList.add('hidden');
      if (selecting) this._markCard(cached.card, this._selection.ids.has(item.id));
      return cached.card;
    }
    const holder = document.createDocumentFragment();
    this.renderCard(item, holder, session);
    const card = holder.firstChild;
    cache.cards.set(item, { key, card });
    return card;
  },

  // The ids that the collection filter keeps, or null when it keeps every entry.
  _scopeIds() {
    if (!this._currentCollection) return null;
    const collection = CollectionManager.getCollections().find((c) => c.id === this._currentCollection);
    if (!collection) return null;
    return new Set(Array.isArray(collection.items) ? collection.items : []);
  },

  // The entries that the collection filter keeps, in library order.
  _entriesInScope(library) {
    const ids = this._scopeIds();
    return ids ? library.filter((item) => ids.has(item.id)) : library;
  },

  // The title, the description and the tags (joined by blanks), each lower-cased: a query matches within one.
  _searchTexts(item) {
    const texts = this._cache.texts;
    if (!texts.has(item)) {
      const data = item.data || {};
      const tags = Array.isArray(data.tags) ? data.tags.map((tag) => Utils.toText(tag ?? '')).join(' ') : '';
      texts.set(item, [Utils.toText(data.nomeSimulado ?? ''), Utils.toText(data.descricao ?? ''), tags]
        .map((text) => text.toLowerCase()));
    }
    return texts.get(item);
  },

  _title(item) {
    return Utils.toText((item.data && item.data.nomeSimulado) || '');
  },

  _addedAt(item) {
    return Utils.toNumber(item.meta && item.meta.addedAt) || 0;
  },

  _questionsCount(item) {
    return Utils.toNumber(item.meta && item.meta.questionsCount) || 0;
  },

  _wrongCount(item) {
    const wrong = item.meta && item.meta.wrongQuestions;
    return Array.isArray(wrong) ? wrong.length : 0;
  },

  renderCard(item, container, session) {
    const data = item.data || {};
    const meta = item.meta || {};
    const selecting = this._selection.active;
    const selected = selecting && this._selection.ids.has(item.id);
    const card = this._cardSkeleton().cloneNode(true);
    const part = (selector) => card.querySelector(selector);

    if (selecting) {
      card.dataset.action = 'toggle-card-select';
      card.dataset.id = item.id;
      if (selected) card.classList.add('is-selected');
      const wrap = this._el('div', 'lib-card-checkbox-wrap');
      const box = this._el('input', 'lib-card-checkbox');
      box.type = 'checkbox';
      box.tabIndex = -1;
      box.checked = selected;
      wrap.append(box);
      card.prepend(wrap);
    }

    const limits = this._CARD_TEXT_LIMITS;
    const title = part('.lib-title');
    const titleText = Utils.truncate(this._title(item), limits.title);
    title.textContent = titleText;
    title.setAttribute('title', titleText);

    part('[data-tooltip="Questões"]').append(String(Utils.toNumber(meta.questionsCount) || 0));
    const average = Utils.toNumber(meta.averageScore) || 0;
    const score = part('.lib-card-meta-info strong');
    score.textContent = average ? `${average}%` : '—';
    score.style.color = Utils.scoreColor(average);
    const wrongCount = this._wrongCount(item);
    if (wrongCount > 0) part('.lib-card-meta-info').append(this._wrongBadgeMini(wrongCount));

    part('.lib-date').textContent = Utils.formatDate(meta.addedAt);
    if (data.descricao) {
      const description = Utils.truncate(data.descricao, limits.description);
      part('.lib-card-top').after(this._el('p', 'lib-desc', description));
    }

    part('[data-tooltip="Vezes jogado"]').append(String(Utils.toNumber(meta.timesPlayed) || 0));
    part('[data-tooltip="Última vez"]').append(meta.lastPlayed ? Utils.formatDate(meta.lastPlayed) : 'Nunca');
    if (Array.isArray(data.tags)) {
      const tags = data.tags.slice(0, limits.tags).map((tag) => Utils.truncate(Utils.toText(tag), limits.tag));
      part('.lib-tags').append(...tags.map((tag) => this._el('span', '', tag)));
    }
    const history = Array.isArray(meta.history) ? meta.history : [];
    if (history.length > 0) part('.lib-card-footer').after(this._historyStrip(history));

    if (selecting) part('.lib-card-actions').remove();
    else this._fillActions(card, item, session);

    container.append(card);
  },

  // The parts every card shares, built once with their icons drawn and cloned per card: cloning is
  // several times faster than building each card's elements and icons one by one, which counts in
  // libraries of thousands and in every search that brings new cards. A card draws only the icons
  // it changes or adds.
  _cardSkeleton() {
    if (this._skeleton) return this._skeleton;
    const card = this._el('div', 'library-card');
    const content = this._el('div', 'lib-card-content');

    const questions = this._el('span');
    questions.dataset.tooltip = 'Questões';
    questions.append(IconSystem.holder('quiz', 'xs'));
    const figures = this._el('div', 'lib-card-meta-info');
    figures.append(questions, this._el('span', '', this._el('strong')));
    const titleGroup = this._el('div', 'lib-title-group');
    titleGroup.append(this._el('h3', 'lib-title'), figures, this._el('div', 'lib-date'));
    const top = this._el('div', 'lib-card-top');
    top.append(titleGroup);

    const played = this._el('span');
    played.dataset.tooltip = 'Vezes jogado';
    played.append(IconSystem.holder('play', 'xs'));
    const last = this._el('span');
    last.dataset.tooltip = 'Última vez';
    last.append(IconSystem.holder('history', 'xs'));
    const stats = this._el('div', 'lib-stats-icons');
    stats.append(played, last);
    const footer = this._el('div', 'lib-card-footer');
    footer.append(stats, this._el('div', 'lib-tags'));

    const main = this._el('button', 'btn btn-primary btn-play-main');
    main.type = 'button';
    main.append(IconSystem.holder('play'), this._el('span'));
    const menuButton = this._el('button', 'btn btn-ghost');
    menuButton.type = 'button';
    menuButton.dataset.action = 'toggle-card-menu';
    menuButton.dataset.tooltip = 'Mais opções';
    menuButton.setAttribute('aria-label', 'Mais opções');
    menuButton.setAttribute('aria-haspopup', 'true');
    menuButton.append(IconSystem.holder('moreVertical'));
    const remove = this._menuItem('Excluir', 'trash', 'delete-quiz');
    remove.classList.add('text-error');
    const menu = this._el('div', 'card-context-menu hidden');
    menu.append(
      this._menuItem('Editar', 'edit', 'edit-quiz'),
      this._menuItem('Exportar', 'download', 'download-quiz'),
      this._el('div', 'menu-divider'),
      remove,
    );
    const menuAnchor = this._el('div', 'lib-card-menu');
    menuAnchor.append(menuButton, menu);
    const actions = this._el('div', 'lib-card-actions');
    actions.append(main, menuAnchor);

    content.append(top, footer, actions);
    card.append(content);
    IconSystem.inject(card);
    this._skeleton = card;
    return card;
  },

  _wrongBadgeMini(count) {
    const badge = this._el('span', 'lib-wrong-badge-mini');
    badge.dataset.tooltip = `${count} questões para revisão`;
    badge.append(IconSystem.holder('alert', 'xs'), String(count));
    IconSystem.inject(badge);
    return badge;
  },

  _historyStrip(history) {
    const bars = this._el('div', 'lib-history-bars');
    for (const attempt of history.slice(0, 6)) {
      const score = Utils.toNumber(attempt && attempt.score) || 0;
      const bar = this._el('span', 'lib-history-bar');
      bar.style.setProperty('--bar-h', `${Math.max(10, score)}%`);
      bar.style.setProperty('--bar-color', Utils.scoreColor(score));
      bar.dataset.tooltip = `${score}%`;
      bars.append(bar);
    }
    const strip = this._el('div', 'lib-history');
    strip.append(this._el('span', 'lib-history-label', 'HISTÓRICO'), bars);
    return strip;
  },

  _fillActions(card, item, session) {
    const resumable = Boolean(session) && session.libraryId === item.id;
    const main = card.querySelector('.btn-play-main');
    main.dataset.action = resumable ? 'resume-quiz' : 'load-quiz';
    main.dataset.id = item.id;
    main.dataset.tooltip = resumable ? 'Retomar Simulado' : 'Iniciar Simulado';
    if (resumable) {
      main.firstChild.dataset.icon = 'history';
      IconSystem.inject(main);
    }
    main.lastChild.textContent = resumable ? 'RETOMAR' : 'INICIAR';

    const menu = card.querySelector('.card-context-menu');
    for (const menuItem of menu.children) {
      if (menuItem.dataset.action) menuItem.dataset.id = item.id;
    }
    if (item.filePath) {
      const folderItem = this._menuItem('Ir ate o diretorio', 'folder', 'open-quiz-folder');
      folderItem.dataset.path = item.filePath;
      IconSystem.inject(folderItem);
      menu.querySelector('.menu-divider').before(folderItem);
    }
  },

  _menuItem(label, icon, action) {
    const button = this._el('button', 'menu-item');
    button.type = 'button';
    button.dataset.action = action;
    button.append(IconSystem.holder(icon, 'xs'), this._el('span', '', label));
    return button;
  },

  _el(tag, className, text) {
    const element = document.createElement(tag);
    if (className) element.className = className;
    if (text !== undefined) element.append(text);
    return element;
  },

  _drawnCards() {
    const grid = document.getElementById('libraryList');
    return grid ? grid.querySelectorAll('.library-card[data-id]') : [];
  },

  _markCard(card, selected) {
    card.classList.toggle('is-selected', selected);
    const box = card.querySelector('.lib-card-checkbox');
    if (box) box.checked = selected;
  },

  _syncSelectionUI() {
    const button = document.getElementById('btnToggleSelection');
    const toolbar = document.getElementById('libBulkToolbar');
    if (this._activeTab === 'revisao') {
      if (button) button.classList.add('hidden');
      if (toolbar) toolbar.classList.add('hidden');
      return;
    }
    const active = this._selection.active;
    if (button) {
      button.classList.remove('hidden');
      const label = button.querySelector('.btn-label');
      if (label) label.textContent = active ? 'Cancelar' : 'Selecionar';
    }
    if (toolbar) toolbar.classList.toggle('hidden', !active);
    this._updateSelectionCount();
  },

  _updateSelectionCount() {
    const count = this._selection.ids.size;
    const countLabel = document.getElementById('libSelectionCount');
    if (countLabel) countLabel.textContent = Utils.plural(count, 'selecionado');
    const deleteButton = document.getElementById('libDeleteSelectedBtn');
    if (deleteButton) deleteButton.disabled = count === 0;
    const deleteLabel = document.getElementById('libDeleteSelectedLabel');
    if (deleteLabel) deleteLabel.textContent = count > 0 ? `Excluir (${count})` : 'Excluir';
  },

  // ---- Review tab ----

  // The tab's badge counts the wrong-answer records of the entries in scope.
  _updateWrongBadge(library) {
    const badge = document.getElementById('wrongBadge');
    if (!badge) return;
    const total = this._recordCount(this._entriesInScope(library));
    badge.textContent = String(total);
    badge.classList.toggle('hidden', total === 0);
  },

  _recordCount(entries) {
    return entries.reduce((sum, item) => sum + this._wrongCount(item), 0);
  },

  renderReviewPanel(library) {
    const scope = this._entriesInScope(library);
    const total = this._recordCount(scope);
    // Each visit and each collection preselects every source with records, on top of the earlier choice.
    if (!this._reviewInitialized) {
      for (const item of scope) {
        if (this._wrongCount(item) > 0) this._reviewSelection.add(item.id);
      }
      this._reviewInitialized = true;
    }
    const selectedTotal = this._getSelectedWrongCount();
    this._clampReviewQty(selectedTotal);

    const panel = document.getElementById('libReviewPanel');
    if (!panel) return;
    panel.replaceChildren(total === 0 ? this._buildEmptyReviewHTML(scope) : this._buildReviewPanelHTML(scope, selectedTotal));
    IconSystem.inject(panel);
  },

  // Unset or above what the sources hold, the quantity takes all of it; otherwise the user's value stays.
  _clampReviewQty(selectedTotal) {
    if (this._reviewQty === 0 || this._reviewQty > selectedTotal) this._reviewQty = Math.max(1, selectedTotal);
  },

  _reviewNotice() {
    const notice = this._el('div', 'review-info-notice mb-md');
    notice.append(IconSystem.holder('info', 'sm'),
      this._el('span', '', 'O rastreamento de erros funciona apenas para simulados salvos na Biblioteca Local.'));
    return notice;
  },

  _buildEmptyReviewHTML(scope) {
    const block = this._el('div', 'empty-state');
    block.append(this._el('p', 'fw-bold', 'Nenhuma questão com erro registrada ainda.'));
    if (scope.length > 0) {
      block.append(this._el('p', 'text-small', 'Complete um simulado salvo na biblioteca para começar a rastrear erros.'));
    } else {
      block.append(this._el('p', 'text-small', 'Adicione simulados à biblioteca e jogue para começar a rastrear seus erros.'));
      const home = this._el('button', 'btn btn-primary mt-md', 'Ir para o início');
      home.type = 'button';
      home.dataset.action = 'enter-app';
      block.append(home);
    }
    const fragment = document.createDocumentFragment();
    fragment.append(this._reviewNotice(), block);
    return fragment;
  },

  _buildReviewPanelHTML(scope, selectedTotal) {
    const list = this._el('div', 'review-quiz-list mb-lg');
    for (const item of scope) {
      const count = this._wrongCount(item);
      // The row is the box's label, so a click anywhere on it reaches the box.
      const row = this._el('label', count > 0 ? 'review-quiz-row' : 'review-quiz-row disabled');
      const box = this._el('input');
      box.type = 'checkbox';
      box.dataset.action = 'review-source-toggle';
      box.dataset.id = item.id;
      box.checked = this._reviewSelection.has(item.id);
      box.disabled = count === 0;
      const name = this._el('span', 'review-quiz-name', this._title(item));
      name.title = this._title(item);
      const figure = this._el('span', count > 0 ? 'review-quiz-count has-errors' : 'review-quiz-count',
        count > 0 ? `${count} ✗` : '—');
      row.append(box, name, figure);
      list.append(row);
    }
    const slider = this._el('div');
    slider.id = 'reviewSliderWrapper';
    slider.append(this._buildSliderAndButtonHTML(selectedTotal));

    const fragment = document.createDocumentFragment();
    fragment.append(this._reviewNotice(), this._el('h3', 'text-micro text-muted fw-bold mb-sm', 'SIMULADOS'), list, slider);
    return fragment;
  },

  _buildSliderAndButtonHTML(selectedTotal) {
    if (selectedTotal === 0) {
      return this._el('p', 'text-small text-muted text-center',
        'Selecione ao menos um simulado com erros para iniciar a revisão.');
    }
    const label = 'Questões no simulado de revisão';
    const display = this._el('span', 'review-qty-value', String(this._reviewQty));
    display.id = 'reviewQtyDisplay';
    const header = this._el('div', 'review-qty-header');
    header.append(this._el('span', '', label), display);
    const slider = this._el('input');
    slider.type = 'range';
    slider.id = 'reviewQtySlider';
    slider.min = '1';
    slider.max = String(selectedTotal);
    slider.value = String(this._reviewQty);
    slider.dataset.oninput = 'review-qty-change';
    slider.setAttribute('aria-label', label);
    const ends = this._el('div', 'review-qty-labels');
    ends.append(this._el('span', '', '1'), this._el('span', '', `${selectedTotal} disponíveis`));
    const section = this._el('div', 'review-qty-section');
    section.append(header, slider, ends);

    const start = this._el('button', 'btn btn-primary w-full');
    start.type = 'button';
    start.dataset.action = 'start-review-quiz';
    start.append(IconSystem.holder('play'), this._el('span', '', 'Iniciar Revisão'));
    const fragment = document.createDocumentFragment();
    fragment.append(section, start);
    return fragment;
  },

  toggleReviewSource(id, checked) {
    if (checked) this._reviewSelection.add(id);
    else this._reviewSelection.delete(id);
    this._updateReviewSummary();
  },

  _updateReviewSummary() {
    const selectedTotal = this._getSelectedWrongCount();
    this._clampReviewQty(selectedTotal);
    const wrapper = document.getElementById('reviewSliderWrapper');
    if (wrapper) {
      wrapper.replaceChildren(this._buildSliderAndButtonHTML(selectedTotal));
      IconSystem.inject(wrapper);
    }
    this._showReviewQty();
  },

  updateReviewQty(qty) {
    this._reviewQty = qty;
    this._showReviewQty();
  },

  _showReviewQty() {
    const display = document.getElementById('reviewQtyDisplay');
    if (display) display.textContent = String(this._reviewQty);
  },

  getSelectedForReview() {
    const inScope = new Set(this._entriesInScope(StorageManager.getLibrary()).map((item) => item.id));
    return Array.from(this._reviewSelection).filter((id) => inScope.has(id));
  },

  getReviewQuantity() {
    return this._reviewQty;
  },

  _getSelectedWrongCount() {
    const scope = this._entriesInScope(StorageManager.getLibrary());
    return this._recordCount(scope.filter((item) => this._reviewSelection.has(item.id)));
  },

  setCollectionFilter(collectionId) {
    this._currentCollection = collectionId || '';
    this._selection.ids.clear();
    this._selection.active = false;
    this.render();
    CollectionManager.renderPills(this._currentCollection);
  },

  switchTab(tab) {
    const next = tab === 'revisao' ? 'revisao' : 'simulados';
    if (next !== this._activeTab) this._reviewInitialized = false;
    this._activeTab = next;
    const onReview = next === 'revisao';
    document.querySelectorAll('.lib-tab').forEach((button) => {
      button.classList.toggle('active', button.dataset.tab === next);
    });
    for (const id of ['libSimuladosControls', 'libraryList']) {
      const element = document.getElementById(id);
      if (element) element.classList.toggle('hidden', onReview);
    }
    const panel = document.getElementById('libReviewPanel');
    if (panel) panel.classList.toggle('hidden', !onReview);
    this._syncSelectionUI();
    if (onReview) this.renderReviewPanel(StorageManager.getLibrary());
  },

  toggleSelectionMode() {
    this._selection.active = !this._selection.active;
    if (!this._selection.active) this._selection.ids.clear();
    this.render();
  },

  toggleCardSelection(id) {
    const ids = this._selection.ids;
    const selected = !ids.has(id);
    if (selected) ids.add(id);
    else ids.delete(id);
    for (const card of this._drawnCards()) {
      if (card.dataset.id === id) this._markCard(card, selected);
    }
    this._updateSelectionCount();
  },

  selectAll() {
    for (const item of StorageManager.getLibrary()) this._selection.ids.add(item.id);
    for (const card of this._drawnCards()) this._markCard(card, true);
    this._updateSelectionCount();
  },

  deselectAll() {
    this._selection.ids.clear();
    for (const card of this._drawnCards()) this._markCard(card, false);
    this._updateSelectionCount();
  },

  getSelectedIds() {
    return Array.from(this._selection.ids);
  },

  bulkDelete() {
    const ids = this.getSelectedIds();
    const count = ids.length;
    if (count === 0) return;
    const counted = Utils.plural(count, 'simulado');
    ModalManager.confirm(`Excluir ${counted} permanentemente? Esta ação não pode ser desfeita.`, async () => {
      const { removed, failures, saved } = await StorageManager.removeManyFromLibrary(ids);
      this._selection.ids.clear();
      this._selection.active = false;
      this.render();
      if (!saved) this._deletionNotSaved();
      else if (removed.length > 0) {
        ToastSystem.show(`${Utils.plural(removed.length, 'simulado')} excluído${removed.length === 1 ? '' : 's'}.`);
      }
      if (failures.length > 0) this._filesNotDeleted(failures.map((failure) => failure.error));
    });
  },

  delete(id) {
    ModalManager.confirm('Excluir este simulado permanentemente?', async () => {
      const { removed, failure, saved } = await StorageManager.removeFromLibrary(id);
      this.render();
      if (!removed) ToastSystem.show(`O arquivo do simulado não foi excluído: ${this._deletionFailure(failure)}. O simulado continua na biblioteca.`, 'error');
      else if (saved) ToastSystem.show('Simulado excluído.');
      else this._deletionNotSaved();
    });
  },

  // One message for every file of a bulk deletion that stayed on disk, with each distinct reason.
  _filesNotDeleted(errors) {
    const reasons = [...new Set(errors.map((error) => this._deletionFailure(error)))].join('; ');
    const n = errors.length;
    const text = n === 1
      ? `1 simulado não pôde ser excluído, pois seu arquivo não foi apagado: ${reasons}. Ele continua na biblioteca.`
      : `${n} simulados não puderam ser excluídos, pois seus arquivos não foram apagados: ${reasons}. Eles continuam na biblioteca.`;
    ToastSystem.show(text, 'error');
  },

  // The host's refusals in the user's words; the system's own text follows its refusal.
  _deletionFailure(error) {
    const text = error instanceof Error ? error.message : (typeof error === 'string' ? error : '');
    if (text === 'File does not exist') return 'o arquivo não foi encontrado';
    if (text === 'Path is not a file' || text === 'Path is not a quiz file') return 'o caminho não é o de um arquivo de simulado';
    return text ? `o sistema recusou a exclusão (${text})` : 'o sistema recusou a exclusão';
  },

  // The entry is gone from the screen, but the store still holds it for the next start.
  _deletionNotSaved() {
    ToastSystem.show(`A exclusão não foi salva: ${StorageManager.FULL_REASON}.`, 'error');
  },
};
