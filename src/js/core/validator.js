'use strict';

// The rule a question must meet before the creator marks its card valid.
window.Validator = {
  validateQuestionData(question) {
    if (!question || typeof question !== 'object') return false;
    if (Validator._trimmedText(question.enunciado).length < CONFIG.LIMITS.ENUNCIADO_MIN_LENGTH) return false;

    const alternatives = question.alternativas;
    if (!Array.isArray(alternatives) || alternatives.length < 2) return false;
    if (alternatives.some((alt) => Validator._trimmedText(alt?.texto) === '')) return false;

    const answers = question.respostasCorretas;
    if (!Array.isArray(answers) || answers.length === 0) return false;
    if (question.tipo === CONFIG.QUESTION_TYPES.SINGLE && answers.length !== 1) return false;
    if (question.tipo === CONFIG.QUESTION_TYPES.MULTIPLE && answers.length < 2) return false;
    return true;
  },

  // An absent value counts as the empty text.
  _trimmedText(value) {
    return value === undefined || value === null ? '' : String(value).trim();
  },
};
