'use strict';

// Review quizzes: a random pick of the recorded wrong answers of chosen library entries,
// played like any quiz but never stored; its answers go back to the records they came from.
window.ReviewQuizBuilder = {
  build(quizIds, quantity) {
    // A record without its question, from a hand-edited backup say, has nothing to play.
    const candidates = StorageManager.getAggregatedWrong(quizIds).filter((record) => StorageManager._isRecord(record.questao));
    if (candidates.length === 0) return null;
    const count = Math.max(1, Math.min(Number(quantity) || 0, candidates.length));
    const picked = QuizEngine._shuffle(candidates).slice(0, count);
    const { questoes, sources, originalIds } = this._keyQuestions(picked);

    const quiz = {
      nomeSimulado: count === 1 ? 'Revisão 1 questão' : `Revisão ${count} questões`,
      descricao: 'Simulado de revisão gerado automaticamente a partir de questões respondidas incorretamente.',
      tags: ['revisao'],
      questoes,
      _reviewSources: sources,
    };
    if (Object.keys(originalIds).length > 0) quiz._reviewOriginalIds = originalIds;
    return quiz;
  },

  // Quizzes often number their questions 1..n, so picks from two sources can share an id.
  // Each question keeps its id unless an earlier pick holds it already; such a question plays
  // under a key that no picked question uses, noted with its own id for the upkeep.
  _keyQuestions(picked) {
    const stored = new Set(picked.map((record) => String(record.questao.id)));
    const used = new Set();
    const sources = {};
    const originalIds = {};
    const questoes = picked.map((record) => {
      const id = String(record.questao.id);
      let key = id;
      for (let n = 2; used.has(key) || (key !== id && stored.has(key)); n += 1) key = `${id}~${n}`;
      used.add(key);
      sources[key] = record.sourceQuizId;
      if (key === id) return record.questao;
      originalIds[key] = record.questao.id;
      return { ...record.questao, id: key };
    });
    return { questoes, sources, originalIds };
  },
};
