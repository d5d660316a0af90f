// The help search: literal, case-insensitive matching of the text a reader sees, with marks
// that never land inside a tag and leave every article's markup as it was.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { openLibrary } from '../support/library-fixtures.mjs';

const harness = await startPageHarness();
let page;
let articles;
before(async () => {
  ({ page } = await openLibrary(harness, {}));
  await page.keyboard.press('F1');
  articles = await page.evaluate(() => HELP_CONTENT.map(({ id, titulo, content }) => {
    const holder = document.createElement('div');
    holder.innerHTML = content;
    return { id, titulo, text: holder.textContent };
  }));
});
after(() => harness.close());

// Types the query as a user would and reads back what the content column shows.
async function search(query) {
  await page.fill('#helpSearch', query);
  return page.evaluate(() => Array.from(document.querySelectorAll('#helpContent > .help-section'), (section) => {
    const body = section.querySelector('.help-section-body');
    const unmarked = body.cloneNode(true);
    unmarked.querySelectorAll('mark').forEach((mark) => mark.replaceWith(...mark.childNodes));
    unmarked.normalize();
    const article = HELP_CONTENT.find((a) => a.titulo === section.querySelector('h2').textContent);
    const original = document.createElement('div');
    original.innerHTML = article.content;
    return {
      id: article.id,
      elementId: section.id,
      marks: Array.from(section.querySelectorAll('mark'), (mark) => [mark.className, mark.textContent, mark.parentElement.tagName]),
      // Unwrapping the marks gives back the article exactly as drawn without a search.
      intact: unmarked.innerHTML === original.innerHTML,
      iconDrawn: section.querySelector('h2 svg') !== null,
    };
  }));
}

// The articles whose title or visible text holds the query, and how often, found in Node.
const expected = (articles, query) => articles
  .map(({ id, titulo, text }) => ({ id, count: [titulo, text].map((t) => t.toLowerCase().split(query).length - 1).reduce((a, b) => a + b) }))
  .filter(({ count }) => count > 0);

test('a query keeps the articles that hold it, in order, marking every occurrence whatever its case', async () => {
  for (const query of ['revisão', 'REVISÃO', '  Revisão ']) {
    const shown = await search(query);
    const wanted = expected(articles, 'revisão');
    assert.ok(wanted.length >= 2, 'several articles speak of the review');
    assert.deepEqual(shown.map((s) => s.id), wanted.map((w) => w.id), query);
    for (const [index, section] of shown.entries()) {
      assert.equal(section.elementId, '', 'search results carry no element id');
      assert.equal(section.iconDrawn, true);
      assert.equal(section.intact, true);
      assert.deepEqual(section.marks.map(([cls, text]) => [cls, text.toLowerCase()]),
        Array(wanted[index].count).fill(['search-highlight', 'revisão']), `${query} in ${section.id}`);
    }
  }
  const title = await page.$$eval('#helpContent h2 mark', (marks) => marks.map((m) => m.textContent));
  assert.deepEqual(title, ['Revisão'], 'the title is marked in its own case');
});

test('characters with a meaning in patterns are searched as themselves', async () => {
  for (const query of ['(', '+', '.json', '[', '*', '\\', 'ctrl + +']) {
    const shown = await search(query);
    const wanted = expected(articles, query.toLowerCase());
    assert.deepEqual(shown.map((s) => s.id), wanted.map((w) => w.id), query);
    for (const section of shown) {
      assert.equal(section.intact, true, `${query} in ${section.id}`);
      assert.ok(section.marks.length > 0);
    }
  }
  const spanning = await search('ctrl + s');
  assert.deepEqual(spanning.map((s) => s.id), ['editor', 'atalhos']);
  assert.deepEqual(spanning[1].marks.map(([, text, parent]) => [text, parent]).slice(0, 3),
    [['Ctrl', 'KBD'], [' + ', 'TD'], ['S', 'KBD']], 'a match across keys is marked piece by piece');
});

test('tag and attribute names in the markup are not matched, so nothing is marked inside a tag', async () => {
  for (const query of ['strong', 'class', 'tip-box', 'href', 'kbd', '<', 'console.groq.com/keys']) {
    const shown = await search(query);
    assert.deepEqual(shown.map((s) => s.id), expected(articles, query.toLowerCase()).map((w) => w.id), query);
    for (const section of shown) assert.equal(section.intact, true, `${query} in ${section.id}`);
  }
  const link = await page.$$eval('#helpContent a.js-link-btn', (links) => links.map((a) => [a.getAttribute('href'), a.dataset.url, a.querySelectorAll('mark').length]));
  assert.deepEqual(link, [['https://console.groq.com/keys', 'https://console.groq.com/keys', 1]]);
});

test('a query of blanks shows every article again, and one found nowhere leaves the column empty', async () => {
  assert.deepEqual(await search('xyzzy'), []);
  const all = await search('   ');
  assert.deepEqual(all.map((s) => s.elementId), articles.map((a) => `help-section-${a.id}`));
  assert.ok(all.every((s) => s.marks.length === 0));
  assert.deepEqual(await page.$$eval('#helpSidebarList .active', (links) => links.map((l) => l.dataset.section)), ['introducao']);
});
