// The end of an attempt: the final review, the result screen, and the upkeep of the
// wrong-answer lists that every finished attempt runs before its statistics are stored.

// Keeps the most repeated mistakes when a list outgrows its limit; the sort is stable,
// so among equal counts the older records stay ahead.
function _capWrongList(list) {
  const max = CONFIG.LIMITS.MAX_WRONG_PER_QUIZ;
  if (list.length <= max) return list;
  return list.slice().sort((a, b) => _errorCount(b) - _errorCount(a)).slice(0, max);
}

// A stored count may come back as a text ("2") or as nothing a number can be read from.
function _errorCount(record) {
  return Utils.toNumber(record && record.errorCount) || 0;
}

window.ReviewManager = {
  _OUTCOMES: {
    correct: { text: 'ACERTO', badge: 'correct' },
    incorrect: { text: 'ERRO', badge: 'incorrect' },
    skipped: { text: 'PULOU', badge: 'pending' },
    pending: { text: 'NÃO VIU', badge: 'pending' },
  },

  renderFinalReview() {
    const list = document.getElementById('finalReviewList');
    const state = QuizEngine.getState();
    // A countdown that expired just before the user finalized must not pull them back.
    if (!list || !state.quizData || state.isFinished) return;
    list.replaceChildren();

    const pending = [];
    state.quizData.questoes.forEach((question, i) => {
      if (!state.questionAnswered[i]) pending.push(this._buildPendingCard(question, i));
    });
    if (pending.length) list.append(...pending);
    else list.appendChild(this._buildAllAnswered());

    IconSystem.inject(list);
    ScreenManager.change(CONFIG.ELEMENTS.REVIEW_SCREEN);
    if (pending.length) pending[0].focus();
  },

  finalizeProcess() {
    const state = QuizEngine.getState();
    if (!state.quizData || state.isFinished) return;
    const wrongSaved = this._extractAndSaveWrongQuestions();
    const stats = QuizEngine.getStats();
    if (!QuizEngine.saveStatsToLibrary() || !wrongSaved) {
      ToastSystem.show(`O resultado desta tentativa não foi salvo: ${StorageManager.FULL_REASON}.`, 'error');
    }
    QuizEngine.stopTimer();
    state.isFinished = true;

    const score = document.getElementById('resultScore');
    const percentage = document.getElementById('resultPercentage');
    if (score) score.textContent = `${stats.correct}/${stats.total}`;
    if (percentage) percentage.textContent = `${stats.percent}%`;

    const container = document.getElementById('reviewContainer');
    if (container) {
      const blocks = [];
      if (stats.flagged.length) blocks.push(this._buildFlaggedBlock(stats.flagged));
      state.quizData.questoes.forEach((question, i) => blocks.push(this._buildResultCard(question, i, state)));
      const history = this._renderHistory(state.libraryId);
      if (history) blocks.push(history);
      container.replaceChildren(...blocks);
      IconSystem.inject(container);
    }
    this._updateResultActions(Boolean(state.quizData._reviewSources));
    ScreenManager.change(CONFIG.ELEMENTS.RESULT_SCREEN);
  },

  // Only an attempt of an entry that has been played before shows its history.
  _renderHistory(libraryId) {
    const entry = libraryId ? StorageManager.getById(libraryId) : null;
    const history = entry && entry.meta && Array.isArray(entry.meta.history) ? entry.meta.history : [];
    if (history.length < 2) return null;

    const block = document.createElement('div');
    block.className = 'mt-lg';
    block.style.borderTop = '1px solid var(--border-glass)';
    block.style.paddingTop = 'var(--space-md)';
    const title = document.createElement('h3');
    title.className = 'text-small text-secondary mb-md';
    title.textContent = 'HISTÓRICO DE TENTATIVAS';
    const tiles = document.createElement('div');
    tiles.className = 'flex flex-wrap gap-sm';
    history.slice(0, CONFIG.LIMITS.MAX_HISTORY_ENTRIES).forEach((item) => {
      const tile = document.createElement('div');
      tile.className = 'history-tile flex-col text-center gap-xs';
      const score = document.createElement('strong');
      score.style.color = Utils.scoreColor(item?.score);
      score.textContent = `${Utils.toText(item?.score)}%`;
      const date = document.createElement('span');
      date.className = 'text-micro text-muted';
      date.textContent = Utils.formatDate(item?.playedAt);
      const count = document.createElement('span');
      count.className = 'text-caption text-secondary';
      count.textContent = `${Utils.toText(item?.correct)}/${Utils.toText(item?.total)}`;
      tile.append(score, date, count);
      tiles.appendChild(tile);
    });
    block.append(title, tiles);
    return block;
  },

  _buildPendingCard(question, i) {
    const card = document.createElement('button');
    card.type = 'button';
    card.className = 'review-card w-full text-secondary';
    card.style.borderColor = 'var(--primary-500)';
    card.style.textAlign = 'left';
    card.dataset.action = 'jump-to-question';
    card.dataset.index = String(i);
    card.setAttribute('aria-label', `Questão ${i + 1} pendente. Clique para responder.`);
    const badge = document.createElement('span');
    badge.className = 'badge pending';
    badge.textContent = 'PENDENTE';
    card.append(this._cardHeader(i, [badge]), this._cardBody(Utils.truncate(this._statement(question), 120)));
    return card;
  },

  _buildAllAnswered() {
    const block = document.createElement('div');
    block.className = 'flex-col flex-center text-center text-success gap-sm p-sm';
    block.setAttribute('role', 'status');
    const icon = IconSystem.holder('check', 'xl');
    const heading = document.createElement('h3');
    heading.textContent = 'Tudo Respondido!';
    const line = document.createElement('p');
    line.textContent = 'Você confirmou todas as questões.';
    block.append(icon, heading, line);
    return block;
  },

  _buildFlaggedBlock(flagged) {
    const block = document.createElement('div');
    block.className = 'mb-md p-sm';
    block.style.border = '1px solid var(--error)';
    block.style.background = 'var(--error-bg)';
    block.style.borderRadius = 'var(--radius-md)';
    const title = document.createElement('div');
    title.className = 'flex gap-sm fw-bold text-error text-small mb-sm';
    const icon = IconSystem.holder('flag');
    const text = document.createElement('span');
    text.textContent = `QUESTÕES MARCADAS (${flagged.length})`;
    title.append(icon, text);
    const badges = document.createElement('div');
    badges.className = 'flex flex-wrap gap-xs';
    flagged.forEach((index) => {
      const badge = document.createElement('span');
      badge.className = 'badge incorrect';
      badge.textContent = `Q.${index + 1}`;
      badges.appendChild(badge);
    });
    block.append(title, badges);
    return block;
  },

  _buildResultCard(question, i, state) {
    const status = QuizEngine.getQuestionStatus(i);
    const outcome = this._OUTCOMES[status];
    const extras = [];
    if (QuizEngine.isFlagged(i)) {
      const flag = IconSystem.holder('flag', 'xs');
      flag.className = 'text-error';
      flag.setAttribute('aria-label', 'Marcada');
      extras.push(flag);
    }
    const badge = document.createElement('span');
    badge.className = `badge ${outcome.badge}`;
    badge.textContent = outcome.text;
    extras.push(badge);

    const card = document.createElement('div');
    card.className = 'review-card';
    const statement = this._statement(question);
    if (status === 'correct') {
      card.append(this._cardHeader(i, extras), this._cardBody(Utils.truncate(statement, 120)));
      return card;
    }
    const body = this._cardBody(statement);
    body.appendChild(this._buildAnswerDetail(question, state.userAnswers[i]));
    card.append(this._cardHeader(i, extras), body);
    return card;
  },

  // The correct alternatives and the ones chosen, in shown order; an unanswered
  // question therefore shows only its correct ones.
  _buildAnswerDetail(question, answer) {
    const chosen = (Array.isArray(answer) ? answer : answer == null ? [] : [answer]).map(Utils.toText);
    const correct = QuizEngine._correctIds(question);
    const detail = document.createElement('div');
    detail.className = 'flex-col gap-xs mt-md';
    detail.style.borderTop = '1px solid var(--border-glass)';
    detail.style.paddingTop = 'var(--space-sm)';
    (question.alternativas || []).forEach((alternative, position) => {
      const id = Utils.toText(alternative.id);
      const isCorrect = correct.includes(id);
      if (!isCorrect && !chosen.includes(id)) return;
      const row = document.createElement('div');
      row.className = 'flex gap-sm p-sm';
      row.style.borderRadius = 'var(--radius-sm)';
      row.style.background = isCorrect ? 'var(--success-bg)' : 'var(--error-bg)';
      const tag = document.createElement('span');
      tag.className = `text-caption fw-bold ${isCorrect ? 'text-success' : 'text-error'}`;
      tag.textContent = `${QuizRenderer._letter(position)} ${isCorrect ? 'CORRETA' : 'SUA RESPOSTA'}`;
      const text = document.createElement('span');
      text.textContent = Utils.toText(alternative.texto ?? '');
      row.append(tag, text);
      detail.appendChild(row);
    });
    return detail;
  },

  _cardHeader(i, extras) {
    const header = document.createElement('div');
    header.className = 'review-card-header';
    const number = document.createElement('span');
    number.textContent = `Q.${String(i + 1).padStart(2, '0')}`;
    const right = document.createElement('span');
    right.className = 'flex gap-xs';
    right.append(...extras);
    header.append(number, right);
    return header;
  },

  _cardBody(text) {
    const body = document.createElement('div');
    body.className = 'review-card-body';
    const statement = document.createElement('p');
    statement.textContent = text;
    body.appendChild(statement);
    return body;
  },

  _statement(question) {
    return Utils.toText(question.enunciado ?? '');
  },

  // After a review quiz the row offers a way back to the review tab, once.
  _updateResultActions(isReviewQuiz) {
    const home = document.querySelector('#resultScreen [data-action="go-home"]');
    if (!home) return;
    const existing = home.parentElement.querySelector('[data-action="go-to-library-review"]');
    if (existing) existing.remove();
    if (!isReviewQuiz) return;
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'btn btn-outline';
    button.dataset.action = 'go-to-library-review';
    button.append(IconSystem.holder('book'), document.createTextNode(' Ver Revisão'));
    home.after(button);
    IconSystem.inject(button);
  },

  // False when the store refused a write of the lists.
  _extractAndSaveWrongQuestions() {
    const state = QuizEngine.getState();
    if (!state.quizData) return true;
    if (state.libraryId) return this._updateWrongForQuiz(state.libraryId, state.quizData, state);
    if (state.quizData._reviewSources) return this._updateWrongFromReview(state.quizData, state);
    return true;
  },

  _updateWrongForQuiz(libraryId, quizData, state) {
    const entry = StorageManager.getById(libraryId);
    if (!entry) return true;
    return this._applyOutcomes(entry, this._confirmedOutcomes(quizData, state), quizData.nomeSimulado);
  },

  // A question that played under a key of its own (its id repeated another source's)
  // goes back to its source with its own id.
  _updateWrongFromReview(quizData, state) {
    const originalIds = quizData._reviewOriginalIds || {};
    const bySource = new Map();
    this._confirmedOutcomes(quizData, state).forEach(({ question, right }) => {
      const key = Utils.toText(question.id);
      const sourceId = quizData._reviewSources[key];
      if (!sourceId) return;
      if (!bySource.has(sourceId)) bySource.set(sourceId, []);
      const played = Object.hasOwn(originalIds, key) ? { ...question, id: originalIds[key] } : question;
      bySource.get(sourceId).push({ question: played, right });
    });
    let saved = true;
    bySource.forEach((outcomes, sourceId) => {
      const entry = StorageManager.getById(sourceId);
      if (entry && !this._applyOutcomes(entry, outcomes, entry.data && entry.data.nomeSimulado)) saved = false;
    });
    return saved;
  },

  _confirmedOutcomes(quizData, state) {
    const outcomes = [];
    quizData.questoes.forEach((question, i) => {
      if (state.questionAnswered[i]) outcomes.push({ question, right: QuizEngine.checkAnswer(i) });
    });
    return outcomes;
  },

  // A right answer drops the question's record; a wrong one creates it at the end
  // or refreshes it in place with its count raised.
  _applyOutcomes(entry, outcomes, quizName) {
    const records = new Map();
    const stored = entry.meta && Array.isArray(entry.meta.wrongQuestions) ? entry.meta.wrongQuestions : [];
    stored.forEach((record) => {
      if (record && record.questao) records.set(Utils.toText(record.questao.id), record);
    });
    outcomes.forEach(({ question, right }) => {
      const key = Utils.toText(question.id);
      if (right) {
        records.delete(key);
        return;
      }
      const old = records.get(key);
      records.set(key, {
        sourceQuizId: entry.id,
        sourceQuizName: quizName,
        questao: question,
        errorCount: _errorCount(old) + 1,
      });
    });
    return StorageManager.saveWrongQuestions(entry.id, _capWrongList([...records.values()]));
  },
};
