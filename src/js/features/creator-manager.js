'use strict';

// The quiz creator: the general data, the question cards and the question edit dialog.
// While the editor is open, a card's data-question is the only copy of its question.
window.CreatorManager = {
  questionCount: 0,
  // Library id that "Salvar" replaces, or null.
  _editingId: null,
  _dragSrcEl: null,
  _editingQuestionIndex: null,
  // The open dialog's question as it stood at opening (JSON text), so that an edit in it shows.
  _openedQuestion: null,

  _OPEN_DELAY_MS: 100,
  _SNIPPET_LENGTH: 60,
  _STATEMENT_MAX_LENGTH: 500,
  _META_FIELDS: ['builderTitle', 'builderDesc', 'builderTags', 'builderTimer'],

  _el(id) {
    return document.getElementById(id);
  },

  _cards() {
    const list = this._el('builderQuestionsList');
    return list ? Array.from(list.querySelectorAll(':scope > .builder-card')) : [];
  },

  // A card whose text cannot be read counts as an empty question.
  _readQuestion(card) {
    try {
      const question = JSON.parse(card.dataset.question);
      return question !== null && typeof question === 'object' && !Array.isArray(question) ? question : {};
    } catch {
      return {};
    }
  },

  _pad(number) {
    return String(number).padStart(2, '0');
  },

  // Changes that fire no input event (cards added, removed, moved or saved) are announced, so the
  // autosave hears of every change of the editor.
  _changed() {
    window.dispatchEvent(new CustomEvent('studara:creator-change'));
  },

  // Nothing typed and no card: nothing to keep.
  isEmpty() {
    return this._cards().length === 0 && this._META_FIELDS.every((id) => {
      const field = this._el(id);
      return !field || field.value.trim() === '';
    });
  },

  // ----- General data -----

  reset() {
    for (const id of this._META_FIELDS) {
      const field = this._el(id);
      if (field) field.value = '';
    }
    this._el('builderMetaSection').classList.remove('collapsed', 'completed');
    this._el('builderQuestionsContainer').classList.add('hidden');
    this._el('btnEditMeta').classList.add('hidden');
    this._el('builderQuestionsList').replaceChildren();
    this.questionCount = 0;
    this._editingId = null;
    this._el('creatorEditNotice').classList.add('hidden');
    this._setExportButton('download', 'Salvar');
    this.validateMeta();
    this.validateGlobal();
  },

  _setExportButton(icon, label) {
    const [iconHolder, labelHolder] = this._el('btnExport').children;
    iconHolder.dataset.icon = icon;
    labelHolder.textContent = label;
    IconSystem.inject(this._el('btnExport'));
  },

  validateMeta() {
    const title = this._el('builderTitle');
    this._el('btnConfirmMeta').disabled = !title || title.value.trim() === '';
  },

  confirmMeta() {
    this._openQuestions();
    if (this._cards().length === 0) this.addQuestion();
  },

  _openQuestions() {
    this._el('builderMetaSection').classList.add('completed', 'collapsed');
    this._el('builderQuestionsContainer').classList.remove('hidden');
    this._el('btnEditMeta').classList.remove('hidden');
  },

  editMeta() {
    this._el('builderMetaSection').classList.remove('collapsed');
    this._el('btnEditMeta').classList.add('hidden');
  },

  toggleCollapse(targetId) {
    const target = this._el(targetId);
    if (target) target.classList.toggle('collapsed');
  },

  loadForEdit(item) {
    this.reset();
    this._editingId = item.id;
    const data = item.data || {};
    this._el('builderTitle').value = data.nomeSimulado ?? '';
    this._el('builderDesc').value = data.descricao ?? '';
    this._el('builderTags').value = Array.isArray(data.tags) ? data.tags.join(', ') : '';
    this._el('builderTimer').value = data.tempoLimiteMinutos ?? '';
    this.validateMeta();

    const notice = this._el('creatorEditNotice');
    notice.textContent = `Editando: ${data.nomeSimulado ?? ''}`;
    notice.classList.remove('hidden');
    this._setExportButton('check', 'Salvar Alterações');
    this._openQuestions();

    const list = this._el('builderQuestionsList');
    const questions = Array.isArray(data.questoes) ? data.questoes : [];
    questions.forEach((question, i) => list.append(this._buildQuestionCard(question, i + 1)));
    this.questionCount = questions.length;
    this.validateGlobal();
    IconSystem.inject(list);
    ToastSystem.show('Simulado carregado para edição.');
  },

  // ----- Question cards -----

  addQuestion() {
    this.questionCount += 1;
    const blank = {
      enunciado: '',
      tipo: CONFIG.QUESTION_TYPES.SINGLE,
      alternativas: [{ id: 'a', texto: '' }, { id: 'b', texto: '' }],
      respostasCorretas: [],
    };
    const card = this._buildQuestionCard(blank, this.questionCount);
    this._el('builderQuestionsList').append(card);
    this.validateGlobal();
    IconSystem.inject(card);
    this._changed();
    setTimeout(() => this._openEditQuestion(this.questionCount - 1), this._OPEN_DELAY_MS);
  },

  removeQuestion(cardId) {
    const card = this._el(cardId);
    if (card) card.remove();
    this.renumberQuestions();
    this.validateGlobal();
    this._changed();
  },

  _buildQuestionCard(question, number) {
    const card = document.createElement('div');
    card.className = 'builder-card compact slide-up';
    card.draggable = true;
    card.id = `q-${Date.now()}-${number}`;
    card.dataset.question = JSON.stringify(question);

    const header = document.createElement('div');
    header.className = 'builder-header';
    header.dataset.action = 'edit-question';
    header.dataset.qindex = String(number - 1);

    const handle = document.createElement('span');
    handle.className = 'drag-handle';
    handle.textContent = '≡≡';
    const numberLabel = document.createElement('span');
    numberLabel.className = 'q-number';
    numberLabel.textContent = `Q.${this._pad(number)}`;
    const snippet = document.createElement('span');
    snippet.className = 'q-snippet';
    const status = document.createElement('span');
    status.className = 'q-status';
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'btn btn-ghost';
    remove.dataset.action = 'remove-question';
    remove.dataset.target = card.id;
    remove.dataset.tooltip = 'Excluir questão';
    remove.setAttribute('aria-label', 'Excluir questão');
    remove.innerHTML = '<span data-icon="trash" data-size="xs"></span>';

    header.append(handle, numberLabel, snippet, status, remove);
    card.append(header);
    card.addEventListener('dragstart', (event) => this._onDragStart(event));
    card.addEventListener('dragend', (event) => this._onDragEnd(event));
    this._fillCompactCard(card);
    return card;
  },

  _updateCompactCard(index) {
    const card = this._cards()[index];
    if (card) this._fillCompactCard(card);
  },

  _fillCompactCard(card) {
    const question = this._readQuestion(card);
    const valid = Validator.validateQuestionData(question);
    card.classList.toggle('completed', valid);

    const statement = typeof question.enunciado === 'string' ? question.enunciado : '';
    const snippet = card.querySelector('.q-snippet');
    snippet.classList.toggle('empty', statement === '');
    if (statement === '') snippet.textContent = 'Sem enunciado';
    else if (statement.length > this._SNIPPET_LENGTH) snippet.textContent = `${statement.slice(0, this._SNIPPET_LENGTH)}...`;
    else snippet.textContent = statement;

    const status = card.querySelector('.q-status');
    status.replaceChildren();
    status.append(IconSystem.holder(valid ? 'check' : 'alert', 'xs'));
    IconSystem.inject(status);
  },

  validateGlobal() {
    const cards = this._cards();
    let allValid = true;
    cards.forEach((card) => {
      this._fillCompactCard(card);
      if (!card.classList.contains('completed')) allValid = false;
    });
    this._el('btnAddQuestion').disabled = !allValid;
    const ready = allValid && cards.length > 0;
    for (const id of ['btnExport', 'btnPreview', 'btnStartQuiz']) this._el(id).disabled = !ready;
  },

  renumberQuestions() {
    const cards = this._cards();
    cards.forEach((card, i) => {
      card.querySelector('.q-number').textContent = `Q.${this._pad(i + 1)}`;
      card.querySelector('.builder-header').dataset.qindex = String(i);
    });
    this.questionCount = cards.length;
  },

  // ----- Reordering -----

  _onDragStart(event) {
    const card = event.currentTarget;
    this._dragSrcEl = card;
    if (event.dataTransfer) {
      event.dataTransfer.effectAllowed = 'move';
      // WebKit starts a drag only when it carries some data.
      event.dataTransfer.setData('text/plain', card.id);
    }
    card.style.opacity = '0.4';
  },

  _onDragEnd(event) {
    event.currentTarget.style.opacity = '1';
    this._dragSrcEl = null;
  },

  // Every drop of the page arrives here; only a drop of one card on another reorders.
  _onDrop(event) {
    const source = this._dragSrcEl;
    if (!source) return;
    const under = event.target instanceof Element ? event.target : document.elementFromPoint(event.clientX, event.clientY);
    const target = under ? under.closest('.builder-card') : null;
    const list = this._el('builderQuestionsList');
    if (!target || target === source || target.parentElement !== list || source.parentElement !== list) return;
    event.preventDefault();
    if (source.compareDocumentPosition(target) & Node.DOCUMENT_POSITION_FOLLOWING) target.after(source);
    else target.before(source);
    this.renumberQuestions();
    this._changed();
  },

  // ----- The quiz -----

  _cardQuestions() {
    return this._cards().map((card) => this._readQuestion(card));
  },

  // Keys in a fixed order; question ids are the positions 1..n at every build.
  buildQuizObject(questions = this._cardQuestions()) {
    const quiz = {
      nomeSimulado: this._el('builderTitle').value,
      descricao: this._el('builderDesc').value,
      tags: this._el('builderTags').value.split(',').map((tag) => tag.trim()).filter((tag) => tag !== ''),
    };
    const minutes = Number.parseInt(this._el('builderTimer').value, 10);
    if (minutes > 0) quiz.tempoLimiteMinutos = minutes;
    quiz.questoes = questions.map((question, i) => ({
      id: i + 1,
      enunciado: question.enunciado ?? '',
      tipo: question.tipo || CONFIG.QUESTION_TYPES.SINGLE,
      alternativas: Array.isArray(question.alternativas) ? question.alternativas : [],
      respostasCorretas: Array.isArray(question.respostasCorretas) ? question.respostasCorretas : [],
    }));
    return quiz;
  },

  buildDraftObject(questions = this._cardQuestions()) {
    const title = this._el('builderTitle');
    if (!title || title.value.trim() === '') return null;
    return this.buildQuizObject(questions);
  },

  // The window is closing: an edit in the open dialog would be lost, so its question goes into the
  // draft as the dialog holds it, valid or not; the card is left as it is.
  buildClosingDraftObject() {
    const questions = this._cardQuestions();
    if (this.holdsQuestionEdit()) {
      const index = this._editingQuestionIndex;
      questions[index] = { ...questions[index], ...this._heldQuestion() };
    }
    return this.buildDraftObject(questions);
  },

  discardDraft() {
    StorageManager.clearDraft();
    this.reset();
    ToastSystem.show('Rascunho descartado.');
  },

  preview() {
    this._el('previewCode').textContent = JSON.stringify(this.buildQuizObject(), null, 2);
    ModalManager.open('previewModal');
  },

  copyPreview() {
    const text = this._el('previewCode').textContent;
    Promise.resolve()
      .then(() => navigator.clipboard.writeText(text))
      .then(
        () => ToastSystem.show('Copiado!', 'success'),
        () => ToastSystem.show('Não foi possível copiar o texto.', 'error'),
      );
  },

  // ----- Question edit dialog -----

  _openEditQuestion(index) {
    this._editingQuestionIndex = index;
    const card = this._cards()[index];
    if (!card) return;
    const question = this._readQuestion(card);
    this._el('editModalTitle').textContent = `EDITAR QUESTÃO Q.${this._pad(index + 1)}`;
    this._el('editEnunciado').value = question.enunciado ?? '';
    this._el('editTipo').value = question.tipo || CONFIG.QUESTION_TYPES.SINGLE;

    const container = this._el('editAlternativesContainer');
    container.replaceChildren();
    const answers = Array.isArray(question.respostasCorretas) ? question.respostasCorretas : [];
    const alternatives = Array.isArray(question.alternativas) ? question.alternativas : [];
    for (const alternative of alternatives) {
      container.append(this._buildAlternativeRowForModal(null, alternative?.texto ?? '', answers.includes(alternative?.id)));
    }
    IconSystem.inject(container);
    this._validateEditModal();
    this._openedQuestion = JSON.stringify(this._heldQuestion());
    ModalManager.open('questionEditModal');
    setTimeout(() => this._el('editEnunciado').focus(), this._OPEN_DELAY_MS);
  },

  _buildAlternativeRowForModal(questionId, text = '', isCorrect = false) {
    const row = document.createElement('div');
    row.className = 'edit-alternative-row';
    row.id = `alt-${Date.now()}-${Math.random().toString(36).substring(2, 7)}`;
    row.innerHTML = `<input type="checkbox" class="alt-check" aria-label="Alternativa correta" data-onchange="edit-question-input"${isCorrect ? ' checked' : ''}>`
      + `<input type="text" class="input-field alt-text" aria-label="Texto da alternativa" autocomplete="off" data-oninput="edit-question-input" value="${this._escapeHtml(text)}">`
      + `<button type="button" class="btn btn-ghost" data-action="edit-remove-alternative" data-target="${row.id}" aria-label="Remover alternativa"><span data-icon="trash" data-size="xs"></span></button>`;
    return row;
  },

  _addModalAlternative() {
    const row = this._buildAlternativeRowForModal(null);
    this._el('editAlternativesContainer').append(row);
    IconSystem.inject(row);
    this._validateEditModal();
    // The caret goes where the new text will be typed, so that a space does not press the button again.
    row.querySelector('.alt-text').focus();
  },

  _removeModalAlternative(rowId) {
    const row = this._el(rowId);
    if (row) row.remove();
    this._validateEditModal();
  },

  _rows() {
    return Array.from(this._el('editAlternativesContainer').querySelectorAll('.edit-alternative-row'));
  },

  // The first broken rule names itself; "SALVAR" is enabled only while every rule holds.
  _validateEditModal() {
    const statement = this._el('editEnunciado').value;
    this._el('editEnunciadoCounter').textContent = `${statement.length}/${this._STATEMENT_MAX_LENGTH}`;
    const rows = this._rows();
    const checked = rows.filter((row) => row.querySelector('.alt-check').checked).length;
    const type = this._el('editTipo').value;

    let message = '';
    if (statement.length < CONFIG.LIMITS.ENUNCIADO_MIN_LENGTH) {
      message = 'Enunciado muito curto (mín. 5 caracteres)';
    } else if (rows.length < 2 || rows.some((row) => row.querySelector('.alt-text').value.trim() === '')) {
      message = 'Mínimo de 2 alternativas preenchidas';
    } else if (type === CONFIG.QUESTION_TYPES.SINGLE && checked !== 1) {
      message = 'Escolha única: marque exatamente 1 alternativa';
    } else if (type === CONFIG.QUESTION_TYPES.MULTIPLE && checked < 2) {
      message = 'Múltipla escolha: marque ao menos 2 alternativas';
    }

    const messageElement = this._el('editValidationMsg');
    messageElement.textContent = message;
    messageElement.className = `text-caption ${message ? 'text-warning' : 'text-success'}`;
    this._el('editSaveBtn').disabled = message !== '';
    return message === '';
  },

  // The question as the dialog holds it, valid or not: every row in order with its text as typed.
  // Alternative ids follow the rows' positions: "a", "b", "c" ...
  _heldQuestion() {
    const question = {
      enunciado: this._el('editEnunciado').value,
      tipo: this._el('editTipo').value,
      alternativas: [],
      respostasCorretas: [],
    };
    this._rows().forEach((row, position) => {
      const id = String.fromCharCode(97 + position);
      question.alternativas.push({ id, texto: row.querySelector('.alt-text').value });
      if (row.querySelector('.alt-check').checked) question.respostasCorretas.push(id);
    });
    return question;
  },

  // The card the dialog was last opened on, or null.
  _editedCard() {
    const index = this._editingQuestionIndex;
    return (index === null ? null : this._cards()[index]) ?? null;
  },

  // Whether the dialog is open on a card and holds something that the card lacks.
  holdsQuestionEdit() {
    const open = !this._el('questionEditModal').classList.contains('hidden');
    return open && this._editedCard() !== null && JSON.stringify(this._heldQuestion()) !== this._openedQuestion;
  },

  // Texts are saved trimmed; an empty row is left out and keeps its letter unused.
  _saveEditQuestion() {
    const index = this._editingQuestionIndex;
    const card = this._editedCard();
    if (!card) return;
    const held = this._heldQuestion();
    const alternativas = held.alternativas
      .map((alternative) => ({ id: alternative.id, texto: alternative.texto.trim() }))
      .filter((alternative) => alternative.texto !== '');
    const respostasCorretas = held.respostasCorretas.filter((id) => alternativas.some((alternative) => alternative.id === id));
    const question = { ...this._readQuestion(card), ...held, alternativas, respostasCorretas };
    card.dataset.question = JSON.stringify(question);
    this._updateCompactCard(index);
    this.validateGlobal();
    this._editingQuestionIndex = null;
    this._changed();
  },

  // For attribute values.
  _escapeHtml(text) {
    const escapes = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };
    return String(text ?? '').replace(/[&<>"]/g, (ch) => escapes[ch]);
  },
};
