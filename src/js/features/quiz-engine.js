// The running attempt at a quiz: the played copy, answers, progress, flags,
// counts, the exam countdown and the study-session snapshot. One attempt at a time.
window.QuizEngine = {
  // Handed out as is by getState(); its fields are replaced, the record never is.
  _state: {
    quizData: null,
    currentQuestion: 0,
    userAnswers: [],
    questionAnswered: [],
    visitedQuestions: [],
    correctCount: 0,
    incorrectCount: 0,
    libraryId: null,
    mode: 'study',
    flagged: [],
    timerSeconds: 0,
    timerRemaining: 0,
    isFinished: false,
  },

  _timerId: null,

  init(quizData, libraryId = null, options) {
    const opts = options || {};
    const mode = opts.mode === CONFIG.QUIZ_MODES.EXAM ? CONFIG.QUIZ_MODES.EXAM : CONFIG.QUIZ_MODES.STUDY;
    let questions = this._playable(quizData && quizData.questoes);
    if (opts.shuffleQuestions) questions = this._shuffle(questions);
    if (opts.shuffleOptions) {
      questions = questions.map((q) =>
        Array.isArray(q && q.alternativas) ? { ...q, alternativas: this._shuffle(q.alternativas) } : q);
    }

    const s = this._state;
    s.quizData = { ...quizData, questoes: questions };
    s.libraryId = libraryId || null;
    s.mode = mode;
    s.isFinished = false;
    this._resetProgress(questions.length);
    this._setupTimer();
  },

  reset() {
    const s = this._state;
    if (!s.quizData) return;
    this._resetProgress(s.quizData.questoes.length);
    s.isFinished = false;
    this._setupTimer();
    if (s.libraryId) StorageManager.removeSession(s.libraryId);
  },

  select(alternativeId) {
    const s = this._state;
    const question = this.getCurrentQuestion();
    if (!question) return;
    const id = Utils.toText(alternativeId);
    const i = s.currentQuestion;
    if (this._isSingle(question)) {
      s.userAnswers[i] = id;
      return;
    }
    const chosen = Array.isArray(s.userAnswers[i]) ? s.userAnswers[i] : [];
    const at = chosen.indexOf(id);
    if (at >= 0) chosen.splice(at, 1);
    else if (chosen.length < this._requiredCount(question)) chosen.push(id);
    s.userAnswers[i] = chosen;
  },

  canConfirmCurrent() {
    const question = this.getCurrentQuestion();
    if (!question) return false;
    const slot = this._state.userAnswers[this._state.currentQuestion];
    if (this._isEmpty(slot)) return false;
    if (this._isSingle(question)) return true;
    return Array.isArray(slot) && slot.length === this._requiredCount(question);
  },

  confirm() {
    const s = this._state;
    const i = s.currentQuestion;
    if (!this.getCurrentQuestion() || s.questionAnswered[i]) return null;
    s.questionAnswered[i] = true;
    const right = this.checkAnswer(i);
    if (right) s.correctCount += 1;
    else s.incorrectCount += 1;
    this._saveSession();
    return right;
  },

  checkAnswer(index) {
    const s = this._state;
    const question = s.quizData && s.quizData.questoes[index];
    const slot = s.userAnswers[index];
    if (!question || this._isEmpty(slot)) return false;
    const correct = this._correctIds(question);
    if (this._isSingle(question)) return !Array.isArray(slot) && correct.includes(Utils.toText(slot));
    if (!Array.isArray(slot)) return false;
    return slot.map(Utils.toText).sort().join(',') === correct.slice().sort().join(',');
  },

  goTo(index) {
    const s = this._state;
    if (!this._inRange(index)) return false;
    s.currentQuestion = index;
    s.visitedQuestions[index] = true;
    return true;
  },

  next() {
    return this.goTo(this._state.currentQuestion + 1);
  },

  flagQuestion(index) {
    if (!this._inRange(index)) return;
    const flagged = this._state.flagged;
    const at = flagged.indexOf(index);
    if (at >= 0) flagged.splice(at, 1);
    else flagged.push(index);
  },

  isFlagged(index) {
    return this._state.flagged.includes(index);
  },

  getQuestionStatus(index) {
    const s = this._state;
    if (s.questionAnswered[index]) return this.checkAnswer(index) ? 'correct' : 'incorrect';
    return s.visitedQuestions[index] ? 'skipped' : 'pending';
  },

  getState() {
    return this._state;
  },

  getCurrentQuestion() {
    const s = this._state;
    return (s.quizData && s.quizData.questoes[s.currentQuestion]) || null;
  },

  getCurrentData() {
    const s = this._state;
    const question = this.getCurrentQuestion();
    if (!question) return null;
    const index = s.currentQuestion;
    const total = s.quizData.questoes.length;
    return {
      question,
      index,
      total,
      isAnswered: Boolean(s.questionAnswered[index]),
      userAnswer: s.userAnswers[index],
      isLast: index === total - 1,
      isFlagged: this.isFlagged(index),
      mode: s.mode,
    };
  },

  getStats() {
    const s = this._state;
    const total = s.quizData ? s.quizData.questoes.length : 0;
    let unanswered = 0;
    let skipped = 0;
    for (let i = 0; i < total; i += 1) {
      if (s.questionAnswered[i]) continue;
      unanswered += 1;
      if (s.visitedQuestions[i]) skipped += 1;
    }
    return {
      correct: s.correctCount,
      incorrect: s.incorrectCount,
      total,
      // Over every question of the quiz: an unconfirmed one counts as not correct.
      percent: total ? Math.round((s.correctCount * 100) / total) : 0,
      unanswered,
      skipped,
      flagged: s.flagged.slice(),
    };
  },

  // False only when the store refused the statistics of an entry that still exists.
  saveStatsToLibrary() {
    const { libraryId } = this._state;
    if (!libraryId || !StorageManager.getById(libraryId)) return true;
    const saved = StorageManager.updateQuizStats(libraryId, this.getStats());
    StorageManager.removeSession(libraryId);
    return saved;
  },

  restoreSession(session) {
    if (!session || !session.quizData) return;
    this.stopTimer();
    const s = this._state;
    const questions = this._playable(session.quizData.questoes);
    const n = questions.length;
    s.quizData = { ...session.quizData, questoes: questions };
    s.libraryId = typeof session.libraryId === 'string' && session.libraryId ? session.libraryId : null;
    s.mode = session.mode === CONFIG.QUIZ_MODES.EXAM ? CONFIG.QUIZ_MODES.EXAM : CONFIG.QUIZ_MODES.STUDY;
    const current = this._count(session.currentQuestion);
    s.currentQuestion = current < n ? current : 0;
    s.userAnswers = this._slots(session.userAnswers, n, (v) => (Array.isArray(v) ? v.slice() : v ?? null));
    s.questionAnswered = this._slots(session.questionAnswered, n, Boolean);
    s.visitedQuestions = this._slots(session.visitedQuestions, n, Boolean);
    s.correctCount = this._count(session.correctCount);
    s.incorrectCount = this._count(session.incorrectCount);
    s.flagged = Array.isArray(session.flagged) ? session.flagged.filter((i) => Number.isInteger(i) && i >= 0 && i < n) : [];
    s.timerSeconds = this._count(session.timerSeconds);
    s.timerRemaining = this._count(session.timerRemaining);
    s.isFinished = false;
    if (s.mode === CONFIG.QUIZ_MODES.EXAM && s.timerRemaining > 0) this.startTimer();
  },

  startTimer() {
    this.stopTimer();
    this._timerId = setInterval(() => this._tick(), 1000);
  },

  stopTimer() {
    if (this._timerId === null) return;
    clearInterval(this._timerId);
    this._timerId = null;
  },

  _tick() {
    const s = this._state;
    s.timerRemaining -= 1;
    window.dispatchEvent(new CustomEvent('studara:timer-tick', { detail: { remaining: s.timerRemaining } }));
    if (s.timerRemaining <= 0) {
      this.stopTimer();
      window.dispatchEvent(new CustomEvent('studara:timer-expired'));
    }
  },

  _saveSession() {
    const s = this._state;
    if (s.mode !== CONFIG.QUIZ_MODES.STUDY || !s.libraryId) return;
    const saved = StorageManager.saveSession(s.libraryId, {
      quizData: s.quizData,
      libraryId: s.libraryId,
      mode: s.mode,
      currentQuestion: s.currentQuestion,
      userAnswers: s.userAnswers,
      questionAnswered: s.questionAnswered,
      visitedQuestions: s.visitedQuestions,
      correctCount: s.correctCount,
      incorrectCount: s.incorrectCount,
      flagged: s.flagged,
      timerSeconds: 0,
      timerRemaining: 0,
      savedAt: Date.now(),
    });
    if (!saved) window.dispatchEvent(new CustomEvent('studara:session-not-saved'));
  },

  _resetProgress(n) {
    const s = this._state;
    s.currentQuestion = 0;
    s.userAnswers = new Array(n).fill(null);
    s.questionAnswered = new Array(n).fill(false);
    s.visitedQuestions = new Array(n).fill(false);
    if (n > 0) s.visitedQuestions[0] = true;
    s.correctCount = 0;
    s.incorrectCount = 0;
    s.flagged = [];
  },

  // The exam's time depends only on the number of questions, never on the quiz's own limit.
  _setupTimer() {
    const s = this._state;
    this.stopTimer();
    const total = s.mode === CONFIG.QUIZ_MODES.EXAM
      ? s.quizData.questoes.length * CONFIG.TIMINGS.SECONDS_PER_QUESTION
      : 0;
    s.timerSeconds = total;
    s.timerRemaining = total;
    if (total > 0) this.startTimer();
  },

  // Fisher-Yates on a copy; the source list stays as it was.
  _shuffle(list) {
    const copy = list.slice();
    for (let i = copy.length - 1; i > 0; i -= 1) {
      const j = Math.floor(Math.random() * (i + 1));
      [copy[i], copy[j]] = [copy[j], copy[i]];
    }
    return copy;
  },

  _isSingle(question) {
    return question.tipo === CONFIG.QUESTION_TYPES.SINGLE;
  },

  // Ids are compared as text, so a file that stores them as numbers still matches.
  _correctIds(question) {
    const answers = question.respostasCorretas;
    if (Array.isArray(answers)) return answers.map(Utils.toText);
    return answers == null ? [] : [Utils.toText(answers)];
  },

  _requiredCount(question) {
    return Array.isArray(question.respostasCorretas) ? question.respostasCorretas.length : 1;
  },

  _isEmpty(slot) {
    return slot == null || slot === '' || (Array.isArray(slot) && slot.length === 0);
  },

  _inRange(index) {
    const s = this._state;
    return Number.isInteger(index) && s.quizData !== null && index >= 0 && index < s.quizData.questoes.length;
  },

  // The questions an attempt plays: a damaged element of a file (a question or an alternative
  // that is not a record) is left out alone, and the rest of the quiz still plays.
  _playable(questions) {
    const isRecord = StorageManager._isRecord;
    return (Array.isArray(questions) ? questions : []).filter(isRecord).map((question) => {
      const alternatives = question.alternativas;
      if (Array.isArray(alternatives) && alternatives.every(isRecord)) return question;
      return { ...question, alternativas: Array.isArray(alternatives) ? alternatives.filter(isRecord) : [] };
    });
  },

  // A stored count read as a number: "2" is 2, anything but a whole number from 0 is 0.
  _count(value) {
    const count = Utils.toNumber(value);
    return Number.isInteger(count) && count >= 0 ? count : 0;
  },

  // A stored session read back with its per-question lists fitted to the quiz.
  _slots(list, n, convert) {
    const source = Array.isArray(list) ? list : [];
    return Array.from({ length: n }, (_, i) => convert(source[i]));
  },
};
