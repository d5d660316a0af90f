import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { startPageHarness } from '../support/browser.mjs';
import { openStorePage } from '../support/store-page.mjs';

const harness = await startPageHarness();
let opened;
before(async () => { opened = await openStorePage(harness); });
after(() => harness.close());

// [function, argument, expected result]
const CASES = [
  ['sanitizeHtml', '<b>"Tom" & \'Jerry\'</b>', '&lt;b&gt;"Tom" &amp; \'Jerry\'&lt;/b&gt;'],
  ['sanitizeHtml', 'a\u00A0b', 'a&nbsp;b'],
  ['sanitizeHtml', '&amp;', '&amp;amp;'],
  ['sanitizeHtml', '', ''],
  ['sanitizeHtml', 42, ''],
  ['sanitizeHtml', null, ''],
  ['sanitizeHtml', undefined, ''],
  ['sanitizeAttr', 'Alternativa "A" <b>\'x\'</b>', 'Alternativa A bx/b'],
  ['sanitizeAttr', 'a & b', 'a & b'],
  ['sanitizeAttr', 7, ''],
  // Parsed by the URL standard: normalised, only http and https, never relative.
  ['sanitizeUrl', 'https://example.com', 'https://example.com/'],
  ['sanitizeUrl', 'HTTPS://Example.COM/Caminho?q=1#x', 'https://example.com/Caminho?q=1#x'],
  ['sanitizeUrl', 'http://example.com:80/a/../b', 'http://example.com/b'],
  ['sanitizeUrl', '  https://example.com/a b  ', 'https://example.com/a%20b'],
  ['sanitizeUrl', 'https://münchen.de/', 'https://xn--mnchen-3ya.de/'],
  ['sanitizeUrl', 'http:\\\\example.com\\x', 'http://example.com/x'],
  ['sanitizeUrl', '/docs/page', ''],
  ['sanitizeUrl', 'example.com/page', ''],
  ['sanitizeUrl', 'javascript:alert(1)', ''],
  ['sanitizeUrl', 'data:text/html,<b>x</b>', ''],
  ['sanitizeUrl', 'ftp://example.com/', ''],
  ['sanitizeUrl', 'https://', ''],
  ['sanitizeUrl', '', ''],
  ['sanitizeUrl', { href: 'https://example.com/' }, ''],
];

test('each sanitizer answers its table of cases', async () => {
  const results = await opened.page.evaluate(
    (cases) => cases.map(([name, argument]) => Sanitizer[name](argument)),
    CASES.map(([name, argument]) => [name, argument]),
  );
  CASES.forEach(([name, argument, expected], i) => assert.equal(results[i], expected, `${name}(${JSON.stringify(argument)})`));
});

test('escaped text placed into markup shows exactly the given text', async () => {
  const text = '<img src=x onerror="window.__ran=1">&nbsp;&lt; \u00A0 "aspas" \'apóstrofo\' </p><script>window.__ran=1</script>';
  const shown = await opened.page.evaluate((value) => {
    const holder = document.createElement('div');
    holder.innerHTML = Sanitizer.sanitizeHtml(value);
    document.body.append(holder);
    return { text: holder.textContent, elements: holder.children.length, ran: window.__ran === 1 };
  }, text);
  assert.deepEqual(shown, { text, elements: 0, ran: false });
});
