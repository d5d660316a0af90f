// Switching the theme in the real program repaints the whole window, also the main area
// that lies over the animated background.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { By } from 'selenium-webdriver';
import { startReturningUser, waitFor } from './support/program.mjs';

const execFileAsync = promisify(execFile);

// The mean colour of a region of the window as the X server shows it, not as the page would redraw it.
async function shownColour(windowId, { x, y, width, height }) {
  const { stdout } = await execFileAsync('sh', [
    '-c', 'import -window "$1" -crop "$2" +repage miff:- | convert miff:- -scale "1x1!" -depth 8 rgb:-',
    'sh', windowId, `${width}x${height}+${x}+${y}`,
  ], { encoding: 'buffer' });
  return [...stdout.subarray(0, 3)];
}

const distance = (a, b) => Math.max(...a.map((value, i) => Math.abs(value - b[i])));

test('every theme switch repaints the main area in the new theme', async (t) => {
  const program = await startReturningUser(t);
  const { driver } = program;
  await waitFor(() => driver.executeScript("return document.getElementById('libraryList').textContent.trim() !== ''"),
    { timeoutMs: 15000, what: 'the library drawn' });
  const windowId = await program.windowId();
  // An empty stretch at the bottom of the main area, and the page's background there.
  const region = await driver.executeScript(`
    const box = document.querySelector('.main-content').getBoundingClientRect();
    const scale = window.devicePixelRatio;
    return { x: Math.round((box.right - 260) * scale), y: Math.round((box.bottom - 120) * scale), width: Math.round(200 * scale), height: Math.round(80 * scale) };`);
  const expected = () => driver.executeScript(
    'return getComputedStyle(document.body).backgroundColor.match(/\\d+/g).slice(0, 3).map(Number);');
  const toggle = await driver.findElement(By.css('.sidebar [data-action="toggle-theme"]'));

  // Under Xvfb the window shows the page only once something asks for a picture of it.
  await driver.takeScreenshot();
  const initial = await expected();
  await waitFor(async () => distance(await shownColour(windowId, region), initial) <= 24,
    { timeoutMs: 10000, what: 'the first paint of the page' });
  const seen = [];
  for (let i = 0; i < 6; i += 1) {
    await toggle.click();
    const theme = await driver.executeScript('return document.documentElement.dataset.theme;');
    const want = await expected();
    let shown;
    const repainted = await waitFor(async () => {
      shown = await shownColour(windowId, region);
      return distance(shown, want) <= 24;
    }, { timeoutMs: 3000, what: `the ${theme} background after switch ${i + 1}` }).catch(() => false);
    seen.push(`${theme}: shown ${shown} wanted ${want}${repainted ? '' : ' (stale)'}`);
  }
  assert.deepEqual(seen.filter((line) => line.endsWith('(stale)')), [], seen.join('\n'));
});
