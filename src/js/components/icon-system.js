// Line glyphs on a 24 × 24 grid, drawn into every element that names one in data-icon.
window.IconSystem = {
  SVG_NS: 'http://www.w3.org/2000/svg',
  DEFAULT_SIZE: 'sm',
  DEFAULT_PIXELS: '18px',

  _sizeMap: { xs: '16px', sm: '18px', md: '20px', lg: '32px', xl: '48px' },

  _svgFallbacks: {
    sun: 'M8 12a4 4 0 1 0 8 0a4 4 0 1 0-8 0M12 2.5v2M12 19.5v2M2.5 12h2M19.5 12h2M5.3 5.3l1.4 1.4M17.3 17.3l1.4 1.4M5.3 18.7l1.4-1.4M17.3 6.7l1.4-1.4',
    moon: 'M19.5 14.5A8 8 0 0 1 9.5 4.5a8 8 0 1 0 10 10z',
    check: 'M5 12.5l4.5 4.5L19 7.5',
    cross: 'M6 6l12 12M18 6L6 18',
    trash: 'M4 7h16M9.5 7V4.5h5V7M6 7l1 13h10l1-13M10 11v5.5M14 11v5.5',
    chevronDown: 'M6 9l6 6 6-6',
    chevronLeft: 'M15 6l-6 6 6 6',
    chevronRight: 'M9 6l6 6-6 6',
    plus: 'M12 5v14M5 12h14',
    minus: 'M5 12h14',
    expand: 'M14 4h6v6M20 4l-6.5 6.5M10 20H4v-6M4 20l6.5-6.5',
    shrink: 'M14 4.5V10h5.5M20.5 3.5L14 10M10 19.5V14H4.5M3.5 20.5L10 14',
    play: 'M7.5 4.5v15l12-7.5z',
    download: 'M4 15v3.5A1.5 1.5 0 0 0 5.5 20h13a1.5 1.5 0 0 0 1.5-1.5V15M12 4v11M7.5 10.5L12 15l4.5-4.5',
    search: 'M4 10.5a6.5 6.5 0 1 0 13 0a6.5 6.5 0 1 0-13 0M15.5 15.5L20 20',
    eye: 'M2.5 12C5 7.5 8.2 5.5 12 5.5s7 2 9.5 6.5c-2.5 4.5-5.7 6.5-9.5 6.5S5 16.5 2.5 12zM9 12a3 3 0 1 0 6 0a3 3 0 1 0-6 0',
    eyeOff: 'M2.5 12C5 7.5 8.2 5.5 12 5.5s7 2 9.5 6.5c-2.5 4.5-5.7 6.5-9.5 6.5S5 16.5 2.5 12zM9 12a3 3 0 1 0 6 0a3 3 0 1 0-6 0M4 4l16 16',
    arrowLeft: 'M19 12H5M11 6l-6 6 6 6',
    arrowRight: 'M5 12h14M13 6l6 6-6 6',
    info: 'M3 12a9 9 0 1 0 18 0a9 9 0 1 0-18 0M12 11v5.5M12 7.8v.1',
    alert: 'M12 4L21.5 20h-19zM12 10v4.5M12 17.3v.1',
    book: 'M6.5 3H19v18H6.5A1.5 1.5 0 0 1 5 19.5v-15A1.5 1.5 0 0 1 6.5 3zM5 18.5A1.5 1.5 0 0 1 6.5 17H19M9 7.5h6',
    externalLink: 'M18 13.5V19a1 1 0 0 1-1 1H5a1 1 0 0 1-1-1V7a1 1 0 0 1 1-1h5.5M14 4h6v6M20 4l-9 9',
    edit: 'M11 4H5a1 1 0 0 0-1 1v14a1 1 0 0 0 1 1h14a1 1 0 0 0 1-1v-6M17.5 3.5a2.1 2.1 0 0 1 3 3L12 15l-4 1 1-4z',
    flag: 'M5 21v-7M5 4h13l-3 5 3 5H5z',
    flagFilled: 'M5 21V2.5M5 4h13l-3 5 3 5H5z',
    history: 'M3.5 12A8.5 8.5 0 1 0 6 6M6 2.5V6H2.5M12 7.5V12l3 2',
    upload_file: 'M14 3H6.5A1.5 1.5 0 0 0 5 4.5v15A1.5 1.5 0 0 0 6.5 21h11a1.5 1.5 0 0 0 1.5-1.5V8zM14 3v5h5M12 18v-6.5M9 14.5l3-3 3 3',
    quiz: 'M3 12a9 9 0 1 0 18 0a9 9 0 1 0-18 0M9.2 9.3a2.9 2.9 0 0 1 5.6 1c0 1.9-2.8 2.5-2.8 4.2M12 17.6v.1',
    // The help screen uses the very drawing of the question icon.
    get help() {
      return this.quiz;
    },
    shield: 'M12 3l7.5 3v5.5c0 4.5-3.2 8-7.5 9.5c-4.3-1.5-7.5-5-7.5-9.5V6z',
    settings: 'M18.99 10.26L21.37 10.44L21.37 13.56L18.99 13.74L18.17 15.71L19.73 17.52L17.52 19.73L15.71 18.17L13.74 18.99L13.56 21.37L10.44 21.37L10.26 18.99L8.29 18.17L6.48 19.73L4.27 17.52L5.83 15.71L5.01 13.74L2.63 13.56L2.63 10.44L5.01 10.26L5.83 8.29L4.27 6.48L6.48 4.27L8.29 5.83L10.26 5.01L10.44 2.63L13.56 2.63L13.74 5.01L15.71 5.83L17.52 4.27L19.73 6.48L18.17 8.29zM9 12a3 3 0 1 0 6 0a3 3 0 1 0-6 0',
    folder: 'M3 6.5A1.5 1.5 0 0 1 4.5 5H9l2 2.5h8.5A1.5 1.5 0 0 1 21 9v9.5a1.5 1.5 0 0 1-1.5 1.5h-15A1.5 1.5 0 0 1 3 18.5z',
    home: 'M3.5 11L12 4l8.5 7M5.5 9.5V20h13V9.5M10 20v-5.5h4V20',
    moreVertical: 'M11 5a1 1 0 1 0 2 0a1 1 0 1 0-2 0M11 12a1 1 0 1 0 2 0a1 1 0 1 0-2 0M11 19a1 1 0 1 0 2 0a1 1 0 1 0-2 0',
    xCircle: 'M3 12a9 9 0 1 0 18 0a9 9 0 1 0-18 0M9 9l6 6M15 9l-6 6',
  },

  render(name, size = this.DEFAULT_SIZE, style = '') {
    const glyph = this._build(name, size, style);
    return glyph ? glyph.outerHTML : '';
  },

  // An empty holder for `inject` to fill: a span naming the icon and, when given, its size.
  holder(name, size) {
    const holder = document.createElement('span');
    holder.dataset.icon = name;
    if (size) holder.dataset.size = size;
    return holder;
  },

  // A holder that already shows its glyph keeps it: a drawing replaced for an identical one is only
  // garbage, which the web view's collector, driven by script allocation, may leave for a long time.
  inject(container) {
    const root = container || document;
    root.querySelectorAll('[data-icon]').forEach((holder) => {
      const name = holder.getAttribute('data-icon');
      const size = holder.getAttribute('data-size') || this.DEFAULT_SIZE;
      const style = holder.getAttribute('style') || '';
      if (this._shows(holder, name, size, style)) return;
      const glyph = this._build(name, size, style);
      holder.replaceChildren(...(glyph ? [glyph] : []));
    });
  },

  // Whether the holder's whole content is the glyph that `_build` would draw for it.
  _shows(holder, name, size, style) {
    const glyph = holder.firstChild;
    if (!Object.hasOwn(this._svgFallbacks, name) || !glyph || glyph !== holder.lastChild) return false;
    if (glyph.namespaceURI !== this.SVG_NS || glyph.localName !== 'svg') return false;
    const path = glyph.firstChild;
    return glyph.getAttribute('class') === `icon-svg icon-${size}`
      && glyph.getAttribute('style') === this._glyphStyle(size, style)
      && path !== null && path === glyph.lastChild && path.localName === 'path'
      && path.getAttribute('d') === this._svgFallbacks[name];
  },

  _glyphStyle(size, style) {
    const pixels = Object.hasOwn(this._sizeMap, size) ? this._sizeMap[size] : this.DEFAULT_PIXELS;
    return `width: ${pixels}; height: ${pixels}; flex-shrink: 0; ${style}`;
  },

  // Built as elements rather than text, so a holder's attributes can never break the markup.
  _build(name, size, style) {
    if (!Object.hasOwn(this._svgFallbacks, name)) return null;

    const svg = document.createElementNS(this.SVG_NS, 'svg');
    svg.setAttribute('class', `icon-svg icon-${size}`);
    svg.setAttribute('viewBox', '0 0 24 24');
    svg.setAttribute('fill', 'none');
    svg.setAttribute('stroke', 'currentColor');
    svg.setAttribute('stroke-width', '2');
    svg.setAttribute('stroke-linecap', 'round');
    svg.setAttribute('stroke-linejoin', 'round');
    svg.setAttribute('style', this._glyphStyle(size, style));
    svg.setAttribute('aria-hidden', 'true');

    const path = document.createElementNS(this.SVG_NS, 'path');
    path.setAttribute('d', this._svgFallbacks[name]);
    svg.appendChild(path);
    return svg;
  },
};
