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
    this._setClickHandler(parts.confirm, () => this.close(this.GENERIC_ID));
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
    this._setClickHandler(parts.cancel, () => {
      if (typeof options.onCancel === 'function') options.onCancel();
      this.close(this.GENERIC_ID);
    });

    parts.confirm.textContent = options.confirmText;
    this._setClickHandler(parts.confirm, () => {
      onConfirm();
      this.close(this.GENERIC_ID);
    });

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
      this.close(this.GENERIC_ID);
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

  _setClickHandler(button, handler) {
    const previous = this._clickHandlers.get(button);
    if (previous) button.removeEventListener('click', previous);
    this._clickHandlers.set(button, handler);
    button.addEventListener('click', handler);
  },
};
