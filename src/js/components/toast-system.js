// Transient notices stacked in toast-container, oldest first.
window.ToastSystem = {
  FADE_OUT_MS: 400,
  ICON_MAP: { info: 'info', success: 'check', error: 'alert', warning: 'alert' },

  container: null,

  init() {
    this.container = document.getElementById('toast-container');
  },

  show(message, type = 'info', duration = CONFIG.TIMINGS.TOAST_DURATION) {
    if (!this.container) this.init();
    if (!this.container) return;

    const toast = document.createElement('div');
    toast.className = `toast ${type}`;
    toast.setAttribute('role', 'alert');

    const icon = document.createElement('span');
    icon.className = 'toast-icon';
    icon.innerHTML = IconSystem.render(this.ICON_MAP[type] || 'info', 'sm');

    const text = document.createElement('span');
    text.className = 'toast-message';
    text.textContent = message;

    const close = document.createElement('button');
    close.type = 'button';
    close.className = 'toast-close';
    close.setAttribute('aria-label', 'Fechar');
    close.innerHTML = IconSystem.render('cross', 'sm');
    close.addEventListener('click', () => toast.remove());

    toast.append(icon, text, close);
    this.container.appendChild(toast);

    setTimeout(() => {
      toast.style.animation = `fadeOut ${this.FADE_OUT_MS / 1000}s ease-out forwards`;
      setTimeout(() => toast.remove(), this.FADE_OUT_MS);
    }, duration);
  },
};
