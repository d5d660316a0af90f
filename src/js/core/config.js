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

  // String(value) that never throws: a value read from a file or the store may have no text
  // form (an object whose toString is not a function), and then gives the empty text.
  toText(value) {
    if (typeof value === 'string') return value;
    try {
      return String(value);
    } catch {
      return '';
    }
  },

  // Number(value) that never throws; a value without a number form gives NaN.
  toNumber(value) {
    try {
      return Number(value);
    } catch {
      return Number.NaN;
    }
  },

  // Every date the program shows is Brazilian (dd/mm/aaaa), whatever the system's language.
  _dateFormat: new Intl.DateTimeFormat('pt-BR', { day: '2-digit', month: '2-digit', year: 'numeric' }),

  // The date of a time in milliseconds, or the empty text for a value that is no time.
  formatDate(ms) {
    const date = new Date(Utils.toNumber(ms));
    return Number.isNaN(date.getTime()) ? '' : Utils._dateFormat.format(date);
  },

  truncate(text, maxLength = CONFIG.LIMITS.ENUNCIADO_PREVIEW_LENGTH) {
    const value = text == null ? '' : Utils.toText(text);
    return value.length <= maxLength ? value : `${value.slice(0, maxLength)}...`;
  },

  scoreColor(score) {
    score = Utils.toNumber(score);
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
    const value = Utils.toText(text);
    let h = 0;
    for (let i = 0; i < value.length; i++) {
      h = ((h << 5) - h + value.charCodeAt(i)) | 0;
    }
    return Math.abs(h).toString(36);
  },

  // Settles as `promise` does, or rejects with a TimeoutError carrying `message` once `ms` have
  // passed without an answer; the promise itself goes on and its late outcome is dropped.
  within(promise, ms, message) {
    let timer;
    const limit = new Promise((resolve, reject) => {
      timer = setTimeout(() => {
        const error = new Error(message);
        error.name = 'TimeoutError';
        reject(error);
      }, ms);
    });
    return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
  },

  // Key of a question's cached explanation: long ids (UUIDs and the like) are trusted as unique,
  // short ones repeat from quiz to quiz, so the statement decides.
  getQuestionId(question, index) {
    if (!question) return `idx_${index}`;
    const id = question.id;
    const text = id === undefined || id === null ? '' : Utils.toText(id);
    if (text.length > 10) return text;
    return `q_${Utils.hash(question.enunciado)}`;
  },
};
