import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { quiz, question, entry, openLibrary } from '../support/quiz-page.mjs';

const harness = await startPageHarness();
after(() => harness.close());

const ACCENTS = ['cyan', 'violet', 'emerald', 'rose', 'amber', 'blue', 'orange', 'magma', 'oceano', 'floresta', 'lavanda', 'cyber'];
const library = [entry('quiz_1_a', quiz('Controles', 2, (i) => question(i + 1, `Questão ${i + 1}`, i === 0 ? ['a'] : ['a', 'b'])))];

// Runs in the page: for every unchecked box and radio button, the contrast of its frame against
// what lies behind it, the backgrounds of its ancestors laid over the page's own.
function frameContrasts() {
  const rgba = (text) => {
    const [r, g, b, a = 1] = text.match(/[\d.]+/g).map(Number);
    return { r, g, b, a };
  };
  const over = (top, bottom) => ({
    r: top.r * top.a + bottom.r * (1 - top.a),
    g: top.g * top.a + bottom.g * (1 - top.a),
    b: top.b * top.a + bottom.b * (1 - top.a),
    a: 1,
  });
  const luminance = ({ r, g, b }) => {
    const channel = (c) => { const v = c / 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
  };
  const behind = (element) => {
    const layers = [];
    for (let node = element.parentElement; node; node = node.parentElement) layers.push(rgba(getComputedStyle(node).backgroundColor));
    return layers.reverse().reduce((below, layer) => over(layer, below), rgba(getComputedStyle(document.body).backgroundColor));
  };
  return [...document.querySelectorAll('input[type="checkbox"], input[type="radio"]')].filter((box) => !box.checked).map((box) => {
    const style = getComputedStyle(box);
    const background = behind(box);
    const frame = over(rgba(style.borderTopColor), background);
    const [light, dark] = [luminance(frame), luminance(background)].sort((a, b) => b - a);
    const drawn = style.appearance === 'none' && style.borderTopStyle !== 'none' && parseFloat(style.borderTopWidth) >= 1;
    return { control: box.id || box.name || box.className, contrast: drawn ? (light + 0.05) / (dark + 0.05) : 0 };
  });
}

test('unchecked boxes and radio buttons stand at least 3:1 against their background in every theme and accent', async () => {
  const { page, context } = await openLibrary(harness, library);
  await page.locator('#btnToggleSelection').click();
  await page.evaluate(() => {
    document.getElementById('quizOptionsModal').classList.remove('hidden');
    QuizEngine.init(StorageManager.getById('quiz_1_a').data, 'quiz_1_a', { mode: 'study' });
    ScreenManager._showAttempt();
  });
  const weak = [];
  for (const theme of ['dark', 'light']) {
    for (const accent of ACCENTS) {
      const results = await page.evaluate(({ theme, accent, measure }) => {
        ThemeManager.apply(theme);
        ThemeManager.applyAccent(accent);
        // The quiz screen shows a radio question; the grid of controls is checked once per question type.
        const drawn = [];
        for (const index of [0, 1]) {
          QuizEngine.goTo(index);
          QuizRenderer.renderQuestion();
          drawn.push(...new Function(`return (${measure})()`)());
        }
        return drawn;
      }, { theme, accent, measure: frameContrasts.toString() });
      assert.ok(results.length >= 6, `${results.length} controls measured`);
      for (const { control, contrast } of results) {
        if (contrast < 3) weak.push(`${theme}/${accent} ${control}: ${contrast.toFixed(2)}`);
      }
    }
  }
  assert.deepEqual(weak, []);
  await context.close();
});
