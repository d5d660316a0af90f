// The page's controller: the whole start-up runs once the document, every
// script and the style sheets have loaded. It defines no global of its own.
window.addEventListener('load', async () => {
  const SIDEBAR_COMPACT_KEY = 'studara_sidebar_compact';
  const DENSITY_KEY = 'studara_ui_density';
  const DENSITY_CLASSES = { comfortable: 'layout-comfort', compact: 'layout-compact' };

  const sidebar = document.querySelector('.sidebar');
  const sidebarToggle = document.querySelector('[data-action="toggle-sidebar"]');
  const shortcutsOverlay = document.getElementById('shortcutsModal');

  function writePreference(key, value) {
    try {
      localStorage.setItem(key, value);
    } catch (error) {
      console.warn('Não foi possível salvar a preferência:', key, error);
    }
  }

  function showLibrary() {
    ScreenManager.change('libraryScreen');
    LibraryManager.render();
  }

  function setSidebarToggleIcon(compact) {
    sidebarToggle.querySelector('[data-icon]').dataset.icon = compact ? 'chevronRight' : 'chevronLeft';
  }

  function toggleSidebar() {
    const compact = sidebar.classList.toggle('compact');
    setSidebarToggleIcon(compact);
    IconSystem.inject(sidebarToggle);
    writePreference(SIDEBAR_COMPACT_KEY, String(compact));
  }

  function applyDensity(value) {
    document.body.classList.remove(...Object.values(DENSITY_CLASSES));
    if (DENSITY_CLASSES[value]) document.body.classList.add(DENSITY_CLASSES[value]);
  }

  function updateDensity(event, select) {
    applyDensity(select.value);
    writePreference(DENSITY_KEY, select.value);
  }

  function restoreLayoutPreferences() {
    if (localStorage.getItem(SIDEBAR_COMPACT_KEY) === 'true') {
      sidebar.classList.add('compact');
      setSidebarToggleIcon(true);
      IconSystem.inject();
    }
    const density = localStorage.getItem(DENSITY_KEY);
    if (density && density !== 'default') {
      applyDensity(density);
      const densitySelect = document.getElementById('densitySelect');
      if (densitySelect) densitySelect.value = density;
    }
  }

  // Clicks outside a library card's menu close every open card menu.
  function closeCardMenus(event) {
    if (event.target instanceof Element && event.target.closest('.card-context-menu')) return;
    document.querySelectorAll('.card-context-menu:not(.hidden)')
      .forEach((menu) => menu.classList.add('hidden'));
  }

  // Reference links of explanations open outside the program.
  function openReferenceLink(event) {
    const link = event.target instanceof Element ? event.target.closest('.js-link-btn') : null;
    if (!link || !link.dataset.url) return;
    event.preventDefault();
    const url = link.dataset.url;
    if (window.__HOST__) {
      __HOST__.core.invoke('open_url', { path: url }).catch(() => {});
    } else {
      window.open(url, '_blank', 'noopener');
    }
  }

  function onShortcutKey(event) {
    const { key } = event;
    if (key === 'Escape') {
      ModalManager.closeAll();
      shortcutsOverlay.classList.add('hidden');
      return;
    }
    // F1 and "?" also open the help: HelpManager's own window listener answers them.
    if (key === '?' && !event.ctrlKey && !event.metaKey && !HelpManager.isTextFieldFocused()) {
      event.preventDefault();
      shortcutsOverlay.classList.remove('hidden');
      return;
    }
    if (key === 'Enter' && document.activeElement && document.activeElement.id === 'newCollectionName') {
      event.preventDefault();
      const createButton = document.querySelector('[data-action="confirm-create-collection"]');
      if (createButton) createButton.click();
    }
    if (event.ctrlKey) {
      if (key === '+' || key === '=') {
        event.preventDefault();
        WindowManager.zoomIn();
      } else if (key === '-' || key === '_') {
        event.preventDefault();
        WindowManager.zoomOut();
      } else if (key === '0') {
        event.preventDefault();
        WindowManager.resetZoom();
      }
    }
    if (key === 'F11') {
      event.preventDefault();
      WindowManager.toggleFullscreen();
    }
    saveDraftOnKey(event);
  }

  // ---- Help and first-run tour ----

  const TOUR_DELAY_MS = 500;

  // The tour greets a first visit once the library it talks about is on screen.
  function startTourOnFirstVisit() {
    if (StorageManager.isFirstVisit()) setTimeout(() => OnboardingManager.start(), TOUR_DELAY_MS);
  }

  // ---- Library and collections ----

  // The name keeps only ASCII letters and digits.
  function quizFileName(name) {
    return `${Utils.toText(name).replace(/[^a-zA-Z0-9]/g, '_').toLowerCase()}.json`;
  }

  // Downloads a quiz as indented JSON through the page's own link.
  function _downloadJson(data, name) {
    const blob = new Blob([JSON.stringify(data, null, 2)], { type: 'application/json' });
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = quizFileName(name);
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }

  // The router and the menu closer both listen on the document, so only an immediate stop keeps the closer out.
  function toggleCardMenu(event, button) {
    event.stopImmediatePropagation();
    const menu = button.nextElementSibling;
    document.querySelectorAll('.card-context-menu').forEach((other) => {
      if (other !== menu) other.classList.add('hidden');
    });
    if (menu) menu.classList.toggle('hidden');
  }

  function downloadQuiz(event, button) {
    const entry = StorageManager.getById(button.dataset.id);
    if (entry) _downloadJson(entry.data, entry.data.nomeSimulado);
  }

  function openQuizFolder(event, button) {
    const path = button.dataset.path;
    if (!path) return;
    const separator = Math.max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
    const folder = separator < 0 ? path : path.slice(0, separator);
    if (!window.__HOST__) {
      ToastSystem.show('Funcionalidade disponível apenas no aplicativo desktop.', 'warning');
      return;
    }
    __HOST__.core.invoke('open_folder', { path: folder }).then(
      () => ToastSystem.show('Abrindo diretório...', 'success'),
      (error) => {
        console.error('open_folder failed:', error);
        ToastSystem.show('Erro ao abrir a pasta.', 'error');
      },
    );
  }

  function openCreateCollection() {
    const field = document.getElementById('newCollectionName');
    field.value = '';
    ModalManager.open('createCollectionModal');
    setTimeout(() => field.focus(), 100);
  }

  function confirmCreateCollection() {
    const name = document.getElementById('newCollectionName').value.trim();
    if (!name) {
      ToastSystem.show('Digite um nome para a pasta.', 'warning');
      return;
    }
    // A refused write keeps the dialog open with the name typed, so nothing is lost.
    if (!CollectionManager.createCollection(name)) {
      ToastSystem.show(`A pasta "${name}" não foi criada: ${StorageManager.FULL_REASON}.`, 'error');
      return;
    }
    ModalManager.close('createCollectionModal');
    CollectionManager.renderPills(LibraryManager._currentCollection);
    ToastSystem.show(`Pasta "${name}" criada!`, 'success');
  }

  function deleteCollection(event, button) {
    const id = button.dataset.collection;
    const collection = CollectionManager.getCollections().find((c) => c.id === id);
    const name = collection ? CollectionManager.nameOf(collection) : 'esta pasta';
    ModalManager.confirm(`Excluir a pasta "${name}"? Os simulados não serão apagados.`, () => {
      if (!CollectionManager.deleteCollection(id)) {
        ToastSystem.show(`A pasta "${name}" não foi removida: ${StorageManager.FULL_REASON}.`, 'error');
        return;
      }
      CollectionManager.renderPills(LibraryManager._currentCollection);
      ToastSystem.show(`Pasta "${name}" removida.`);
    });
  }

  function addSelectionToCollection() {
    const ids = LibraryManager.getSelectedIds();
    if (ids.length > 0) CollectionManager.openAddToCollectionModal(ids);
  }

  function selectCollectionTarget(event, button) {
    const ids = LibraryManager.getSelectedIds();
    const saved = CollectionManager.addToCollection(button.dataset.collectionId, ids);
    ModalManager.close('collectionSelectModal');
    if (!saved) {
      ToastSystem.show(`Os simulados não foram adicionados à pasta: ${StorageManager.FULL_REASON}.`, 'error');
      return;
    }
    ToastSystem.show(`${ids.length} simulado(s) adicionado(s) à pasta "${button.dataset.collectionName}".`, 'success');
    LibraryManager.deselectAll();
  }

  // ---- Review tab ----

  // With no chosen source in the collection, the review draws on the whole library.
  function startReviewQuiz() {
    const selected = LibraryManager.getSelectedForReview();
    const quiz = ReviewQuizBuilder.build(selected.length > 0 ? selected : null, LibraryManager.getReviewQuantity());
    if (!quiz) {
      ToastSystem.show('Nenhuma questão disponível para revisão.', 'error');
      return;
    }
    ScreenManager.loadQuizOptions(quiz, null, (options) => ScreenManager.loadQuiz(quiz, null, options));
  }

  function showLibraryReview() {
    showLibrary();
    LibraryManager.switchTab('revisao');
  }

  // --- Quiz taking: each handler runs one engine step, then the question is drawn again.
  function _navigateQuiz(step) {
    step();
    QuizRenderer.renderQuestion();
  }

  function showQuizScreen() {
    ScreenManager.change(CONFIG.ELEMENTS.QUIZ_SCREEN);
    QuizRenderer.renderQuestion();
  }

  // The grid closes before the redraw: the focus that it hands back to its button would
  // otherwise take the place of the new question's header.
  function jumpToQuestion(event, element) {
    const grid = document.getElementById('questionGridModal');
    if (grid && !grid.classList.contains('hidden')) ModalManager.close('questionGridModal');
    QuizEngine.goTo(Number.parseInt(element.dataset.index, 10));
    showQuizScreen();
  }

  function openQuestionGrid() {
    QuizRenderer.renderGrid();
    ModalManager.open('questionGridModal');
  }

  function retryQuiz() {
    QuizEngine.reset();
    showQuizScreen();
    ScreenManager._syncExamTimerBar();
  }

  // A library card's "INICIAR": offer to resume a study session in progress, else ask for the options.
  function startFromLibrary(event, element) {
    const entry = StorageManager.getById(element.dataset.id);
    if (!entry) return;
    const askOptions = () => ScreenManager.loadQuizOptions(entry.data, entry.id,
      (options) => ScreenManager.loadQuiz(entry.data, entry.id, options));
    const session = StorageManager.getSession(entry.id);
    if (!session || session.mode !== CONFIG.QUIZ_MODES.STUDY) {
      askOptions();
      return;
    }
    const minutes = Math.round((Date.now() - (Utils.toNumber(session.savedAt) || 0)) / 60000);
    const title = Utils.toText((entry.data && entry.data.nomeSimulado) || '');
    // Each choice goes on after the click, once every close of the prompt has handed the focus back.
    const afterPrompt = (step) => setTimeout(step, 0);
    ModalManager.confirm(
      `Existe uma sessão de Estudo em andamento para "${title}" (${minutes} min atrás). Como deseja prosseguir?`,
      () => afterPrompt(() => ScreenManager.resumeSession(session)),
      {
        title: 'RETOMAR PROGRESSO',
        confirmText: 'RETOMAR',
        cancelText: 'NOVA TENTATIVA',
        onCancel: () => {
          StorageManager.removeSession(entry.id);
          // The card offers "INICIAR" again, even if the options dialog is then cancelled.
          LibraryManager.render();
          afterPrompt(askOptions);
        },
      },
    );
  }

  function resumeFromCard(event, element) {
    const session = StorageManager.getSession(element.dataset.id);
    if (session) ScreenManager.resumeSession(session);
  }

  // The sidebar resumes the stored snapshot, not the attempt held in memory.
  function resumeActiveQuiz() {
    const { libraryId } = QuizEngine.getState();
    const session = libraryId ? StorageManager.getSession(libraryId) : null;
    if (session) ScreenManager.resumeSession(session);
  }

  // The exam countdown: its ticks update the time shown, its expiry leads to the final review.
  function onTimerTick(event) {
    const timer = document.getElementById('timerDisplay');
    if (!timer) return;
    const { remaining } = event.detail;
    timer.textContent = Utils.formatTime(remaining);
    timer.classList.remove('hidden');
    timer.classList.toggle('timer-warning', remaining <= 60);
  }

  function onTimerExpired() {
    const timer = document.getElementById('timerDisplay');
    if (timer) timer.classList.add('hidden');
    ToastSystem.show('Tempo esgotado! Finalizando simulado...', 'error');
    setTimeout(() => ReviewManager.renderFinalReview(), 1000);
  }
  // --- End of quiz taking.

  // ---- Settings ----

  function showSettings() {
    ScreenManager.change('settingsScreen');
    SettingsManager.loadAIConfig();
  }

  function importGoogleFont() {
    const field = document.getElementById('googleFontInput');
    DataManager.importGoogleFont(field.value);
    field.value = '';
  }

  // Everything the page stored goes, the service key in the desktop keyring too; quiz files stay on disk.
  function resetApp() {
    ModalManager.confirm(
      'ATENÇÃO: Você tem certeza que deseja resetar o aplicativo? Isso apagará todos os simulados salvos, histórico, progresso e configurações. Esta ação é irreversível.',
      async () => {
        StorageManager.eraseAll();
        if (window.__HOST__) {
          try {
            await SettingsManager.callKeyStore('delete_service_key');
          } catch (error) {
            console.error('delete_service_key failed:', error);
          }
        }
        window.location.reload();
      },
      { title: 'RESETAR APLICAÇÃO', confirmText: 'SIM, APAGAR TUDO', cancelText: 'CANCELAR' },
    );
  }

  // ---- Start-up waits ----

  // A host call that never answers must not hold the page: past this, the start-up goes on with the
  // fonts it has, and a late answer still completes them.
  const STARTUP_WAIT_MS = 3000;
  const INTERFACE_FONTS_QUERY = 'family=Inter:wght@400;600;800&family=JetBrains+Mono:wght@400;700&display=swap';

  // The interface's web fonts, not waited for: a slow or absent service must not hold the start-up,
  // and until the sheet arrives the style sheet's fallback families apply. Asked for once the page's
  // load has ended: a request begun within the load event would keep the web view loading until the
  // service answers or fails.
  function loadInterfaceFonts() {
    const link = document.createElement('link');
    link.rel = 'stylesheet';
    link.href = `${CONFIG.SERVICES.WEB_FONT_ORIGIN}/css2?${INTERFACE_FONTS_QUERY}`;
    document.head.append(link);
  }

  // Whether the step ended within the wait.
  function startupStep(promise, what) {
    return Utils.within(promise, STARTUP_WAIT_MS, `${what}: no answer within ${STARTUP_WAIT_MS} ms`).then(
      () => true,
      (error) => {
        console.warn('Start-up goes on without waiting longer:', error);
        return false;
      },
    );
  }

  // Runs `work` in a task of its own after the load event's, in which the web view ends the load.
  function afterLoad(work) {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      work();
    };
    channel.port2.postMessage(null);
  }

  async function loadFonts() {
    afterLoad(loadInterfaceFonts);
    const catalogue = await startupStep(DataManager.init(), 'installed fonts');
    // The grid is drawn with the fonts known so far; the late list draws it again when it comes.
    if (!catalogue) DataManager.renderFontGrid();
  }

  // ---- Refused writes ----

  // A study session that the store refused would not be there to resume.
  function onSessionNotSaved() {
    ToastSystem.show(`O progresso desta sessão não foi salvo: ${StorageManager.FULL_REASON}.`, 'warning');
  }

  // ---- Creator ----

  let _autosaveTimer = null;
  // Whether the editor may hold a change that the stored draft lacks.
  let creatorChanged = false;
  // One save at a time: a second click while the save dialog is open does nothing.
  let savingQuiz = false;
  const QUIZ_FILE_FILTERS = [{ name: 'Studara Simulado', extensions: ['json'] }];

  // Whether a draft was built (the title is not blank) and stored.
  function _saveDraft(draft = CreatorManager.buildDraftObject()) {
    const stored = draft !== null && StorageManager.saveDraft(draft);
    if (stored) creatorChanged = false;
    return stored;
  }

  function _scheduleAutosave() {
    creatorChanged = true;
    clearTimeout(_autosaveTimer);
    _autosaveTimer = setTimeout(() => _saveDraft(), CONFIG.TIMINGS.AUTOSAVE_INTERVAL);
  }

  // The editor was emptied, filled anew or thrown away on purpose: no autosave is due.
  function settleCreatorChanges() {
    clearTimeout(_autosaveTimer);
    _autosaveTimer = null;
    creatorChanged = false;
  }

  // The window is closing: the changes of the last 30 seconds, and an edit in the open question dialog
  // that the autosave does not take, go into the draft now.
  function storeCreatorChanges() {
    if (creatorChanged || CreatorManager.holdsQuestionEdit()) _saveDraft(CreatorManager.buildClosingDraftObject());
  }

  // Runs `next`, which empties the editor or fills it anew, once the editor's changes are in the draft;
  // changes that cannot be stored are thrown away only when the user agrees, else `onKept` runs.
  function keepCreatorChanges(next, onKept) {
    if (!creatorChanged || CreatorManager.isEmpty() || _saveDraft()) {
      next();
      return;
    }
    const reason = CreatorManager.buildDraftObject() === null
      ? 'o simulado em edição não tem título'
      : StorageManager.FULL_REASON;
    ModalManager.confirm(
      `As alterações do criador não foram guardadas como rascunho: ${reason}. Descartá-las?`,
      () => {
        settleCreatorChanges();
        next();
      },
      { title: 'ALTERAÇÕES NÃO SALVAS', confirmText: 'DESCARTAR', cancelText: 'CANCELAR', onCancel: onKept },
    );
  }

  function saveDraftOnKey(event) {
    if (!event.ctrlKey || event.key !== 's') return;
    if (document.getElementById(CONFIG.ELEMENTS.CREATOR_SCREEN).classList.contains('hidden')) return;
    event.preventDefault();
    if (_saveDraft()) ToastSystem.show('Rascunho salvo!', 'info');
  }

  const titleOf = (quiz) => (quiz && typeof quiz.nomeSimulado === 'string' ? quiz.nomeSimulado : '');
  const showCreatorScreen = () => ScreenManager.change(CONFIG.ELEMENTS.CREATOR_SCREEN);

  function showCreator() {
    keepCreatorChanges(() => {
      CreatorManager.reset();
      settleCreatorChanges();
      showCreatorScreen();
      const draft = StorageManager.getDraft();
      if (!draft) return;
      CreatorManager.loadForEdit({ id: null, data: draft });
      ToastSystem.show('Rascunho restaurado automaticamente.');
    }, showCreatorScreen);
  }

  // The one draft would take the edited quiz's changes, so a draft already stored goes only when the user agrees.
  function editQuiz(event, element) {
    const entry = StorageManager.getById(element.dataset.id);
    if (!entry) return;
    const edit = () => {
      CreatorManager.loadForEdit(entry);
      settleCreatorChanges();
      showCreatorScreen();
    };
    keepCreatorChanges(() => {
      const draft = StorageManager.getDraft();
      if (!draft) {
        edit();
        return;
      }
      ModalManager.confirm(
        `Há um rascunho não salvo ("${titleOf(draft)}"). Editar "${titleOf(entry.data)}" descarta esse rascunho. Deseja continuar?`,
        () => {
          StorageManager.clearDraft();
          settleCreatorChanges();
          edit();
        },
        { title: 'DESCARTAR RASCUNHO', confirmText: 'DESCARTAR E EDITAR', cancelText: 'CANCELAR' },
      );
    });
  }

  function confirmDiscardDraft() {
    ModalManager.confirm('Descartar rascunho atual? Esta ação não pode ser desfeita.', () => {
      settleCreatorChanges();
      CreatorManager.discardDraft();
    });
  }

  // An untitled quiz is no valid quiz: the next load would drop it from the library, and no folder reads its file.
  function hasTitle(quiz) {
    if (quiz.nomeSimulado !== '') return true;
    ToastSystem.show('Informe o título do simulado.', 'warning');
    CreatorManager.editMeta();
    return false;
  }

  // The path written, or null when the user cancelled the dialog; a failed write rejects.
  async function writeQuizFile(quiz, defaultPath) {
    const path = await __HOST__.dialog.save({ defaultPath, filters: QUIZ_FILE_FILTERS });
    if (!path) return null;
    await __HOST__.fs.writeTextFile(path, JSON.stringify(quiz, null, 2));
    return path;
  }

  // A file written into a mapped folder takes the place of the entry the editor points at, under the file's id.
  async function reloadLibrary(savedPath) {
    const editingId = CreatorManager._editingId;
    await StorageManager.loadLibrary();
    LibraryManager.render();
    if (!editingId || CreatorManager._editingId !== editingId || StorageManager.getById(editingId)) return;
    const file = StorageManager.getLibrary().find((entry) => entry.filePath === savedPath);
    if (file) CreatorManager._editingId = file.id;
  }

  function offerWatchedFolder(path) {
    if (typeof SettingsManager === 'undefined' || typeof SettingsManager.getFolders !== 'function'
      || typeof SettingsManager.addFolder !== 'function') return;
    const separator = path.includes('\\') ? '\\' : '/';
    const cut = path.lastIndexOf(separator);
    const folder = cut < 0 ? '' : path.slice(0, cut);
    if (!folder || SettingsManager.getFolders().includes(folder)) return;
    ModalManager.confirm(`O diretório "${folder}" não está na lista de pastas monitoradas.\nDeseja adicioná-lo?`, () => {
      SettingsManager.addFolder(folder);
      if (typeof SettingsManager.renderFolders === 'function') SettingsManager.renderFolders();
      reloadLibrary(path).catch((error) => console.error('Erro ao recarregar a biblioteca:', error));
    });
  }

  // After a successful write: the library is read again and the folder offered for mapping.
  async function afterFileWritten(path) {
    try {
      await reloadLibrary(path);
      offerWatchedFolder(path);
    } catch (error) {
      console.error('Erro ao recarregar a biblioteca:', error);
    }
  }

  function reportFileError(error, message) {
    console.error('Erro ao salvar arquivo:', error);
    ToastSystem.show(message, 'error');
  }

  function editSaved() {
    ToastSystem.show('Simulado atualizado na biblioteca!', 'success');
    CreatorManager._editingId = null;
    StorageManager.clearDraft();
  }

  // A quiz of a mapped folder is read from its file at every start, so its edit is saved into that file.
  async function saveEditToFile(quiz, entry) {
    let path;
    try {
      path = await writeQuizFile(quiz, entry.filePath);
    } catch (error) {
      reportFileError(error, 'Erro ao gravar o arquivo. As alterações não foram salvas.');
      return;
    }
    if (!path) {
      ToastSystem.show('Alterações não salvas: o arquivo do simulado não foi gravado.', 'warning');
      return;
    }
    StorageManager.replaceInLibrary(entry.id, quiz);
    editSaved();
    await afterFileWritten(path);
  }

  async function saveEdit(quiz) {
    const entry = StorageManager.getById(CreatorManager._editingId);
    if (entry && entry.filePath && window.__HOST__) {
      await saveEditToFile(quiz, entry);
      return;
    }
    if (StorageManager.replaceInLibrary(CreatorManager._editingId, quiz)) {
      editSaved();
      return;
    }
    // The editor keeps the quiz and the entry it points at; the draft keeps a copy across a restart.
    _saveDraft();
    ModalManager.alert('As alterações não foram salvas na biblioteca. Elas continuam no editor.');
  }

  async function _finalizeExport(quiz) {
    if (!StorageManager.canStore(quiz).allowed) {
      ToastSystem.show('Armazenamento local cheio.', 'error');
      return;
    }
    const result = StorageManager.addToLibrary(quiz);
    if (!result.success) {
      ModalManager.alert('Erro ao salvar na biblioteca.');
      return;
    }
    CreatorManager._editingId = result.id;
    StorageManager.clearDraft();
    const name = quiz.nomeSimulado;
    if (window.__HOST__) {
      let path = null;
      try {
        path = await writeQuizFile(quiz, quizFileName(name));
      } catch (error) {
        reportFileError(error, 'Erro ao gravar o arquivo em disco. O simulado está salvo na biblioteca.');
      }
      if (path) {
        ToastSystem.show('Simulado salvo em disco!', 'success');
        await afterFileWritten(path);
      }
    } else {
      _downloadJson(quiz, name);
    }
    ToastSystem.show('Simulado salvo com sucesso!', 'success');
  }

  async function saveCreatedQuiz() {
    if (savingQuiz) return;
    const quiz = CreatorManager.buildQuizObject();
    if (!hasTitle(quiz)) return;
    savingQuiz = true;
    try {
      if (CreatorManager._editingId) await saveEdit(quiz);
      else await _finalizeExport(quiz);
    } finally {
      savingQuiz = false;
    }
  }

  function startCreatedQuiz() {
    const quiz = CreatorManager.buildQuizObject();
    if (!hasTitle(quiz)) return;
    if (!StorageManager.canStore(quiz).allowed) {
      ModalManager.alert('Armazenamento local cheio. Libere espaço antes de iniciar.');
      return;
    }
    const result = StorageManager.addToLibrary(quiz);
    if (!result.success) {
      ModalManager.alert('Erro ao salvar o simulado.');
      return;
    }
    CreatorManager._editingId = result.id;
    StorageManager.clearDraft();
    ToastSystem.show('Simulado salvo! Iniciando...', 'success');
    ScreenManager.loadQuiz(quiz, result.id);
  }

  function saveEditedQuestion() {
    CreatorManager._saveEditQuestion();
    ModalManager.close('questionEditModal');
  }

  const actions = {
    // Navigation and frame
    'show-library': showLibrary,
    'enter-app': showLibrary,
    'toggle-sidebar': toggleSidebar,

    // Zoom, full screen and appearance
    'zoom-out': () => WindowManager.zoomOut(),
    'open-zoom-menu': () => WindowManager.openZoomMenu(),
    'zoom-in': () => WindowManager.zoomIn(),
    'toggle-fullscreen': () => WindowManager.toggleFullscreen(),
    'set-zoom': (event, button) => WindowManager.setZoom(button.dataset.value),
    'toggle-theme': () => ThemeManager.toggle(),
    'update-accent': (event, select) => ThemeManager.applyAccent(select.value),
    'update-density': updateDensity,

    // Quiz launch
    'confirm-quiz-options': () => ScreenManager.confirmQuizOptions(),

    // Library and collections
    'search-library': () => LibraryManager.render(),
    'switch-lib-tab': (event, button) => LibraryManager.switchTab(button.dataset.tab),
    'toggle-selection-mode': () => LibraryManager.toggleSelectionMode(),
    'toggle-card-select': (event, card) => LibraryManager.toggleCardSelection(card.dataset.id),
    'select-all-library': () => LibraryManager.selectAll(),
    'deselect-all-library': () => LibraryManager.deselectAll(),
    'delete-selected': () => LibraryManager.bulkDelete(),
    'toggle-card-menu': toggleCardMenu,
    'delete-quiz': (event, button) => LibraryManager.delete(button.dataset.id),
    'download-quiz': downloadQuiz,
    'open-quiz-folder': openQuizFolder,
    'filter-collection': (event, pill) => LibraryManager.setCollectionFilter(pill.dataset.collection),
    'create-collection': openCreateCollection,
    'confirm-create-collection': confirmCreateCollection,
    'delete-collection': deleteCollection,
    'add-to-collection': addSelectionToCollection,
    'select-collection-target': selectCollectionTarget,

    // Review tab
    'review-source-toggle': (event, box) => LibraryManager.toggleReviewSource(box.dataset.id, box.checked),
    'review-qty-change': (event, slider) => LibraryManager.updateReviewQty(Number.parseInt(slider.value, 10)),
    'start-review-quiz': startReviewQuiz,
    'go-to-library-review': showLibraryReview,

    // Quiz taking and results
    'load-quiz': startFromLibrary,
    'resume-quiz': resumeFromCard,
    'resume-active-quiz': resumeActiveQuiz,
    'toggle-visibility': () => QuizRenderer.toggleInfoBar(),
    'open-question-grid': openQuestionGrid,
    'flag-question': () => _navigateQuiz(() => QuizEngine.flagQuestion(QuizEngine.getState().currentQuestion)),
    'select-alternative': (event, input) => _navigateQuiz(() => QuizEngine.select(input.dataset.id)),
    'confirm-answer': () => _navigateQuiz(() => QuizEngine.confirm()),
    'next-question': () => _navigateQuiz(() => QuizEngine.next()),
    'jump-to-question': jumpToQuestion,
    'finish-quiz': () => ReviewManager.renderFinalReview(),
    'back-to-quiz': showQuizScreen,
    'finalize-process': () => ReviewManager.finalizeProcess(),
    'reset-quiz': retryQuiz,
    'go-home': () => window.location.reload(),

    // Settings
    'show-settings': showSettings,
    'add-local-folder': () => SettingsManager.openFolderDialog(),
    'remove-local-folder': (event, button) => SettingsManager.confirmRemoveFolder(button.dataset.path),
    'import-google-font': importGoogleFont,
    'search-fonts': () => DataManager.renderFontGrid(),
    'select-font': (event, item) => DataManager.selectFont(item.dataset.fontValue),
    'update-font-custom': (event, field) => DataManager.useSystemFont(field.value),
    'export-backup': () => DataManager.exportBackup(),
    'import-backup': () => DataManager.importBackup(),
    'reset-app': resetApp,

    // Creator
    'show-creator': showCreator,
    'edit-quiz': editQuiz,
    'validate-meta': () => CreatorManager.validateMeta(),
    'confirm-meta': () => CreatorManager.confirmMeta(),
    'edit-meta': () => CreatorManager.editMeta(),
    'toggle-collapse': (event, header) => CreatorManager.toggleCollapse(header.dataset.target),
    'add-question': () => CreatorManager.addQuestion(),
    'remove-question': (event, button) => CreatorManager.removeQuestion(button.dataset.target),
    'edit-question': (event, header) => CreatorManager._openEditQuestion(Number.parseInt(header.dataset.qindex, 10)),
    'edit-question-input': () => CreatorManager._validateEditModal(),
    'edit-add-alternative': () => CreatorManager._addModalAlternative(),
    'edit-remove-alternative': (event, button) => CreatorManager._removeModalAlternative(button.dataset.target),
    'edit-save-question': saveEditedQuestion,
    'preview-json': () => CreatorManager.preview(),
    'copy-clipboard': () => CreatorManager.copyPreview(),
    'discard-draft': confirmDiscardDraft,
    'export-json': saveCreatedQuiz,
    'start-quiz': startCreatedQuiz,

    // Help and first-run tour
    'show-help': () => HelpManager.open(),
    'help-navigate': (event, link) => HelpManager.render(link.dataset.section),
    'help-search': (event, field) => HelpManager.search(field.value),
    'onboarding-prev': () => OnboardingManager.prev(),
    'onboarding-next': () => OnboardingManager.next(),
    'onboarding-finish': () => OnboardingManager.finish(),

    // Explanations assistant
    'request-justification': (event, button) => AIManager.requestJustification(button),
    'save-ai-config': () => SettingsManager.saveAIConfig(),
    'clear-ai-cache': () => SettingsManager.clearAICache(),

    // Dialogs
    'close-modal': (event, button) => ModalManager.closeFromAction(button.dataset.target, event),
    'modal-confirm': (event) => ModalManager.closeFromAction('customModal', event),
  };

  ThemeManager.init();
  await loadFonts();
  ToastSystem.init();
  EventDelegator.init();
  IconSystem.inject();
  HelpManager.init();
  TooltipSystem.init();
  ParticleBackground.init();
  restoreLayoutPreferences();
  document.addEventListener('click', closeCardMenus);
  document.addEventListener('click', openReferenceLink);
  EventDelegator.registerMultiple(actions);
  window.addEventListener('studara:timer-expired', onTimerExpired);
  window.addEventListener('studara:timer-tick', onTimerTick);
  window.addEventListener('studara:session-not-saved', onSessionNotSaved);
  WindowManager.init();
  ScreenManager.change('libraryScreen');
  CollectionManager.renderPills();
  StorageManager.loadLibrary().then(() => {
    LibraryManager.render();
    startTourOnFirstVisit();
  });
  document.addEventListener('keydown', onShortcutKey);
  document.addEventListener('input', _scheduleAutosave);
  window.addEventListener('studara:creator-change', _scheduleAutosave);
  window.addEventListener('studara:window-closing', storeCreatorChanges);
});
