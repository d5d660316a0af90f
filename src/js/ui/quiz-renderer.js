// Draws the question screen and the question grid from QuizEngine; keeps no state of its own
// but what it last drew: the question, and the grid cell by cell.
// Every text that comes from a quiz goes in as plain text.
window.QuizRenderer = {
  _STATUS_LABELS: {
    correct: 'correta',
    incorrect: 'incorreta',
    skipped: 'pulada',
    pending: 'não visitada',
  },
  // An exam tells nothing of right and wrong before its end, not even to a screen reader.
  _EXAM_ANSWERED_LABEL: 'respondida',

  // Choosing, flagging or confirming draws the same question again: the scroll position stays and
  // the focus goes back to the control used, so a screen reader does not read the question anew.
  // Another question starts from the top, where the timer, score and counter are, and its header
  // takes the focus so that it is announced from the start.
  _shownQuestion: null,

  renderQuestion() {
    const container = document.getElementById('questionContainer');
    const view = QuizEngine.getCurrentData();
    if (!container || !view) return;
    const anotherQuestion = view.question !== this._shownQuestion;
    const used = anotherQuestion ? null : this._usedControl(container);
    const study = view.mode === CONFIG.QUIZ_MODES.STUDY;
    const header = this._buildHeader(view);
    const parts = [header];
    view.question.alternativas.forEach((alternative, position) => {
      parts.push(this._buildAlternative(view, alternative, position, study));
    });
    if (view.isAnswered && study) parts.push(this._buildFeedback(view));
    container.replaceChildren(...parts);
    if (anotherQuestion) {
      this._shownQuestion = view.question;
      const scroller = container.closest('.main-content');
      if (scroller) scroller.scrollTop = 0;
    }

    this.renderGrid();
    this._updateNavigation(view, study);
    this._updateModeIndicator(study);
    IconSystem.inject(container);
    header.tabIndex = -1;
    const target = used ? this._focusTarget(used, container) : null;
    if (target) target.focus();
    else if (anotherQuestion || !this._keepsFocus()) header.focus({ preventScroll: true });
  },

  // The focused control before a redraw of the same question: an alternative by its position, or
  // "Confirmar", whose place the next step's button takes.
  _usedControl(container) {
    const active = document.activeElement;
    if (!(active instanceof HTMLElement)) return null;
    if (active.id === 'confirmBtn') return { confirm: true };
    const alternative = active.closest('.alternative');
    if (!alternative || !container.contains(alternative)) return null;
    return { position: Array.prototype.indexOf.call(container.querySelectorAll('.alternative'), alternative) };
  },

  _focusTarget(used, container) {
    if (used.confirm) {
      return ['confirmBtn', 'nextBtn', 'finishBtn'].map((id) => document.getElementById(id))
        .find((button) => button && !button.classList.contains('hidden')) || null;
    }
    const input = container.querySelectorAll('.alternative input')[used.position];
    return input && !input.disabled ? input : null;
  },

  // A control outside the question area (the flag button, say) keeps the focus through a redraw.
  _keepsFocus() {
    const active = document.activeElement;
    return active instanceof HTMLElement && active !== document.body && active.isConnected
      && active.getClientRects().length > 0;
  },

  // The grid as last drawn: the element, the attempt's quiz and, per cell, the state it shows.
  // A redraw of the same attempt touches only the cells whose state changed.
  _drawnGrid: { grid: null, quizData: null, looks: [] },

  renderGrid() {
    const grid = document.getElementById('questionGrid');
    const state = QuizEngine.getState();
    if (!grid || !state.quizData) return;
    const study = state.mode === CONFIG.QUIZ_MODES.STUDY;
    const total = state.quizData.questoes.length;
    const drawn = this._drawnGrid;
    const looks = Array.from({ length: total }, (_, i) => this._gridItemLook(state, i, study));
    if (drawn.grid !== grid || drawn.quizData !== state.quizData || grid.children.length !== total) {
      const fragment = document.createDocumentFragment();
      looks.forEach((look, i) => fragment.appendChild(this._buildGridItem(look, i)));
      grid.replaceChildren(fragment);
    } else {
      looks.forEach((look, i) => {
        if (look.key !== drawn.looks[i].key) this._paintGridItem(grid.children[i], look, i);
      });
    }
    this._drawnGrid = { grid, quizData: state.quizData, looks };
  },

  // Collapses or restores the information bar; the choice lasts until the page reloads.
  toggleInfoBar() {
    const bar = document.getElementById('quizInfoBar');
    if (!bar) return;
    const hidden = bar.classList.toggle('hidden-panel');
    const button = bar.querySelector('.toggle-visibility-btn');
    if (!button) return;
    button.setAttribute('aria-label', hidden ? 'Exibir painel de informações' : 'Ocultar painel de informações');
    const icon = button.querySelector('[data-icon]');
    if (icon) icon.dataset.icon = hidden ? 'eyeOff' : 'eye';
    IconSystem.inject(button);
  },

  _buildHeader(view) {
    const header = document.createElement('div');
    header.className = 'question-text';
    const badge = document.createElement('span');
    badge.className = 'badge mb-sm';
    badge.textContent = `QUESTÃO ${view.index + 1}/${view.total}`;
    const statement = document.createElement('p');
    statement.textContent = Utils.toText(view.question.enunciado ?? '').replace(/\s*[\r\n]+\s*/g, ' ');
    header.append(badge, statement);
    if (view.question.tipo === CONFIG.QUESTION_TYPES.MULTIPLE) {
      const hint = document.createElement('p');
      hint.className = 'text-small text-primary';
      hint.textContent = `(SELECIONE EXATAMENTE ${QuizEngine._requiredCount(view.question)} ALTERNATIVAS)`;
      header.appendChild(hint);
    }
    return header;
  },

  _buildAlternative(view, alternative, position, study) {
    const id = Utils.toText(alternative.id);
    const single = view.question.tipo === CONFIG.QUESTION_TYPES.SINGLE;
    const chosen = Array.isArray(view.userAnswer)
      ? view.userAnswer.map(Utils.toText).includes(id)
      : view.userAnswer != null && Utils.toText(view.userAnswer) === id;
    const isCorrect = QuizEngine._correctIds(view.question).includes(id);
    const reveal = view.isAnswered && study;
    const mark = !reveal ? null : isCorrect ? 'correct' : chosen ? 'incorrect' : null;

    const label = document.createElement('label');
    label.className = 'alternative';
    if (view.isAnswered) label.classList.add('disabled');
    if (chosen && (!view.isAnswered || !study)) label.classList.add('selected');
    if (mark) label.classList.add(mark);

    const input = document.createElement('input');
    input.type = single ? 'radio' : 'checkbox';
    input.name = 'quiz-question';
    input.checked = chosen;
    input.disabled = view.isAnswered;
    if (!view.isAnswered) {
      input.dataset.action = 'select-alternative';
      input.dataset.id = id;
    }

    const text = Utils.toText(alternative.texto ?? '');
    let accessible = Sanitizer.sanitizeAttr(text);
    if (mark === 'correct') accessible += ' resposta correta';
    if (mark === 'incorrect') accessible += ' resposta incorreta';
    label.setAttribute('aria-label', accessible);
    input.setAttribute('aria-label', accessible);

    const caption = document.createElement('span');
    caption.className = 'alternative-text';
    caption.textContent = `${this._letter(position)}. ${text}`;

    const icon = document.createElement('span');
    if (mark) {
      icon.dataset.icon = mark === 'correct' ? 'check' : 'cross';
      icon.className = mark === 'correct' ? 'text-success' : 'text-error';
    }
    label.append(input, caption, icon);
    return label;
  },

  _buildFeedback(view) {
    const right = QuizEngine.checkAnswer(view.index);
    const block = document.createElement('div');
    block.className = `feedback-message ${right ? 'correct' : 'incorrect'}`;
    block.setAttribute('role', 'status');
    block.setAttribute('aria-live', 'assertive');

    const title = document.createElement('div');
    title.className = 'flex gap-sm fw-bold';
    const icon = IconSystem.holder(right ? 'check' : 'xCircle');
    const text = document.createElement('span');
    text.textContent = right ? 'RESPOSTA CORRETA' : 'RESPOSTA INCORRETA';
    title.append(icon, text);
    block.appendChild(title);

    if (!right) {
      const answer = document.createElement('div');
      answer.className = 'flex flex-wrap gap-sm mt-md';
      const lead = document.createElement('span');
      lead.className = 'text-small fw-bold';
      lead.textContent = 'O CORRETO É:';
      answer.appendChild(lead);
      const ids = view.question.alternativas.map((a) => Utils.toText(a.id));
      QuizEngine._correctIds(view.question).forEach((id) => {
        const badge = document.createElement('span');
        badge.className = 'letter-badge';
        const position = ids.indexOf(id);
        badge.textContent = position >= 0 ? this._letter(position) : id.toUpperCase();
        answer.appendChild(badge);
      });
      block.appendChild(answer);
    }
    block.appendChild(this._buildJustificationBox(view));
    return block;
  },

  // ---- Explanation box ----

  // Numbers each drawing of an explanation, so that a late link title fills only the drawing that asked.
  _justificationDraws: 0,

  // A cached explanation of this very question, or the button that asks for one.
  _buildJustificationBox(view) {
    const box = document.createElement('div');
    box.id = 'aiJustificationContainer';
    box.className = 'ai-justification-box';
    const entry = SettingsManager.getFromAICache(Utils.getQuestionId(view.question, view.index), view.question);
    if (entry) {
      box.innerHTML = this._renderJustificationContent(entry);
      return box;
    }
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'btn btn-ghost w-full';
    button.style.cssText = 'border: 1px dashed var(--border-glass); opacity: 0.85;';
    button.dataset.action = 'request-justification';
    button.dataset.index = String(view.index);
    button.append(IconSystem.holder('shield'), this._textSpan('SOLICITAR JUSTIFICATIVA (AI)'));
    box.appendChild(button);
    return box;
  },

  // The markup of an explanation, built from text nodes only; link titles follow 100 ms later.
  _renderJustificationContent(explanation) {
    const draw = String(++this._justificationDraws);
    const content = document.createElement('div');
    content.className = 'ai-justification-content fade-in';
    content.style.cssText = 'text-align: left; margin-top: 12px;';
    content.dataset.draw = draw;

    const header = document.createElement('div');
    header.className = 'flex gap-sm mb-md text-caption text-muted font-mono';
    header.append(IconSystem.holder('shield', 'sm'), this._textSpan('JUSTIFICATIVA DA IA'));
    content.appendChild(header);

    const record = explanation !== null && typeof explanation === 'object' ? explanation : null;
    const links = [];
    if (record && record.structured) {
      (Array.isArray(record.parts) ? record.parts : []).forEach((part, i) => {
        if (part === null || typeof part !== 'object') return;
        const block = document.createElement('div');
        block.className = 'justification-part';
        const line = document.createElement('div');
        line.className = part.cls === 'correct-part' ? 'correct-part' : 'incorrect-part';
        const lead = document.createElement('strong');
        lead.textContent = `Alternativa ${String(part.letter ?? '')}:`;
        line.append(lead);
        this._appendBreakable(line, ` ${String(part.text ?? '')}`);
        block.appendChild(line);
        const url = Sanitizer.sanitizeUrl(part.link);
        if (url) {
          const placeholder = document.createElement('div');
          placeholder.id = `link-${i}`;
          placeholder.className = 'link-placeholder';
          placeholder.appendChild(this._loadingLinkButton(url));
          block.appendChild(placeholder);
          links.push({ id: placeholder.id, url });
        }
        content.appendChild(block);
      });
    } else {
      const text = typeof explanation === 'string' ? explanation
        : record && typeof record.justificativa === 'string' ? record.justificativa : '';
      const block = document.createElement('div');
      block.className = 'justification-plain-text';
      text.split('\n').forEach((line, i) => {
        if (i > 0) block.appendChild(document.createElement('br'));
        this._appendBreakable(block, line);
      });
      content.appendChild(block);
      const doc = record ? Sanitizer.sanitizeUrl(record.link_doc) : '';
      if (doc) {
        const button = this._linkButton(doc);
        button.classList.add('mt-md');
        button.append(IconSystem.holder('externalLink', 'sm'), this._textSpan('Ver Documentação Oficial'));
        content.appendChild(button);
      }
    }
    if (links.length) setTimeout(() => this._loadLinkTitles(draw, links), 100);
    return content.outerHTML;
  },

  // Longest run drawn without a break opportunity.
  _BREAKABLE_RUN: 64,

  // The text, with a break opportunity (<wbr>) every _BREAKABLE_RUN characters of a run without
  // spaces: WebKitGTK breaks one long run into lines in time that grows with the square of its
  // length, and many short runs in linear time. The text itself, as read or copied, is unchanged.
  _appendBreakable(parent, text) {
    const size = this._BREAKABLE_RUN;
    let shown = 0;
    for (const { 0: run, index } of text.matchAll(new RegExp(`\\S{${size + 1},}`, 'g'))) {
      if (index > shown) parent.append(text.slice(shown, index));
      for (let start = 0; start < run.length;) {
        let end = Math.min(start + size, run.length);
        // A surrogate pair stays in one piece.
        if (/[\uDC00-\uDFFF]/.test(run.charAt(end))) end += 1;
        if (start > 0) parent.append(document.createElement('wbr'));
        parent.append(run.slice(start, end));
        start = end;
      }
      shown = index + run.length;
    }
    if (shown < text.length) parent.append(text.slice(shown));
  },

  // Each title arrives on its own; one that comes after a redraw is dropped.
  _loadLinkTitles(draw, links) {
    const drawing = () => document.querySelector(`.ai-justification-content[data-draw="${draw}"]`);
    if (!drawing()) return;
    links.forEach(({ id, url }) => {
      AIManager.getLinkMetadata(url).then((meta) => {
        const placeholder = document.getElementById(id);
        const current = drawing();
        if (!meta || !placeholder || !current || placeholder.closest('.ai-justification-content') !== current) return;
        placeholder.replaceChildren(this._finishedLinkButton(meta, url));
      }).catch((error) => console.warn('Link title not loaded:', error));
    });
  },

  _linkButton(url) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'btn btn-outline js-link-btn w-full';
    button.dataset.url = url;
    return button;
  },

  _loadingLinkButton(url) {
    const button = this._linkButton(url);
    button.style.cssText = 'height: 38px; min-height: 38px; border-style: dashed; opacity: 0.6;';
    const spinner = document.createElement('span');
    spinner.className = 'spinner-mini';
    button.append(spinner, this._textSpan('Carregando link...'));
    return button;
  },

  _finishedLinkButton(meta, url) {
    const button = this._linkButton(url);
    button.style.cssText = 'height: 38px; min-height: 38px; justify-content: flex-start;';
    const icon = Sanitizer.sanitizeUrl(meta.icon);
    if (icon) {
      const image = document.createElement('img');
      image.alt = '';
      image.width = 16;
      image.height = 16;
      image.style.cssText = 'width: 16px; height: 16px; border-radius: 2px; flex-shrink: 0;';
      image.addEventListener('error', () => { image.style.display = 'none'; });
      image.src = icon;
      button.appendChild(image);
    }
    const title = this._textSpan(String(meta.title ?? ''));
    title.style.cssText = 'min-width: 0; overflow: hidden; text-overflow: ellipsis; white-space: nowrap;';
    button.appendChild(title);
    return button;
  },

  _textSpan(text) {
    const span = document.createElement('span');
    span.textContent = text;
    return span;
  },

  _gridItemLook(state, i, study) {
    const status = QuizEngine.getQuestionStatus(i);
    const current = i === state.currentQuestion;
    const flagged = QuizEngine.isFlagged(i);
    return { status, current, flagged, study, key: `${status} ${current} ${flagged} ${study}` };
  },

  _buildGridItem(look, i) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = String(i + 1);
    button.dataset.action = 'jump-to-question';
    button.dataset.index = String(i);
    button.setAttribute('role', 'listitem');
    this._paintGridItem(button, look, i);
    return button;
  },

  // Everything of a cell that follows the question's state; a redrawn cell looks as a new one.
  _paintGridItem(button, { status, current, flagged, study }, i) {
    let className = current ? 'grid-item current' : 'grid-item';
    if (status === 'correct') className += study ? ' answered-correct' : ' visited';
    else if (status === 'incorrect') className += study ? ' answered-incorrect' : ' visited';
    else if (status === 'skipped') className += ' visited';
    button.className = className;
    const answered = status === 'correct' || status === 'incorrect';
    const statusLabel = !study && answered ? this._EXAM_ANSWERED_LABEL : this._STATUS_LABELS[status];
    button.setAttribute('aria-label', `Questão ${i + 1}${flagged ? ' (marcada)' : ''}, ${current ? 'atual' : statusLabel}`);
    button.setAttribute('aria-current', current ? 'true' : 'false');
    if (flagged) button.style.outline = '2px solid var(--error)';
    else button.removeAttribute('style');
  },

  _updateNavigation(view, study) {
    const state = QuizEngine.getState();
    const show = (id, visible) => {
      const button = document.getElementById(id);
      if (button) button.classList.toggle('hidden', !visible);
    };
    show('confirmBtn', !view.isAnswered && QuizEngine.canConfirmCurrent());
    show('skipBtn', !view.isAnswered && !view.isLast);
    show('nextBtn', view.isAnswered && !view.isLast);
    show('finishBtn', view.isAnswered && view.isLast);

    // Values that stay as they are are not written again: each write costs a style pass.
    const score = document.querySelector('#quizScreen .score-display');
    const visibility = study ? 'visible' : 'hidden';
    if (score && score.style.visibility !== visibility) score.style.visibility = visibility;
    this._setText('correctCount', String(state.correctCount));
    this._setText('incorrectCount', String(state.incorrectCount));

    const percent = ((view.index + 1) / view.total) * 100;
    const fill = document.getElementById('progressFill');
    if (fill) {
      const width = `${percent}%`;
      if (fill.style.width !== width) fill.style.width = width;
      const track = fill.closest('[role="progressbar"]');
      const value = String(Math.round(percent));
      if (track && track.getAttribute('aria-valuenow') !== value) track.setAttribute('aria-valuenow', value);
    }
    this._setText('questionCounterCompact', `Questão ${view.index + 1} de ${view.total}`);

    const flag = document.querySelector('#quizScreen [data-action="flag-question"]');
    if (flag) {
      flag.classList.toggle('active', view.isFlagged);
      flag.setAttribute('aria-pressed', view.isFlagged ? 'true' : 'false');
      // A glyph drawn anew repaints the button, so only a changed one is drawn.
      const icon = flag.querySelector('[data-icon]');
      const glyph = view.isFlagged ? 'flagFilled' : 'flag';
      if (icon && (icon.dataset.icon !== glyph || !icon.firstChild)) {
        icon.dataset.icon = glyph;
        IconSystem.inject(flag);
      }
    }
  },

  _updateModeIndicator(study) {
    const indicator = document.getElementById('modeIndicator');
    if (!indicator) return;
    this._setText('modeIndicator', study ? 'ESTUDO' : 'EXAME');
    indicator.classList.toggle('text-success', study);
    indicator.classList.toggle('text-error', !study);
  },

  // Letters follow the shown position, never the id: a shuffled question is lettered anew.
  _letter(position) {
    return String.fromCharCode(65 + position);
  },

  _setText(id, text) {
    const element = document.getElementById(id);
    if (element && element.textContent !== text) element.textContent = text;
  },
};
