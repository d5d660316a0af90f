// One floating label for every element that carries data-tooltip, on hover and on focus.
window.TooltipSystem = {
  GAP: 8,
  EDGE: 10,
  HIDE_DELAY: 100,

  _tooltip: null,
  _timeout: null,

  init() {
    if (this._tooltip) return;
    const tooltip = document.createElement('div');
    tooltip.className = 'app-tooltip hidden';
    tooltip.setAttribute('role', 'tooltip');
    document.body.appendChild(tooltip);
    this._tooltip = tooltip;

    // Capture, so that entering and leaving any element, not only the document, is seen.
    document.addEventListener('mouseenter', (event) => this._onEnter(event), true);
    document.addEventListener('mouseleave', (event) => this._onLeave(event), true);
    document.addEventListener('focusin', (event) => {
      if (!this._entersDialog(event)) this._onEnter(event);
    });
    document.addEventListener('focusout', (event) => this._onLeave(event));
  },

  _onEnter(event) {
    const target = this._tooltipTarget(event);
    if (target) this._show(target, target.getAttribute('data-tooltip'));
  },

  // A dialog that opens hands the focus to its first control; that control's tooltip would lie
  // over the control below it before the user has moved at all.
  _entersDialog(event) {
    const dialog = event.target instanceof Element ? event.target.closest('.modal-overlay') : null;
    return dialog !== null && !(event.relatedTarget instanceof Node && dialog.contains(event.relatedTarget));
  },

  _onLeave(event) {
    if (this._tooltipTarget(event)) this._hide();
  },

  _tooltipTarget(event) {
    return event.target instanceof Element ? event.target.closest('[data-tooltip]') : null;
  },

  _show(target, text) {
    if (!text) return;
    clearTimeout(this._timeout);
    const tooltip = this._tooltip;
    tooltip.textContent = text;
    tooltip.classList.remove('hidden');

    requestAnimationFrame(() => {
      const anchor = target.getBoundingClientRect();
      const box = tooltip.getBoundingClientRect();
      let top = anchor.bottom + this.GAP;
      let left = anchor.left + anchor.width / 2 - box.width / 2;
      if (left < this.EDGE) left = this.EDGE;
      if (left + box.width > window.innerWidth - this.EDGE) left = window.innerWidth - box.width - this.EDGE;
      if (top + box.height > window.innerHeight - this.EDGE) top = anchor.top - box.height - this.GAP;
      tooltip.style.left = `${left}px`;
      tooltip.style.top = `${top}px`;
    });
  },

  _hide() {
    clearTimeout(this._timeout);
    this._timeout = setTimeout(() => this._tooltip.classList.add('hidden'), this.HIDE_DELAY);
  },
};
