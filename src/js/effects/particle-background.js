// The star field behind the interface: twinkling stars, a few in the accent colour, and shooting stars.
window.ParticleBackground = new (class ParticleBackground {
  constructor() {
    this.STAR_COUNT = 400;
    this.ACCENT_STAR_RATIO = 0.04;
    this.DEFAULT_ACCENT = '#67e8f9';
    this.MIN_STARS = 150;
    this.PIXELS_PER_STAR = 5000;
    // Shooting stars move a fixed step per frame, whatever the frame's real duration.
    this.FRAME_STEP = 0.016;

    this.canvas = null;
    this.ctx = null;
    this.stars = [];
    this.shootingStars = [];
    this.animationId = null;
    this.accentColor = this.DEFAULT_ACCENT;
    this.running = false;
    this.width = 0;
    this.height = 0;
    this.starColor = '#ffffff';
    this.backgroundColor = '';
    this.alphaRange = { min: 0.15, max: 0.95 };
    this.lastShootingStar = 0;

    this._frame = (now) => this._draw(now);
  }

  init() {
    const canvas = document.createElement('canvas');
    canvas.id = 'particleCanvas';
    canvas.setAttribute('aria-hidden', 'true');
    document.body.insertBefore(canvas, document.body.firstChild);
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d');

    this._resize();
    window.addEventListener('resize', () => this._resize());

    this._readColors();
    new MutationObserver(() => this._readColors()).observe(document.documentElement, {
      attributes: true,
      attributeFilter: ['data-accent', 'data-theme'],
    });

    // The frame loop is suspended while the page is hidden and picked up again when it shows.
    document.addEventListener('visibilitychange', () => this._onVisibilityChange());

    const count = Math.min(this.STAR_COUNT, Math.max(this.MIN_STARS, Math.floor((this.width * this.height) / this.PIXELS_PER_STAR)));
    this.stars = Array.from({ length: count }, () => this._createStar());
    this.start();
  }

  start() {
    if (this.running) return;
    this.running = true;
    this.lastShootingStar = 0;
    this._requestFrame();
  }

  _requestFrame() {
    if (this.animationId === null && !document.hidden) this.animationId = requestAnimationFrame(this._frame);
  }

  _onVisibilityChange() {
    if (document.hidden) {
      if (this.animationId !== null) cancelAnimationFrame(this.animationId);
      this.animationId = null;
    } else if (this.running) {
      this._requestFrame();
    }
  }

  _resize() {
    this.width = window.innerWidth;
    this.height = window.innerHeight;
    this.canvas.width = this.width;
    this.canvas.height = this.height;
  }

  _readColors() {
    const accent = getComputedStyle(document.documentElement).getPropertyValue('--primary-500').trim();
    this.accentColor = accent || this.DEFAULT_ACCENT;
    this.backgroundColor = getComputedStyle(document.documentElement).getPropertyValue('--bg-body').trim();
    const light = document.documentElement.getAttribute('data-theme') === 'light';
    this.starColor = light ? 'rgba(0,0,0,0.45)' : '#ffffff';
    this.alphaRange = light ? { min: 0.08, max: 0.4 } : { min: 0.15, max: 0.95 };
  }

  _random(min, max) {
    return min + Math.random() * (max - min);
  }

  _createStar() {
    return {
      x: this._random(0, this.width),
      y: this._random(0, this.height),
      radius: this._random(0.3, 2.5),
      baseAlpha: this._random(this.alphaRange.min, this.alphaRange.max),
      twinkleSpeed: this._random(0.4, 3.5),
      twinklePhase: this._random(0, Math.PI * 2),
      isAccent: Math.random() < this.ACCENT_STAR_RATIO,
    };
  }

  _createShootingStar() {
    const angle = this._random(-Math.PI / 4, Math.PI / 4);
    const speed = this._random(300, 600);
    return {
      x: this._random(0, this.width),
      y: this._random(0, this.height * 0.4),
      vx: Math.cos(angle) * speed,
      vy: Math.sin(angle - 0.3) * speed,
      life: 1,
      decay: this._random(0.008, 0.02),
      length: this._random(60, 120),
      width: this._random(1.5, 3),
    };
  }

  _draw(now) {
    this.animationId = null;
    if (!this.running) return;
    this._requestFrame();

    const ctx = this.ctx;
    ctx.clearRect(0, 0, this.width, this.height);
    // The field paints the page's background itself: WebKitGTK does not repaint the area behind
    // the canvas when the theme changes, so the old theme's background would stay there.
    if (this.backgroundColor) {
      ctx.fillStyle = this.backgroundColor;
      ctx.fillRect(0, 0, this.width, this.height);
    }
    const t = now / 1000;

    // The fill colour is only set when it changes: accent stars are few, so this is rarely.
    let fill = null;
    for (const star of this.stars) {
      const twinkle = Math.sin(t * star.twinkleSpeed + star.twinklePhase) * 0.5 + 0.5;
      const alpha = star.baseAlpha * (0.2 + twinkle * 0.8);
      const color = star.isAccent ? this.accentColor : this.starColor;
      if (color !== fill) {
        ctx.fillStyle = color;
        fill = color;
      }
      ctx.globalAlpha = star.isAccent ? alpha * 0.35 : alpha;
      ctx.beginPath();
      ctx.arc(star.x, star.y, star.radius, 0, Math.PI * 2);
      ctx.fill();
    }
    ctx.globalAlpha = 1;

    if (t - this.lastShootingStar > this._random(8, 20)) {
      this.shootingStars.push(this._createShootingStar());
      this.lastShootingStar = t;
    }

    for (let i = this.shootingStars.length - 1; i >= 0; i--) {
      const shot = this.shootingStars[i];
      shot.x += shot.vx * this.FRAME_STEP;
      shot.y += shot.vy * this.FRAME_STEP;
      shot.life -= shot.decay;
      if (shot.life <= 0 || shot.x < -200 || shot.x > this.width + 200 || shot.y > this.height + 200) {
        this.shootingStars.splice(i, 1);
        continue;
      }
      const gradient = ctx.createLinearGradient(shot.x, shot.y, shot.x - shot.vx * 0.003, shot.y - shot.vy * 0.003);
      gradient.addColorStop(0, `rgba(255, 255, 255, ${shot.life * shot.life})`);
      gradient.addColorStop(0.3, `rgba(255, 255, 255, ${shot.life * 0.5})`);
      gradient.addColorStop(1, 'rgba(255, 255, 255, 0)');
      ctx.strokeStyle = gradient;
      ctx.lineWidth = shot.width * shot.life;
      ctx.lineCap = 'round';
      ctx.beginPath();
      ctx.moveTo(shot.x, shot.y);
      ctx.lineTo(shot.x - (shot.vx * shot.length) / 1200, shot.y - (shot.vy * shot.length) / 1200);
      ctx.stroke();
    }
  }
})();
