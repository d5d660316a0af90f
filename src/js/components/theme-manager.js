// Theme and accent colour, kept on the root element and in local storage.
window.ThemeManager = {
  STORAGE_KEY: 'studara_theme',
  ACCENT_KEY: 'studara_accent',
  DARK: 'dark',
  LIGHT: 'light',
  DEFAULT_ACCENT: 'cyan',

  init() {
    this.apply(localStorage.getItem(this.STORAGE_KEY) || this.DARK);
    this.applyAccent(localStorage.getItem(this.ACCENT_KEY) || this.DEFAULT_ACCENT);
  },

  apply(theme) {
    document.documentElement.setAttribute('data-theme', theme);
    this._remember(this.STORAGE_KEY, theme);

    const dark = theme === this.DARK;
    document.querySelectorAll('[data-action="toggle-theme"]').forEach((button) => {
      button.setAttribute('aria-label', dark ? 'Ativar tema claro' : 'Ativar tema escuro');
      button.setAttribute('title', dark ? 'Tema Claro' : 'Tema Escuro');
      const holder = button.querySelector('[data-icon]');
      if (!holder) return;
      holder.setAttribute('data-icon', dark ? 'sun' : 'moon');
      IconSystem.inject(button);
    });
  },

  applyAccent(accent) {
    document.documentElement.setAttribute('data-accent', accent);
    this._remember(this.ACCENT_KEY, accent);
    const select = document.getElementById('accentColorSelect');
    if (select) select.value = accent;
  },

  toggle() {
    const current = document.documentElement.getAttribute('data-theme') || this.DARK;
    this.apply(current === this.DARK ? this.LIGHT : this.DARK);
  },

  // A full store must not stop the switch itself: the look changes, only the memory of it is lost.
  _remember(key, value) {
    try {
      localStorage.setItem(key, value);
    } catch (error) {
      console.warn('Preferência de aparência não salva:', key, error);
    }
  },
};
