'use strict';

// The articles of the help screen, in the order of its sidebar. Their markup is fixed text of
// the program: paragraphs, headings, lists, a shortcut table and tip and warning boxes.
window.HELP_CONTENT = [
  {
    id: 'introducao',
    icon: 'book',
    titulo: 'Introdução',
    content: `
<p>O <strong>Studara</strong> é um programa para praticar simulados de múltipla escolha. Você resolve simulados escritos no editor do próprio programa ou lidos de arquivos de simulado (<code>.json</code>) guardados em pastas do seu computador, e acompanha seus resultados a cada tentativa.</p>
<h3>O que você pode fazer</h3>
<ul>
<li>Resolver simulados no modo <strong>Estudo</strong>, com a correção de cada resposta na hora, ou no modo <strong>Exame</strong>, com tempo e resultado só no final;</li>
<li>Acompanhar na <strong>Biblioteca</strong> o histórico, a média e o número de tentativas de cada simulado;</li>
<li>Refazer as questões que você errou na aba <strong>Revisão</strong>;</li>
<li>Criar e editar seus próprios simulados em <strong>Novo Simulado</strong>;</li>
<li>Organizar os simulados em pastas, personalizar a aparência e fazer backup dos seus dados.</li>
</ul>
<p>O Studara funciona sem internet: biblioteca, simulados, histórico, revisão e backup ficam no seu computador. Só o assistente de justificativas com IA precisa de conexão, porque consulta um serviço externo.</p>
<div class="tip-box"><strong>Dica:</strong> para começar, abra <strong>Configurações</strong> e adicione a pasta onde estão seus arquivos de simulado, ou crie o primeiro simulado em <strong>Novo Simulado</strong>.</div>
`,
  },
  {
    id: 'biblioteca',
    icon: 'book',
    titulo: 'Biblioteca de Simulados',
    content: `
<p>A <strong>Biblioteca</strong> é a tela inicial. Cada simulado aparece como um cartão com o número de questões, a média de acertos, a data em que entrou na biblioteca, quantas vezes foi jogado e a data da última vez.</p>
<h3>De onde vêm os simulados</h3>
<p>Em <strong>Configurações</strong>, no quadro <strong>Diretórios de Simulados</strong>, adicione as pastas onde você guarda seus arquivos. O Studara lê essas pastas sozinho toda vez que abre e logo depois que uma pasta é adicionada: todo arquivo de simulado válido salvo diretamente nelas aparece na Biblioteca (subpastas não são lidas). Os simulados criados no editor também entram na Biblioteca.</p>
<h3>Busca e ordenação</h3>
<p>O campo de busca procura o texto no título, na descrição e nas tags dos simulados, sem diferenciar maiúsculas de minúsculas (os acentos contam). Ao lado, escolha a ordem: <strong>Mais Recentes</strong>, <strong>Mais Antigos</strong>, <strong>A-Z (Alfabética)</strong> ou <strong>Nº de Questões</strong>.</p>
<h3>Pastas</h3>
<p>As pastas agrupam simulados dentro da Biblioteca, sem mexer nos arquivos do disco. Clique em <strong>+ Nova Pasta</strong> para criar uma. Clique no nome de uma pasta para ver só os simulados dela, ou em <strong>Todos</strong> para ver a biblioteca inteira. O botão com um X ao lado do nome exclui a pasta, mas não os simulados.</p>
<h3>Modo de seleção</h3>
<p>Clique em <strong>Selecionar</strong> e depois nos cartões para marcá-los. Na barra que aparece, <strong>Organizar</strong> coloca os selecionados numa pasta, <strong>Selecionar Tudo</strong> marca todos os simulados da biblioteca, <strong>Nenhum</strong> desmarca e <strong>Excluir</strong> apaga os selecionados de uma vez. <strong>Cancelar</strong> sai do modo de seleção.</p>
<h3>Histórico</h3>
<p>Depois da primeira tentativa, o cartão mostra uma barra para cada um dos seis últimos resultados, o mais recente primeiro. A média considera as dez últimas tentativas, e o número de vezes jogado conta todas.</p>
<div class="tip-box"><strong>Dica:</strong> o botão de três pontos de cada cartão abre o menu com <strong>Editar</strong> (abre o simulado no editor), <strong>Exportar</strong> (baixa o simulado como arquivo <code>.json</code>) e <strong>Excluir</strong>. Nos simulados lidos de uma pasta, o menu também tem <strong>Ir ate o diretorio</strong>, que abre a pasta do arquivo no gerenciador de arquivos.</div>
<div class="warning-box"><strong>Atenção:</strong> excluir um simulado lido de uma pasta apaga também o arquivo dele no disco.</div>
`,
  },
  {
    id: 'modos-jogo',
    icon: 'play',
    titulo: 'Modos de Jogo',
    content: `
<p>Ao clicar em <strong>INICIAR</strong> num cartão, escolha o modo e o embaralhamento na janela <strong>CONFIGURAR SIMULADO</strong> e confirme com <strong>INICIAR</strong>.</p>
<h3>Modo Estudo</h3>
<ul>
<li>Escolha a alternativa e clique em <strong>Confirmar</strong>: a correção aparece na hora, com a resposta certa destacada.</li>
<li>Com o assistente de IA configurado, o botão <strong>SOLICITAR JUSTIFICATIVA (AI)</strong> explica cada alternativa.</li>
<li>O progresso é salvo a cada resposta confirmada. Para continuar depois, mesmo após fechar o programa, clique em <strong>RETOMAR</strong> no cartão do simulado; durante o uso, o item <strong>Retomar Simulado</strong> do menu lateral também volta à questão.</li>
</ul>
<h3>Modo Exame</h3>
<ul>
<li>Nenhuma correção durante a prova: o resultado aparece só no final.</li>
<li>Um cronômetro regressivo dá 2 minutos por questão. Quando o tempo acaba, o simulado vai direto para a revisão final.</li>
<li>Nada é salvo durante a prova: um exame não pode ser retomado.</li>
</ul>
<h3>Embaralhamento</h3>
<p><strong>Embaralhar ordem das questões</strong> e <strong>Embaralhar alternativas</strong> valem para os dois modos. As letras das alternativas seguem sempre a ordem em que aparecem na tela.</p>
<h3>Durante o simulado</h3>
<p><strong>Pular</strong> passa para a próxima questão sem responder, <strong>REVISAR</strong> marca a questão para você voltar a ela e o contador de questões abre a <strong>NAVEGAÇÃO RÁPIDA</strong>, com todas as questões. No fim, a tela <strong>REVISÃO FINAL</strong> mostra suas respostas e <strong>Finalizar e Ver Resultado</strong> grava o resultado no histórico do simulado.</p>
<div class="warning-box"><strong>Atenção:</strong> sair de um exame antes de finalizá-lo perde a tentativa: o exame não é salvo e não entra no histórico.</div>
`,
  },
  {
    id: 'editor',
    icon: 'edit',
    titulo: 'Editor de Simulados',
    content: `
<p>Em <strong>Novo Simulado</strong>, um simulado é escrito em etapas:</p>
<ol>
<li>Preencha os <strong>DADOS GERAIS</strong>: o título (obrigatório), a descrição, as tags separadas por vírgula e, se quiser, um limite de tempo em minutos. Clique em <strong>Confirmar Dados</strong>.</li>
<li>Clique em <strong>Nova Questao</strong> para abrir a janela <strong>EDITAR QUESTÃO</strong>: escreva o enunciado (de 5 a 500 caracteres), escolha o tipo, preencha pelo menos duas alternativas e marque as corretas. <strong>SALVAR</strong> só fica disponível quando a questão está completa.</li>
<li>Repita para cada questão. Clique numa questão da lista para editá-la de novo, arraste-a para mudar a ordem ou use a lixeira para excluí-la.</li>
<li>Clique em <strong>Salvar</strong> para guardar o simulado na Biblioteca e gravá-lo num arquivo <code>.json</code> escolhido na janela de salvar. Se a pasta escolhida ainda não estiver entre os diretórios de simulados, o Studara oferece adicioná-la. <strong>Iniciar</strong> guarda o simulado na Biblioteca e começa a resolvê-lo no modo Estudo.</li>
</ol>
<h3>Tipos de questão</h3>
<ul>
<li><strong>Única Escolha</strong>: exatamente uma alternativa correta.</li>
<li><strong>Múltipla Escolha</strong>: duas ou mais alternativas corretas.</li>
</ul>
<h3>Editar um simulado da Biblioteca</h3>
<p>No menu do cartão, escolha <strong>Editar</strong>. O editor mostra o aviso "Editando:" com o título, e o botão passa a se chamar <strong>Salvar Alterações</strong>, que atualiza o simulado na Biblioteca.</p>
<h3>Rascunho</h3>
<p>Enquanto você escreve, o editor guarda um rascunho 30 segundos depois da última alteração (digitar, adicionar, remover, mover ou salvar uma questão), e também ao fechar a janela; <kbd>Ctrl</kbd> + <kbd>S</kbd> guarda na hora. O rascunho só é guardado quando o simulado tem título; sem título, o programa pergunta antes de descartar as alterações. Ao abrir <strong>Novo Simulado</strong> de novo, o rascunho é restaurado automaticamente, com as últimas alterações; <strong>Editar</strong> um simulado da Biblioteca pergunta antes de substituir o rascunho guardado, e <strong>Descartar</strong> apaga o rascunho e limpa o editor.</p>
<div class="tip-box"><strong>Dica:</strong> <strong>Visualizar</strong> mostra o simulado como ficará no arquivo <code>.json</code>, com o botão <strong>COPIAR</strong> para levá-lo a outro lugar.</div>
`,
  },
  {
    id: 'revisao',
    icon: 'flag',
    titulo: 'Revisão de Erros',
    content: `
<p>Cada vez que você finaliza um simulado da Biblioteca, no modo Estudo ou Exame, o Studara anota as questões confirmadas que você errou. Errar de novo uma questão anotada aumenta a contagem de erros dela; acertá-la a retira da lista. Questões puladas ou deixadas sem resposta não mudam nada.</p>
<h3>Como revisar</h3>
<p>Abra a aba <strong>Revisão</strong> da Biblioteca; o número ao lado do nome da aba mostra quantas questões estão anotadas.</p>
<ol>
<li>Marque os simulados de onde as questões vão sair; os que têm erros já vêm marcados.</li>
<li>No controle deslizante, escolha quantas questões o simulado de revisão terá.</li>
<li>Clique em <strong>Iniciar Revisão</strong>: as questões são sorteadas entre as anotadas e resolvidas como num simulado comum.</li>
</ol>
<p>As respostas da revisão atualizam as listas dos simulados de origem. Na tela de resultado, <strong>Ver Revisão</strong> volta para a aba. A aba segue a pasta escolhida no alto da Biblioteca.</p>
<div class="warning-box"><strong>Importante:</strong> só os simulados salvos na Biblioteca são rastreados; o simulado de revisão em si não entra na Biblioteca. Cada simulado guarda no máximo 65 questões erradas, ficando as mais erradas. Quando todas forem acertadas, a lista fica vazia e recomeça com os próximos erros.</div>
`,
  },
  {
    id: 'ia-groq',
    icon: 'shield',
    titulo: 'IA  Justificativas com Groq',
    content: `
<p>No modo Estudo, depois de confirmar uma resposta, o botão <strong>SOLICITAR JUSTIFICATIVA (AI)</strong> pede ao serviço de IA da Groq uma explicação de cada alternativa, dizendo por que está certa ou errada, com links de referência quando o serviço os indica. Os links abrem no navegador do sistema.</p>
<h3>Configurar</h3>
<p>Em <strong>Configurações</strong>, no quadro <strong>Integração Groq AI</strong>:</p>
<ul>
<li><strong>GROQ API KEY</strong>: cole a sua chave. Ela é um código longo de letras e números que começa com as letras gsk seguidas de um sublinhado. A chave fica no chaveiro do sistema (Secret Service, como o GNOME Keyring), nunca nos dados do programa nem no backup.</li>
<li><strong>MODELO DA IA</strong>: Llama 3.3 70B (Versátil - Alta Performance), Llama 3.1 8B (Instantâneo - Rápido, o padrão), GPT OSS 120B (OpenAI OSS - Poderoso) ou GPT OSS 20B (OpenAI OSS - Equilibrado). Modelos maiores são mais precisos, porém mais lentos.</li>
<li><strong>NÍVEL DE DETALHAMENTO (IA)</strong>: Iniciante (detalhamento máximo e didático), Intermediário (equilibrado e técnico, o padrão) ou Avançado (direto e conciso para especialistas).</li>
</ul>
<h3>Como obter uma chave</h3>
<ol>
<li>Abra o console da Groq em <a href="https://console.groq.com/keys" class="js-link-btn" data-url="https://console.groq.com/keys">https://console.groq.com/keys</a> e entre com a sua conta, ou crie uma.</li>
<li>Crie uma nova chave de API e copie-a.</li>
<li>Cole a chave no campo <strong>GROQ API KEY</strong>.</li>
</ol>
<h3>Cache de justificativas</h3>
<p>Cada justificativa recebida fica guardada no computador, e a mesma questão mostra a justificativa guardada sem uma nova consulta; depois de 7 dias, um novo pedido consulta o serviço outra vez. O quadro mostra quantas justificativas estão guardadas, e <strong>LIMPAR CACHE</strong> apaga todas.</p>
<div class="warning-box"><strong>Atenção:</strong> as justificativas precisam de internet, e cada pedido conta na cota da sua conta na Groq.</div>
`,
  },
  {
    id: 'personalizacao',
    icon: 'edit',
    titulo: 'Personalização Visual',
    content: `
<h3>Tema claro e escuro</h3>
<p>O botão de sol e lua, no rodapé do menu lateral, alterna entre o tema escuro e o claro.</p>
<h3>Cor de destaque</h3>
<p>Em <strong>Configurações</strong>, no quadro <strong>Personalização Visual</strong>, a lista <strong>Cor de Destaque (Tema)</strong> oferece doze cores: Ciano (Padrão), Violeta, Esmeralda, Rosa Rose, Âmbar, Azul, Laranja, Magma (Fogo), Oceano (Mar Profundo), Floresta (Verde), Lavanda (Roxo Suave) e Cyber (Neon).</p>
<h3>Fontes</h3>
<ul>
<li><strong>Fontes Disponíveis</strong> reúne as fontes do programa (Inter, Roboto, Segoe UI, JetBrains Mono, Arial, Verdana e Georgia), as fontes instaladas no seu sistema e as que você importou. Clique numa fonte para usá-la em todo o texto; o campo de pesquisa filtra a lista.</li>
<li><strong>Adicionar Google Font</strong>: digite o nome exato de uma fonte do Google Fonts e clique em <strong>Adicionar</strong>. A fonte é importada e escolhida; para carregá-la é preciso internet.</li>
</ul>
<h3>Densidade</h3>
<p><strong>Densidade do Layout</strong> ajusta os espaços da interface: Padrão, Confortável (Mais Espaço) ou Compacto (Mais Conteúdo).</p>
<h3>Zoom e tela cheia</h3>
<p>Os botões de menos e mais, no rodapé do menu lateral, diminuem e aumentam o zoom de 5 em 5%, entre 50% e 200%; o valor entre eles abre uma lista de níveis prontos. Pelo teclado, use <kbd>Ctrl</kbd> + <kbd>+</kbd>, <kbd>Ctrl</kbd> + <kbd>-</kbd> e <kbd>Ctrl</kbd> + <kbd>0</kbd>, que volta a 100%. O botão de tela cheia, ou <kbd>F11</kbd>, liga e desliga a tela cheia.</p>
<div class="tip-box"><strong>Dica:</strong> tema, cor, fonte, densidade e zoom ficam gravados e voltam na próxima vez que você abrir o programa.</div>
`,
  },
  {
    id: 'backup',
    icon: 'download',
    titulo: 'Backup e Restauração',
    content: `
<p>Em <strong>Configurações</strong>, o quadro <strong>Backup e Sincronização</strong> guarda e recupera todos os seus dados: a Biblioteca com o histórico, o progresso salvo, as pastas, os erros anotados, o rascunho, as justificativas guardadas e as configurações.</p>
<h3>Exportar</h3>
<p><strong>Exportar Backup</strong> abre a janela de salvar, com o nome <code>studara_backup.json</code> sugerido. A chave da IA nunca vai para o backup.</p>
<h3>Importar</h3>
<p><strong>Importar Backup</strong> abre a janela para escolher um arquivo de backup. Depois da sua confirmação, os dados do arquivo são gravados e o programa recarrega. Um arquivo que não seja JSON é recusado com a mensagem "Erro ao importar backup." e nada muda.</p>
<div class="warning-box"><strong>Atenção:</strong> importar um backup substitui os seus dados atuais (simulados, progresso e configurações) pelos do arquivo. Se quiser guardar o que tem agora, exporte um backup antes.</div>
`,
  },
  {
    id: 'atalhos',
    icon: 'play',
    titulo: 'Atalhos de Teclado',
    content: `
<table class="help-table"><thead><tr><th scope="col">Atalho</th><th scope="col">Ação</th></tr></thead><tbody><tr><td><kbd>F1</kbd></td><td>Abrir ajuda</td></tr><tr><td><kbd>?</kbd></td><td>Abrir a ajuda e mostrar a tabela de atalhos</td></tr><tr><td><kbd>Escape</kbd></td><td>Fechar janelas abertas</td></tr><tr><td><kbd>Ctrl</kbd> + <kbd>+</kbd></td><td>Aumentar zoom</td></tr><tr><td><kbd>Ctrl</kbd> + <kbd>-</kbd></td><td>Diminuir zoom</td></tr><tr><td><kbd>Ctrl</kbd> + <kbd>0</kbd></td><td>Resetar zoom (100%)</td></tr><tr><td><kbd>F11</kbd></td><td>Tela cheia</td></tr><tr><td><kbd>Ctrl</kbd> + <kbd>S</kbd></td><td>Salvar rascunho (Editor)</td></tr><tr><td><kbd>Enter</kbd></td><td>Criar a pasta (no campo "Nome da Pasta")</td></tr></tbody></table>
<div class="tip-box"><strong>Dica:</strong> num campo de texto, <kbd>?</kbd> é digitado normalmente; <kbd>F1</kbd>, <kbd>Escape</kbd> e os atalhos de zoom funcionam em qualquer lugar. <kbd>Ctrl</kbd> + <kbd>S</kbd> vale só na tela do editor.</div>
`,
  },
  {
    id: 'faq',
    icon: 'help',
    titulo: 'Perguntas Frequentes (FAQ)',
    content: `
<h3>Meu arquivo de simulado não aparece na Biblioteca. Por quê?</h3>
<p>O arquivo precisa estar diretamente numa pasta adicionada em <strong>Configurações</strong> (subpastas não são lidas), terminar em <code>.json</code> em letras minúsculas e estar em UTF-8, sem BOM. O conteúdo deve ser um objeto JSON com <code>nomeSimulado</code> (o título, não vazio) e <code>questoes</code> (a lista de questões, não vazia). Cada questão tem <code>id</code>, <code>enunciado</code>, <code>tipo</code> (<code>unica</code> ou <code>multipla</code>), <code>alternativas</code> (cada uma com <code>id</code> e <code>texto</code>) e <code>respostasCorretas</code> (os <code>id</code> das alternativas corretas). <code>descricao</code>, <code>tags</code> e <code>tempoLimiteMinutos</code> são opcionais. Dois arquivos com o mesmo conteúdo aparecem uma vez só.</p>
<h3>A justificativa da IA não aparece.</h3>
<p>Confira se o simulado está no modo Estudo e a resposta foi confirmada, se a chave está em <strong>Configurações</strong>, no quadro <strong>Integração Groq AI</strong>, se há conexão com a internet e se a sua cota na Groq não acabou. A mensagem de erro mostrada indica o motivo; um pedido sem resposta em 30 segundos é cancelado. Um modelo menor responde mais rápido.</p>
<h3>O programa está lento.</h3>
<p>A cada início, o Studara lê todos os arquivos das pastas de simulados: pastas com muitos arquivos grandes deixam a Biblioteca mais lenta para aparecer. Mantenha nas pastas só os simulados que você usa e remova em <strong>Configurações</strong> as pastas de que não precisa. Enquanto as pastas são lidas, a Biblioteca pode aparecer vazia por alguns instantes; os cartões surgem quando a leitura termina.</p>
<h3>Perdi meu progresso. E agora?</h3>
<p>No modo Estudo, o progresso é salvo a cada resposta confirmada: clique em <strong>RETOMAR</strong> no cartão do simulado. Começar uma nova tentativa do mesmo simulado descarta o progresso salvo. Exames não são salvos: uma prova interrompida precisa ser feita de novo. Os resultados finalizados ficam no histórico do cartão.</p>
<h3>Como deixo o programa como novo?</h3>
<p>Em <strong>Configurações</strong>, no quadro <strong>Backup e Sincronização</strong>, <strong>Resetar Aplicação (Limpar Tudo)</strong> apaga, depois de uma confirmação, todos os simulados guardados, o histórico, o progresso, a lista de pastas e as configurações. Os arquivos de simulado nas suas pastas continuam no disco, e o tour de boas-vindas volta a aparecer.</p>
<div class="warning-box"><strong>Atenção:</strong> o reset não pode ser desfeito. Exporte um backup antes.</div>
<h3>O programa não abre.</h3>
<p>O Studara para Linux precisa de uma sessão gráfica e das bibliotecas GTK 3 e WebKitGTK 4.1; no Debian 12, instale-as com <code>sudo apt install libgtk-3-0 libwebkit2gtk-4.1-0</code>. A chave da IA usa o chaveiro do sistema (Secret Service, como o GNOME Keyring). Abra o programa num terminal para ver a mensagem de erro. Não é preciso executá-lo como administrador (root), e é melhor não fazer isso: os dados ficam na pasta do seu usuário. Se nada resolver, instale o Studara e essas bibliotecas de novo.</p>
<h3>Como levo meus dados para outro computador?</h3>
<p>Exporte um backup neste computador, copie o arquivo para o outro e, lá, use <strong>Importar Backup</strong>. Copie à parte os arquivos de simulado das suas pastas e, se os caminhos forem outros, adicione as pastas de novo em <strong>Configurações</strong>. A chave da IA não vai no backup: configure-a de novo.</p>
`,
  },
];
