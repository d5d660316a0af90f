'use strict';

// Asks the chat-completion service why each alternative of a question is right or wrong, and
// reads its reply. Everything the service or a fetched page sends is untrusted text.
window.AIManager = {
  DEFAULT_MODEL: 'llama-3.1-8b-instant',
  TIMEOUT_MS: 30000,
  CACHE_MAX_AGE_MS: 7 * 24 * 60 * 60 * 1000,
  // The request asks for at most 1,500 tokens, some 6 KB of text in its JSON envelope; a reply many
  // times that is no answer to it, and only the first bytes past this are ever read.
  MAX_REPLY_BYTES: 256 * 1024,

  _PROFILES: {
    beginner: 'Aja como um professor paciente e extremamente detalhista. Explique cada conceito envolvido. Analise TODAS as alternativas (A, B, C, D...). Forneça uma explicação pedagógica para cada uma.',
    intermediate: 'Aja como um instrutor técnico. Explique o motivo técnico das alternativas corretas e por que as incorretas estão erradas. Seja equilibrado.',
    advanced: 'Aja como um especialista sênior. Seja direto e técnico. Foque no diferencial que define a validade das alternativas.',
  },

  _SYSTEM_PROMPT: 'Você é um instrutor técnico altamente qualificado. Sua tarefa é fornecer justificativas precisas e didáticas para questões de múltipla escolha. Responda APENAS em formato JSON válido, sem texto adicional antes ou depois do JSON. Foque exclusivamente no contexto da questão fornecida.',

  get _apiUrl() {
    return `${CONFIG.SERVICES.CHAT_COMPLETION_ORIGIN}/openai/v1/chat/completions`;
  },

  // The body of "SOLICITAR JUSTIFICATIVA (AI)".
  async requestJustification(button) {
    const index = Number.parseInt(button.dataset.index, 10);
    const state = QuizEngine.getState();
    const question = state.quizData && Array.isArray(state.quizData.questoes) ? state.quizData.questoes[index] : null;
    if (!question) return;

    const former = [...button.childNodes];
    const spinner = document.createElement('span');
    spinner.className = 'spinner-mini';
    const label = document.createElement('span');
    label.textContent = 'PROCESSANDO...';
    button.disabled = true;
    button.replaceChildren(spinner, label);
    try {
      const justification = await AIManager.getJustification(question, index);
      // The user may have moved on meanwhile: only the box of the question that asked is filled.
      const box = document.getElementById('aiJustificationContainer');
      if (!box || QuizEngine.getCurrentQuestion() !== question) return;
      box.innerHTML = QuizRenderer._renderJustificationContent(justification);
      IconSystem.inject(box);
    } catch (error) {
      ToastSystem.show(error instanceof Error ? error.message : String(error), 'error');
      button.disabled = false;
      button.replaceChildren(...former);
    }
  },

  async getJustification(question, index) {
    const key = Utils.getQuestionId(question, index);
    const cached = SettingsManager.getFromAICache(key, question);
    if (cached) {
      const age = Date.now() - Number(cached.timestamp);
      if (cached.timestamp && age < AIManager.CACHE_MAX_AGE_MS) return cached;
      SettingsManager.removeFromAICache(key);
    }

    const settings = await SettingsManager.getAIConfig();
    if (!settings.apiKey) throw new Error('API Key não configurada. Vá em Configurações.');
    const prompt = AIManager._preparePrompt(settings.detailLevel, question);
    console.log('Prompt enviado à IA:', prompt);
    try {
      const reply = await AIManager._callGroq(settings.apiKey, prompt, settings.aiModel);
      console.log('Resposta da IA:', JSON.stringify(reply));
      const justification = AIManager._parseResponse(reply, question);
      // A paid-for answer is shown even when the storage will not keep it.
      if (!SettingsManager.saveToAICache(key, justification, question)) {
        ToastSystem.show('A justificativa não pôde ser guardada no cache (armazenamento cheio); ela será exibida só agora.', 'warning');
      }
      return justification;
    } catch (error) {
      console.error('Falha ao obter a justificativa da IA:', error);
      throw error;
    }
  },

  _preparePrompt(detailLevel, question) {
    const profile = (AIManager._PROFILES[detailLevel] || AIManager._PROFILES.intermediate).replace(/[<>]/g, '');
    const clean = (text) => String(text ?? '').replace(/[<>"'/]/g, '');
    const alternatives = Array.isArray(question.alternativas) ? question.alternativas : [];
    const correct = QuizEngine._correctIds(question);
    const block = alternatives
      .map((alternative, position) => `${QuizRenderer._letter(position)}) ${clean(alternative?.texto)}`)
      .join('\n');
    const answerKey = alternatives
      .map((alternative, position) => (correct.includes(String(alternative?.id)) ? `[${QuizRenderer._letter(position)}]` : null))
      .filter(Boolean)
      .join(' e ');
    const example = '{"A": {"justificativa": "...", "link_doc": "..."}, "B": {"justificativa": "...", "link_doc": "..."}}';
    const lines = [
      '',
      'Questão: {{pergunta}}',
      'Alternativas:',
      '{{alternativas}}',
      '',
      'Gabarito Oficial (Correto): {{correta}}',
      '',
      `Instrução: ${profile}`,
      "Sua resposta DEVE ser um objeto JSON onde cada chave é a letra da alternativa (A, B, C...) e o valor é um objeto com 'justificativa' (texto da explicação) e 'link_doc' (URL oficial se houver).",
      `Exemplo: ${example}`,
    ];
    // Replacements are functions, so a "$" in a quiz text stays as it is.
    return lines.map((line) => `${line}\n`).join('')
      .replace(/\{\{pergunta\}\}/gi, () => clean(question.enunciado))
      .replace(/\{\{alternativas\}\}/gi, () => block)
      .replace(/\{\{correta\}\}/gi, () => answerKey);
  },

  // The parsed reply body. Only the response head is timed; the key goes in the Authorization header alone.
  async _callGroq(apiKey, prompt, model) {
    const controller = new AbortController();
    let timedOut = false;
    const timer = setTimeout(() => {
      timedOut = true;
      controller.abort();
    }, AIManager.TIMEOUT_MS);
    let response;
    try {
      response = await fetch(AIManager._apiUrl, {
        method: 'POST',
        headers: { Authorization: `Bearer ${apiKey}`, 'Content-Type': 'application/json' },
        body: JSON.stringify({
          model: model || AIManager.DEFAULT_MODEL,
          messages: [
            { role: 'system', content: AIManager._SYSTEM_PROMPT },
            { role: 'user', content: prompt },
          ],
          max_tokens: 1500,
          temperature: 0.1,
          response_format: { type: 'json_object' },
        }),
        signal: controller.signal,
        credentials: 'omit',
      });
    } catch (error) {
      if (timedOut) throw new Error('Requisição à IA excedeu o tempo limite (30s).');
      throw new Error(`Não foi possível contatar o serviço de IA (${error instanceof Error ? error.message : error}).`);
    } finally {
      clearTimeout(timer);
    }

    if (response.status < 200 || response.status > 299) {
      let body = {};
      try {
        body = JSON.parse(await AIManager._readReply(response));
      } catch {
        body = {};
      }
      const message = body && body.error && body.error.message;
      if (typeof message === 'string' && message !== '') throw new Error(message);
      throw new Error(`Erro HTTP ${response.status} na comunicação com a IA.`);
    }
    if (!(response.headers.get('Content-Type') || '').includes('application/json')) {
      throw new Error('Resposta inesperada da IA (formato inválido).');
    }
    let text;
    try {
      text = await AIManager._readReply(response);
    } catch {
      throw new Error('A resposta da IA não pôde ser lida.');
    }
    if (text === null) {
      throw new Error(`A resposta da IA foi recusada: ela passa de ${AIManager.MAX_REPLY_BYTES / 1024} KB, muito mais do que uma justificativa (até 1.500 tokens).`);
    }
    try {
      return JSON.parse(text);
    } catch {
      throw new Error('A resposta da IA não pôde ser lida.');
    }
  },

  // The body as text, or null once it passes MAX_REPLY_BYTES; the rest of it is never read.
  async _readReply(response) {
    if (!response.body) return '';
    const reader = response.body.getReader();
    const decoder = new TextDecoder();
    const pieces = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.byteLength;
      if (size > AIManager.MAX_REPLY_BYTES) {
        reader.cancel().catch(() => {});
        return null;
      }
      pieces.push(decoder.decode(value, { stream: true }));
    }
    pieces.push(decoder.decode());
    return pieces.join('');
  },

  _parseResponse(reply, question) {
    const choice = reply && Array.isArray(reply.choices) ? reply.choices[0] : null;
    const content = choice && choice.message ? choice.message.content : undefined;
    if (typeof content !== 'string' || content === '') throw new Error('A resposta da IA veio sem conteúdo.');

    let data;
    try {
      data = JSON.parse(content);
    } catch {
      data = undefined;
    }
    // Only an object has parts to read; any other JSON (null, a text, a list) is shown as received.
    if (!StorageManager._isRecord(data)) return { structured: false, justificativa: content, link_doc: '' };

    const alternatives = Array.isArray(question.alternativas) ? question.alternativas : [];
    const ids = alternatives.map((alternative) => String(alternative?.id));
    const correctLetters = QuizEngine._correctIds(question)
      .map((id) => ids.indexOf(id))
      .filter((position) => position >= 0)
      .map((position) => QuizRenderer._letter(position));

    const entries = [];
    if (Array.isArray(data.alternativas)) {
      for (const element of data.alternativas) {
        if (!StorageManager._isRecord(element)) continue;
        for (const key of Object.keys(element)) entries.push([key, element[key], AIManager._shortKeyLetter(key)]);
      }
    } else {
      for (const key of Object.keys(data)) {
        const lower = key.toLowerCase();
        if (key.length <= 3) entries.push([key, data[key], AIManager._shortKeyLetter(key)]);
        else if (lower.includes('alternativa') || lower.includes('opcao')) entries.push([key, data[key], AIManager._longKeyLetter(key)]);
      }
    }

    const parts = [];
    for (const [, value, letter] of entries) {
      let text = '';
      let link = null;
      if (typeof value === 'string') {
        text = value;
      } else if (StorageManager._isRecord(value)) {
        text = AIManager._firstText(value, ['justificativa', 'explicacao', 'text', 'texto']);
        link = AIManager._firstText(value, ['link_doc', 'url', 'link']);
      }
      if (!text) continue;
      const isCorrect = correctLetters.includes(letter);
      parts.push({
        letter,
        text,
        isCorrect,
        cls: isCorrect ? 'correct-part' : 'incorrect-part',
        link: link && link.startsWith('http') ? link : null,
      });
    }
    return { structured: true, parts, link_doc: typeof data.link_doc === 'string' ? data.link_doc : '' };
  },

  _firstText(record, names) {
    for (const name of names) {
      if (typeof record[name] === 'string' && record[name] !== '') return record[name];
    }
    return '';
  },

  // "b)" is B; a key without an ASCII letter ("12") is its own letter.
  _shortKeyLetter(key) {
    const match = /[A-Za-z]/.exec(key);
    return match ? match[0].toUpperCase() : key;
  },

  // "alternativa_b", "Alternativa C" and "opcao 2" name their alternative after the word.
  _longKeyLetter(key) {
    const match = /(?:alternativa|opcao)(?:[\s_\-:.]+([a-z]|\d+)|(\d+))\)?$/i.exec(key);
    if (!match) return AIManager._shortKeyLetter(key);
    return (match[1] || match[2]).toUpperCase();
  },

  // Title and icon of a reference link; null for a missing or unparsable address.
  async getLinkMetadata(url) {
    if (!url) return null;
    let parsed;
    try {
      parsed = new URL(url);
    } catch {
      return null;
    }
    const host = StorageManager._host();
    if (host) {
      try {
        const page = await StorageManager._invokeHost('fetch_url_content', { url });
        const title = new DOMParser().parseFromString(String(page), 'text/html').querySelector('title');
        const text = title ? title.textContent.trim() : '';
        return { title: text || parsed.hostname, icon: AIManager._faviconUrl(parsed.hostname), url };
      } catch (error) {
        console.warn('fetch_url_content failed, the title comes from the address:', error);
      }
    }
    const domain = parsed.hostname.replace('www.', '');
    const pieces = String(url).split('/').filter((piece) => piece.length > 2);
    const title = pieces.length >= 2
      ? pieces[pieces.length - 1].replace(/-/g, ' ').replace('.html', '').toUpperCase()
      : domain;
    return { title, icon: AIManager._faviconUrl(domain), url };
  },

  _faviconUrl(domain) {
    const query = new URLSearchParams({ domain, sz: '32' });
    return `${CONFIG.SERVICES.FAVICON_ORIGIN}/s2/favicons?${query}`;
  },
};
