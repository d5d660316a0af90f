'use strict';

// The help screen: the articles of HELP_CONTENT with their sidebar links, the search that
// filters and marks them, and the keys that open the help from anywhere.
window.HelpManager = {
  FIRST_SECTION: 'introducao',
  SECTION_PREFIX: 'help-section-',
  SCROLL_DELAY: 100,
  // The articles are fixed, so their links and blocks are built once and put back at every drawing:
  // built anew at every visit of the screen, they would pile up as garbage that the web view's
  // collector, driven by script allocation, may leave for a long time.
  _drawn: null,

  init() {
    window.addEventListener('keydown', (event) => this._onKey(event));
  },

  open(sectionId) {
    ScreenManager.change(CONFIG.ELEMENTS.HELP_SCREEN);
    this.render(sectionId);
  },

  render(sectionId) {
    const parts = this._parts();
    if (!parts) return;
    const active = sectionId || this.FIRST_SECTION;
    const drawn = this._drawnArticles();
    drawn.links.forEach((link) => link.classList.toggle('active', link.dataset.section === active));
    this._show(parts.list, drawn.links);
    this._show(parts.content, drawn.sections);
    if (sectionId) setTimeout(() => this._scrollTo(sectionId), this.SCROLL_DELAY);
  },

  _drawnArticles() {
    const articles = this._articles();
    if (this._drawn && this._drawn.articles === articles) return this._drawn;
    const links = articles.map((article) => this._navLink(article));
    const sections = articles.map((article) => {
      const block = this._section(article);
      block.id = this.SECTION_PREFIX + article.id;
      return block;
    });
    for (const element of [...links, ...sections]) IconSystem.inject(element);
    this._drawn = { articles, links, sections };
    return this._drawn;
  },

  // Replaces the children of `parent` with `children`, unless they are there already.
  _show(parent, children) {
    const current = parent.children;
    const same = current.length === children.length && children.every((child, i) => current[i] === child);
    if (!same) parent.replaceChildren(...children);
  },

  // Matches only the text that the reader sees, never tag or attribute names, so every mark
  // lands between tags and the article stays well formed.
  search(query) {
    const needle = this._lower(String(query == null ? '' : query).trim()).text;
    if (!needle) {
      this.render();
      return;
    }
    const parts = this._parts();
    if (!parts) return;
    const kept = [];
    for (const article of this._articles()) {
      const block = this._section(article);
      const title = block.querySelector('h2');
      const body = block.querySelector('.help-section-body');
      const found = this._highlight(title, needle) + this._highlight(body, needle);
      if (found > 0) kept.push(block);
    }
    parts.content.replaceChildren(...kept);
    IconSystem.inject(parts.content);
  },

  // Also answers for the page's own shortcut keys: typing in these fields is never a shortcut.
  isTextFieldFocused() {
    const focused = document.activeElement;
    return focused instanceof HTMLInputElement
      || focused instanceof HTMLTextAreaElement
      || focused instanceof HTMLSelectElement;
  },

  _onKey(event) {
    if (event.key === 'F1') {
      event.preventDefault();
      this.open();
      return;
    }
    if (event.key === '?' && !event.ctrlKey && !event.metaKey && !this.isTextFieldFocused()) {
      event.preventDefault();
      this.open();
    }
  },

  _parts() {
    const content = document.getElementById('helpContent');
    const list = document.getElementById('helpSidebarList');
    return content && list ? { content, list } : null;
  },

  _articles() {
    return Array.isArray(window.HELP_CONTENT) ? window.HELP_CONTENT : [];
  },

  _navLink(article) {
    const link = document.createElement('button');
    link.type = 'button';
    link.className = 'help-nav-link';
    link.dataset.action = 'help-navigate';
    link.dataset.section = article.id;
    const label = document.createElement('span');
    label.textContent = article.titulo;
    link.append(IconSystem.holder(article.icon, 'xs'), label);
    return link;
  },

  // The articles' markup is the program's own fixed text; the title is set as text.
  _section(article) {
    const block = document.createElement('section');
    block.className = 'help-section';
    const heading = document.createElement('h2');
    heading.append(IconSystem.holder(article.icon, 'sm'), document.createTextNode(article.titulo));
    const body = document.createElement('div');
    body.className = 'help-section-body';
    body.innerHTML = article.content;
    block.append(heading, body);
    return block;
  },

  _scrollTo(sectionId) {
    const content = document.getElementById('helpContent');
    const block = document.getElementById(this.SECTION_PREFIX + sectionId);
    if (!content || !block) return;
    const top = content.scrollTop + block.getBoundingClientRect().top - content.getBoundingClientRect().top;
    content.scrollTo({ top, behavior: 'smooth' });
  },

  // Lower-cases one code point at a time, remembering where each unit of the result came
  // from, since a lower-cased character can be longer than the original.
  _lower(text) {
    let lowered = '';
    const from = [];
    let at = 0;
    for (const char of text) {
      const lower = char.toLowerCase();
      for (let i = 0; i < lower.length; i++) from.push({ start: at, end: at + char.length });
      lowered += lower;
      at += char.length;
    }
    return { text: lowered, from };
  },

  // Wraps every occurrence of the needle in the text of `root` in a mark, also one that spans
  // several elements (a piece per text node); returns how many occurrences were found.
  _highlight(root, needle) {
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    const nodes = [];
    let whole = '';
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      nodes.push({ node, offset: whole.length });
      whole += node.data;
    }
    const { text, from } = this._lower(whole);
    const ranges = [];
    for (let i = text.indexOf(needle); i >= 0; i = text.indexOf(needle, i + needle.length)) {
      ranges.push({ start: from[i].start, end: from[i + needle.length - 1].end });
    }
    for (const { node, offset } of nodes) {
      // Blank text between table rows or list items may not hold a mark.
      if (!node.data.trim()) continue;
      const pieces = ranges
        .map((range) => ({ start: Math.max(range.start, offset) - offset, end: Math.min(range.end, offset + node.data.length) - offset }))
        .filter((piece) => piece.start < piece.end);
      this._markPieces(node, pieces);
    }
    return ranges.length;
  },

  _markPieces(node, pieces) {
    if (pieces.length === 0) return;
    const fragment = document.createDocumentFragment();
    let at = 0;
    for (const { start, end } of pieces) {
      if (start > at) fragment.append(node.data.slice(at, start));
      const mark = document.createElement('mark');
      mark.className = 'search-highlight';
      mark.textContent = node.data.slice(start, end);
      fragment.append(mark);
      at = end;
    }
    if (at < node.data.length) fragment.append(node.data.slice(at));
    node.replaceWith(fragment);
  },
};
