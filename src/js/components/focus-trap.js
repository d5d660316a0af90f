// Keeps keyboard focus inside an open dialog and hands it back when the dialog closes.
window.FocusTrap = {
  FOCUSABLE: 'button, [href], input, select, textarea, [tabindex]:not([tabindex="-1"])',

  // One slot for the whole interface: a second dialog replaces what the first remembered.
  _previousFocus: null,

  activate(modalId) {
    this._previousFocus = document.activeElement;
    const overlay = document.getElementById(modalId);
    if (!overlay) return;

    // Listed once, hidden and disabled elements included, so the wrap points stay fixed while open.
    const focusable = Array.from(overlay.querySelectorAll(this.FOCUSABLE));
    const first = focusable[0];
    const last = focusable[focusable.length - 1];

    overlay.setAttribute('aria-modal', 'true');
    overlay.setAttribute('role', 'dialog');
    if (first) first.focus();

    this._detach(overlay);
    const wrap = (event) => {
      if (event.key !== 'Tab' || !first) return;
      if (event.shiftKey && document.activeElement === first) {
        event.preventDefault();
        last.focus();
      } else if (!event.shiftKey && document.activeElement === last) {
        event.preventDefault();
        first.focus();
      }
    };
    overlay._focusTrapHandler = wrap;
    overlay.addEventListener('keydown', wrap);
  },

  deactivate(modalId) {
    const overlay = document.getElementById(modalId);
    if (overlay) this._detach(overlay);

    const previous = this._previousFocus;
    this._previousFocus = null;
    if (previous && typeof previous.focus === 'function') previous.focus();
  },

  _detach(overlay) {
    if (!overlay._focusTrapHandler) return;
    overlay.removeEventListener('keydown', overlay._focusTrapHandler);
    overlay._focusTrapHandler = null;
  },
};
