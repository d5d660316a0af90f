// Opens and closes the overlays by id and drives the one generic dialog, customModal.
window.ModalManager = {
  GENERIC_ID: 'customModal',
  DEFAULT_ALERT_TITLE: 'AVISO DO SISTEMA',
  DEFAULT_CONFIRM: {
    title: 'CONFIRMAÇÃO',
    confirmText: 'CONFIRMAR',
    cancelText: 'CANCELAR',
    onCancel: null,
  },

  // Confirm callback of the last custom dialog, kept until its button is clicked.
  _customOnConfirm: null,

  // The one direct click handler of each generic-dialog button; a new dialog replaces it.
  _clickHandlers: new WeakMap(),

  // Clicks that a generic-dialog button has already answered, closing the dialog.
  _answeredClicks: new WeakSet(),

  open(id) {
    const overlay = document.getElementById(id);
    if (!overlay) return;
    overlay.classList.remove('hidden');
    FocusTrap.activate(id);
  },

  close(id) {
    const overlay = document.getElementById(id);
    if (!overlay) return;
    overlay.classList.add('hidden');
    FocusTrap.deactivate(id);
  },

  // The close of a routed action. A click that a generic-dialog button has already answered closes
  // nothing more, so a dialog that the button's callback opened stays open.
  closeFromAction(id, event) {
    if (event && this._answeredClicks.has(event)) return;
    this.close(id);
  },

  closeAll() {
    document.querySelectorAll('.modal-overlay:not(.hidden)').forEach((overlay) => this.close(overlay.id));
  },

  alert(message, title) {
    const parts = this._genericParts();
    if (!parts) return;
    parts.title.textContent = title || this.DEFAULT_ALERT_TITLE;
    parts.message.textContent = message;
    parts.cancel.classList.add('hidden');
    parts.confirm.textContent = 'OK';
    this._setClickHandler(parts.confirm, null);
    this.open(this.GENERIC_ID);
  },

  confirm(message, onConfirm, third) {
    const parts = this._genericParts();
    if (!parts) return;
    const options = this._confirmOptions(third);

    parts.title.textContent = options.title;
    parts.message.textContent = message;

    parts.cancel.classList.remove('hidden');
    parts.cancel.textContent = options.cancelText;
    this._setClickHandler(parts.cancel, options.onCancel);

    parts.confirm.textContent = options.confirmText;
    this._setClickHandler(parts.confirm, onConfirm);

    this.open(this.GENERIC_ID);
  },

  // The body is markup that the program builds from its own constants, never outside text.
  custom({ title, body, confirmText = 'OK', onConfirm = null } = {}) {
    const parts = this._genericParts();
    if (!parts) return;
    parts.title.textContent = title || '';
    parts.message.innerHTML = body || '';
    parts.confirm.textContent = confirmText;
    parts.cancel.classList.add('hidden');

    this._customOnConfirm = onConfirm;
    this._setClickHandler(parts.confirm, () => {
      const callback = this._customOnConfirm;
      this._customOnConfirm = null;
      if (typeof callback === 'function') callback();
    });

    this.open(this.GENERIC_ID);
  },

  _confirmOptions(third) {
    if (typeof third === 'function') return { ...this.DEFAULT_CONFIRM, onCancel: third };
    if (typeof third === 'string') return { ...this.DEFAULT_CONFIRM, title: third };
    if (third && typeof third === 'object') {
      const options = { ...this.DEFAULT_CONFIRM };
      for (const key of Object.keys(this.DEFAULT_CONFIRM)) {
        if (third[key] != null) options[key] = third[key];
      }
      return options;
    }
    return { ...this.DEFAULT_CONFIRM };
  },

  _genericParts() {
    if (!document.getElementById(this.GENERIC_ID)) return null;
    return {
      title: document.getElementById('modalTitle'),
      message: document.getElementById('modalMessage'),
      cancel: document.getElementById('modalBtnCancel'),
      confirm: document.getElementById('modalBtnConfirm'),
    };
  },

  // A button closes the dialog once, before its callback: the focus is back where it was when the
  // callback runs, the dialog ends closed even if the callback fails, and a dialog that the callback
  // opens stays open.
  _setClickHandler(button, callback) {
    const previous = this._clickHandlers.get(button);
    if (previous) button.removeEventListener('click', previous);
    const handler = (event) => {
      this._answeredClicks.add(event);
      this.close(this.GENERIC_ID);
      if (typeof callback === 'function') callback();
    };
    this._clickHandlers.set(button, handler);
    button.addEventListener('click', handler);
  },
};
