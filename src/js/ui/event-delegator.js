// Routes every user action by the name written on an element: data-action for
// clicks, data-oninput and data-onchange for edits. Elements never get
// listeners of their own, so markup built later by a feature takes part too.
window.EventDelegator = {
  handlers: {},

  init() {
    document.addEventListener('click', (event) => this._route(event, 'data-action'));
    document.addEventListener('input', (event) => this._route(event, 'data-oninput'));
    document.addEventListener('change', (event) => this._route(event, 'data-onchange'));
    // The whole page accepts drops, so the creator's cards can be dropped anywhere.
    document.addEventListener('dragover', (event) => event.preventDefault());
    document.addEventListener('drop', (event) => this._onDrop(event));
  },

  registerMultiple(map) {
    Object.assign(this.handlers, map);
  },

  _route(event, attribute) {
    if (!(event.target instanceof Element)) return;
    const element = event.target.closest(`[${attribute}]`);
    if (!element) return;
    const name = element.getAttribute(attribute);
    if (!Object.hasOwn(this.handlers, name)) return;
    this.handlers[name](event, element);
  },

  _onDrop(event) {
    // A file dropped on the window would otherwise replace the whole page.
    if (event.dataTransfer && Array.from(event.dataTransfer.types).includes('Files')) {
      event.preventDefault();
    }
    if (typeof CreatorManager !== 'undefined' && typeof CreatorManager._onDrop === 'function') {
      CreatorManager._onDrop(event);
    }
  },
};
