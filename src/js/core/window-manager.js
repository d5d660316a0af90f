// Interface zoom (the host's web view, or the body's own zoom without a host) and native full screen.
window.WindowManager = {
  ZOOM_KEY: 'studara_zoom',
  ZOOM_STEP: 0.05,
  ZOOM_MIN: 0.5,
  ZOOM_MAX: 2.0,
  ZOOM_LEVELS: [50, 75, 80, 90, 100, 110, 125, 150, 200],
  RESIZE_SETTLE_MS: 100,

  _zoomLevel: 1.0,
  _isFullscreen: false,

  async init() {
    const host = this._host();
    if (!host) return;

    const stored = localStorage.getItem(this.ZOOM_KEY);
    if (stored && this._setFactor(stored)) this.applyZoom();
    this.updateZoomUI();

    try {
      const appWindow = host.window.getCurrentWindow();
      this._isFullscreen = Boolean(await appWindow.isFullscreen());
      this.updateFullscreenUI();
      // Keeps the button right when the window enters or leaves full screen by other means.
      window.addEventListener('resize', () => {
        setTimeout(() => this._refreshFullscreen(appWindow), this.RESIZE_SETTLE_MS);
      });
    } catch (error) {
      console.warn('Não foi possível inicializar ouvintes de janela nativos.', error);
    }
  },

  zoomIn() {
    this._zoomLevel = Math.min(this._zoomLevel + this.ZOOM_STEP, this.ZOOM_MAX);
    this._zoomChanged();
  },

  zoomOut() {
    this._zoomLevel = Math.max(this._zoomLevel - this.ZOOM_STEP, this.ZOOM_MIN);
    this._zoomChanged();
  },

  resetZoom() {
    this._zoomLevel = 1.0;
    this._zoomChanged();
  },

  // Menu levels and stored factors are taken as they are, outside the step limits too.
  setZoom(value) {
    if (this._setFactor(value)) this._zoomChanged();
    ModalManager.close('customModal');
  },

  async applyZoom() {
    const factor = this._zoomLevel;
    this._remember(this.ZOOM_KEY, String(factor));

    const host = this._host();
    if (host) {
      try {
        await host.webview.getCurrentWebview().setZoom(factor);
        this._setPageZoom('');
      } catch (error) {
        console.error('Erro ao aplicar zoom nativo:', error);
        this._setPageZoom(String(factor));
      }
    } else {
      this._setPageZoom(String(factor));
    }

    ToastSystem.show(`Zoom: ${this._percent(factor)}%`, 'info');
  },

  updateZoomUI() {
    const label = document.querySelector('[data-action="open-zoom-menu"]');
    if (label) label.textContent = `${this._percent(this._zoomLevel)}%`;
  },

  openZoomMenu() {
    const current = this._percent(this._zoomLevel);
    const buttons = this.ZOOM_LEVELS.map((level) => {
      const variant = level === current ? 'btn-primary' : 'btn-secondary';
      return `<button type="button" class="btn ${variant}" style="font-family: var(--font-mono); font-size: 0.9rem;"`
        + ` data-action="set-zoom" data-value="${level / 100}">${level}%</button>`;
    }).join('');
    ModalManager.custom({
      title: 'ESCALA DA INTERFACE',
      body: '<div class="zoom-options-grid" style="display: grid; grid-template-columns: repeat(3, 1fr);'
        + ` gap: 12px; padding: 12px 0;">${buttons}</div>`,
      confirmText: 'FECHAR',
    });
  },

  async toggleFullscreen() {
    const host = this._host();
    if (!host) return;
    const target = !this._isFullscreen;
    try {
      await host.window.getCurrentWindow().setFullscreen(target);
      this._isFullscreen = target;
      this.updateFullscreenUI();
    } catch (error) {
      console.error('Erro ao alternar tela cheia:', error);
    }
  },

  updateFullscreenUI() {
    const button = document.querySelector('[data-action="toggle-fullscreen"]');
    const holder = button && button.querySelector('[data-icon]');
    if (!holder) return;
    const icon = this._isFullscreen ? 'shrink' : 'expand';
    if (holder.getAttribute('data-icon') === icon) return;
    holder.setAttribute('data-icon', icon);
    button.setAttribute('title', this._isFullscreen ? 'Sair da Tela Cheia (F11)' : 'Tela Cheia (F11)');
    IconSystem.inject();
  },

  async _refreshFullscreen(appWindow) {
    try {
      this._isFullscreen = Boolean(await appWindow.isFullscreen());
      this.updateFullscreenUI();
    } catch (error) {
      console.warn('Não foi possível ler o estado de tela cheia.', error);
    }
  },

  _zoomChanged() {
    this.applyZoom();
    this.updateZoomUI();
  },

  // A text that does not begin with a usable number (an edited backup) leaves the factor as it is.
  _setFactor(value) {
    const factor = parseFloat(value);
    if (!Number.isFinite(factor) || factor <= 0) return false;
    this._zoomLevel = factor;
    return true;
  },

  _percent(factor) {
    return Math.round(factor * 100);
  },

  _setPageZoom(value) {
    document.body.style.zoom = value;
  },

  _host() {
    return window.__HOST__ || null;
  },

  _remember(key, value) {
    try {
      localStorage.setItem(key, value);
    } catch (error) {
      console.warn('Zoom não salvo:', error);
    }
  },
};
