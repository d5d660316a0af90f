// The page's controller: the whole start-up runs once the document, every
// script and the style sheets have loaded. It defines no global of its own.
window.addEventListener('load', () => {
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

  function isTextFieldFocused() {
    const focused = document.activeElement;
    return focused instanceof HTMLInputElement
      || focused instanceof HTMLTextAreaElement
      || focused instanceof HTMLSelectElement;
  }

  function onShortcutKey(event) {
    const { key } = event;
    if (key === 'Escape') {
      ModalManager.closeAll();
      shortcutsOverlay.classList.add('hidden');
      return;
    }
    if (key === '?' && !event.ctrlKey && !event.metaKey && !isTextFieldFocused()) {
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
  }

  // ---- Library and collections ----

  // Downloads a quiz as indented JSON through the page's own link; the name keeps only ASCII letters and digits.
  function _downloadJson(data, name) {
    const blob = new Blob([JSON.stringify(data, null, 2)], { type: 'application/json' });
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = `${String(name).replace(/[^a-zA-Z0-9]/g, '_').toLowerCase()}.json`;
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
    CollectionManager.createCollection(name);
    ModalManager.close('createCollectionModal');
    CollectionManager.renderPills(LibraryManager._currentCollection);
    ToastSystem.show(`Pasta "${name}" criada!`, 'success');
  }

  function deleteCollection(event, button) {
    const id = button.dataset.collection;
    const collection = CollectionManager.getCollections().find((c) => c.id === id);
    const name = collection ? collection.name : 'esta pasta';
    ModalManager.confirm(`Excluir a pasta "${name}"? Os simulados não serão apagados.`, () => {
      CollectionManager.deleteCollection(id);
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
    CollectionManager.addToCollection(button.dataset.collectionId, ids);
    ModalManager.close('collectionSelectModal');
    ToastSystem.show(`${ids.length} simulado(s) adicionado(s) à pasta "${button.dataset.collectionName}".`, 'success');
    LibraryManager.deselectAll();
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

  function jumpToQuestion(event, element) {
    QuizEngine.goTo(Number.parseInt(element.dataset.index, 10));
    showQuizScreen();
    const grid = document.getElementById('questionGridModal');
    if (grid && !grid.classList.contains('hidden')) ModalManager.close('questionGridModal');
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
    const minutes = Math.round((Date.now() - session.savedAt) / 60000);
    const title = (entry.data && entry.data.nomeSimulado) || '';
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

  // ---- Explanations assistant ----

  function showSettings() {
    ScreenManager.change('settingsScreen');
    SettingsManager.loadAIConfig();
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

    // Explanations assistant
    'show-settings': showSettings,
    'request-justification': (event, button) => AIManager.requestJustification(button),
    'save-ai-config': () => SettingsManager.saveAIConfig(),
    'clear-ai-cache': () => SettingsManager.clearAICache(),

    // Dialogs
    'close-modal': (event, button) => ModalManager.closeFromAction(button.dataset.target, event),
    'modal-confirm': (event) => ModalManager.closeFromAction('customModal', event),
  };

  ThemeManager.init();
  ToastSystem.init();
  EventDelegator.init();
  IconSystem.inject();
  TooltipSystem.init();
  ParticleBackground.init();
  restoreLayoutPreferences();
  document.addEventListener('click', closeCardMenus);
  document.addEventListener('click', openReferenceLink);
  EventDelegator.registerMultiple(actions);
  window.addEventListener('studara:timer-expired', onTimerExpired);
  window.addEventListener('studara:timer-tick', onTimerTick);
  WindowManager.init();
  ScreenManager.change('libraryScreen');
  CollectionManager.renderPills();
  StorageManager.loadLibrary().then(() => LibraryManager.render());
  document.addEventListener('keydown', onShortcutKey);
});
