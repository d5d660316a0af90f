'use strict';

// The first-run tour: four steps shown over the library until the user finishes them.
window.OnboardingManager = {
  OVERLAY_ID: 'onboardingModal',

  _currentStep: 0,

  steps: [
    {
      icon: 'book',
      title: 'Bem-vindo ao Studara!',
      description: 'Seu app desktop para praticar simulados com apoio de IA.',
      details: [
        'Crie ou importe simulados em formato .json',
        'Estude no modo Estudo (com feedback) ou Exame (simulado real)',
        'Receba justificativas das questões com IA (Groq)',
        'Personalize temas, cores e fontes',
      ],
    },
    {
      icon: 'upload_file',
      title: 'Adicione Simulados',
      description: 'Você pode importar arquivos .json ou criar seus próprios simulados.',
      details: [
        'Clique em "Importar" na Biblioteca ou arraste arquivos .json',
        'Use o Editor para criar simulados completos',
        'Organize em Pastas (Coleções) por tema ou matéria',
        'Busque e ordene seus simulados na Biblioteca',
      ],
    },
    {
      icon: 'edit',
      title: 'Personalize sua Experiência',
      description: 'Deixe o Studara do seu jeito.',
      details: [
        'Alterne entre tema Claro e Escuro',
        'Escolha entre 10 cores de destaque',
        'Selecione fontes do sistema, Google Fonts ou customizadas',
        'Ajuste a densidade do layout e o zoom',
      ],
    },
    {
      icon: 'shield',
      title: 'IA e Estudos Inteligentes',
      description: 'Potencialize seus estudos com inteligência artificial.',
      details: [
        'Configure sua chave da API Groq nas Configurações',
        'Receba justificativas detalhadas após cada resposta',
        'Revise questões erradas na aba Revisão',
        'Faça backup dos seus dados regularmente',
      ],
    },
  ],

  // The focus stays where it was: the tour is a greeting, not a question.
  start() {
    const overlay = document.getElementById(this.OVERLAY_ID);
    if (!overlay) return;
    this._currentStep = 0;
    this._draw();
    overlay.classList.remove('hidden');
  },

  next() {
    if (this._currentStep >= this.steps.length - 1) return;
    this._currentStep += 1;
    this._draw();
  },

  prev() {
    if (this._currentStep <= 0) return;
    this._currentStep -= 1;
    this._draw();
  },

  // A full store keeps the flag unwritten, so the tour simply shows again at the next start.
  finish() {
    const overlay = document.getElementById(this.OVERLAY_ID);
    if (overlay) overlay.classList.add('hidden');
    try {
      localStorage.setItem(CONFIG.STORAGE.FIRST_VISIT_KEY, 'false');
    } catch (error) {
      console.warn('Não foi possível registrar o fim do tour:', error);
    }
  },

  _draw() {
    const step = this.steps[this._currentStep];
    const last = this.steps.length - 1;
    document.getElementById('onboardingIcon').dataset.icon = step.icon;
    document.getElementById('onboardingTitle').textContent = step.title;
    document.getElementById('onboardingDescription').textContent = step.description;
    document.getElementById('onboardingDetails').replaceChildren(...step.details.map((text) => {
      const item = document.createElement('li');
      item.textContent = text;
      return item;
    }));
    document.getElementById('onboardingDots').replaceChildren(...this.steps.map((_, index) => {
      const dot = document.createElement('span');
      dot.className = index === this._currentStep ? 'onboarding-dot active' : 'onboarding-dot';
      return dot;
    }));
    document.getElementById('onboardingPrevBtn').classList.toggle('hidden', this._currentStep === 0);
    document.getElementById('onboardingNextBtn').classList.toggle('hidden', this._currentStep === last);
    document.getElementById('onboardingFinishBtn').classList.toggle('hidden', this._currentStep !== last);
    IconSystem.inject(document.getElementById(this.OVERLAY_ID));
  },
};
