'use strict';

// Shared constants of the page. Durations are milliseconds, except SECONDS_PER_QUESTION.
window.CONFIG = {
  STORAGE: {
    LIBRARY_KEY: 'studara_library',
    DRAFT_KEY: 'studara_draft',
    FIRST_VISIT_KEY: 'studara_first_visit',
    SESSION_KEY: 'studara_session',
    AI_CONFIG_KEY: 'studara_ai_config',
    AI_CACHE_KEY: 'studara_ai_cache',
  },
  LIMITS: {
    STORAGE_SAFE_QUOTA_BYTES: 4 * 1024 * 1024,
    STORAGE_BLOCK_THRESHOLD: 0.85,
    ENUNCIADO_MIN_LENGTH: 5,
    MAX_HISTORY_ENTRIES: 10,
    ENUNCIADO_PREVIEW_LENGTH: 120,
    MAX_WRONG_PER_QUIZ: 65,
  },
  TIMINGS: {
    AUTOSAVE_INTERVAL: 30000,
    TOAST_DURATION: 4000,
    SECONDS_PER_QUESTION: 120,
  },
  QUESTION_TYPES: {
    SINGLE: 'unica',
    MULTIPLE: 'multipla',
  },
  QUIZ_MODES: {
    STUDY: 'study',
    EXAM: 'exam',
  },
  // Addresses of the outside services, kept in this one place; tests point them at local fakes.
  SERVICES: {
    CHAT_COMPLETION_ORIGIN: 'https://api.groq.com',
    FAVICON_ORIGIN: 'https://www.google.com',
    WEB_FONT_ORIGIN: 'https://fonts.googleapis.com',
  },
  ELEMENTS: {
    QUIZ_SCREEN: 'quizScreen',
    CREATOR_SCREEN: 'creatorScreen',
    RESULT_SCREEN: 'resultScreen',
    REVIEW_SCREEN: 'reviewScreen',
    HELP_SCREEN: 'helpScreen',
  },
};

window.Utils = {
  // "MM:SS"; the minutes are not capped at two digits.
  formatTime(seconds) {
    const pad = (n) => String(n).padStart(2, '0');
    return `${pad(Math.floor(seconds / 60))}:${pad(seconds % 60)}`;
  },

  truncate(text, maxLength = CONFIG.LIMITS.ENUNCIADO_PREVIEW_LENGTH) {
    const value = text == null ? '' : String(text);
    return value.length <= maxLength ? value : `${value.slice(0, maxLength)}...`;
  },

  scoreColor(score) {
    if (score >= 70) return 'var(--success)';
    if (score >= 40) return 'var(--warning)';
    if (score > 0) return 'var(--error)';
    return 'var(--text-muted)';
  },

  plural(count, singular, pluralForm = `${singular}s`) {
    return `${count} ${count === 1 ? singular : pluralForm}`;
  },

  // 32-bit rolling hash (h * 31 + c, wrapping) in base 36; ids and cache keys depend on it staying fixed.
  hash(text) {
    if (text === undefined || text === null || text === '' || text === 0 || text === false) return '0';
    const value = String(text);
    let h = 0;
    for (let i = 0; i < value.length; i++) {
      h = ((h << 5) - h + value.charCodeAt(i)) | 0;
    }
    return Math.abs(h).toString(36);
  },

  // Key of a question's cached explanation: long ids (UUIDs and the like) are trusted as unique,
  // short ones repeat from quiz to quiz, so the statement decides.
  getQuestionId(question, index) {
    if (!question) return `idx_${index}`;
    const id = question.id;
    if (id !== undefined && id !== null && String(id).length > 10) return String(id);
    return `q_${Utils.hash(question.enunciado)}`;
  },
};
