// Switches between the screens of the page and launches quiz attempts.
window.ScreenManager = {
  currentScreen: '',
  _onQuizConfirm: null,

  // Sidebar nav item action -> the screen it marks as current.
  _NAV_SCREENS: {
    'show-library': 'libraryScreen',
    'show-creator': 'creatorScreen',
    'show-settings': 'settingsScreen',
    'show-help': 'helpScreen',
  },

  _QUIZ_START_DELAY_MS: 300,

  change(screenId) {
    document.querySelectorAll('.screen, [class$="Screen"], [id$="Screen"]')
      .forEach((screen) => screen.classList.add('hidden'));
    const target = screenId ? document.getElementById(screenId) : null;
    if (target) target.classList.remove('hidden');
    this.currentScreen = screenId;

    document.querySelectorAll('.sidebar-nav .nav-item').forEach((item) => {
      item.classList.toggle('active', this._NAV_SCREENS[item.dataset.action] === screenId);
    });

    const attempt = QuizEngine.getState();
    const attemptRunning = Boolean(attempt.quizData) && !attempt.isFinished;
    document.getElementById('resumeQuizNavItem').classList
      .toggle('hidden', !(attemptRunning && screenId !== CONFIG.ELEMENTS.QUIZ_SCREEN));

    // The folder list is drawn only once the settings feature is on the page.
    if (screenId === 'settingsScreen' && window.SettingsManager && typeof SettingsManager.renderFolders === 'function') {
      SettingsManager.renderFolders();
    }
    if (screenId === CONFIG.ELEMENTS.QUIZ_SCREEN) this._showQuizTitle(attempt.quizData);
  },

  loadQuizOptions(data, libraryId, onConfirm) {
    this._onQuizConfirm = onConfirm || null;
    const questionCount = data.questoes.length;
    const minutes = Math.round((questionCount * CONFIG.TIMINGS.SECONDS_PER_QUESTION) / 60);
    const timerInfo = document.getElementById('quizTimerInfo');
    timerInfo.textContent = `Modo Exame: Tempo total de ${minutes} min (${questionCount} questões).`;
    timerInfo.classList.remove('hidden');
    ModalManager.open('quizOptionsModal');
  },

  // The options dialog's "INICIAR".
  confirmQuizOptions() {
    const dialog = document.getElementById('quizOptionsModal');
    const chosenMode = dialog.querySelector('input[name="quizMode"]:checked');
    const options = {
      mode: chosenMode ? chosenMode.value : CONFIG.QUIZ_MODES.STUDY,
      shuffleQuestions: this._isChecked('optShuffleQuestions'),
      shuffleOptions: this._isChecked('optShuffleOptions'),
    };
    ModalManager.close('quizOptionsModal');
    const onConfirm = this._onQuizConfirm;
    this._onQuizConfirm = null;
    if (onConfirm) onConfirm(options);
  },

  loadQuiz(data, libraryId, options) {
    QuizEngine.init(data, libraryId, options);
    if (libraryId) StorageManager.removeSession(libraryId);
    setTimeout(() => this._showAttempt(), this._QUIZ_START_DELAY_MS);
  },

  resumeSession(session) {
    QuizEngine.restoreSession(session);
    this._showAttempt();
  },

  _showAttempt() {
    this.change(CONFIG.ELEMENTS.QUIZ_SCREEN);
    QuizRenderer.renderQuestion();
    this._syncExamTimerBar();
  },

  // An attempt without a countdown never shows the time of an earlier exam.
  _syncExamTimerBar() {
    const attempt = QuizEngine.getState();
    const timer = document.getElementById('timerDisplay');
    const counting = attempt.mode === CONFIG.QUIZ_MODES.EXAM && attempt.timerSeconds > 0;
    if (counting) {
      timer.textContent = Utils.formatTime(attempt.timerRemaining);
      timer.classList.remove('timer-warning');
    }
    timer.classList.toggle('hidden', !counting);
  },

  _showQuizTitle(quizData) {
    const badge = document.getElementById('quizBadgeTitle');
    const title = (quizData && quizData.nomeSimulado) || 'App';
    badge.textContent = title;
    badge.setAttribute('title', title);
  },

  _isChecked(id) {
    const box = document.getElementById(id);
    return Boolean(box && box.checked);
  },
};
