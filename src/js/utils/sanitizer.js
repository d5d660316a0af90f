'use strict';

// Makes outside text safe to place into markup.
window.Sanitizer = {
  // Escapes as a serialised text node: safe as element content, not inside an attribute value.
  sanitizeHtml(text) {
    if (typeof text !== 'string') return '';
    return text.replace(/[&\u00A0<>]/g, (ch) => Sanitizer._HTML_ESCAPES[ch]);
  },

  sanitizeAttr(text) {
    if (typeof text !== 'string') return '';
    return text.replace(/["'<>]/g, '');
  },

  // An absolute http(s) address in its normalised form, or the empty text.
  sanitizeUrl(text) {
    if (typeof text !== 'string') return '';
    let url;
    try {
      url = new URL(text);
    } catch {
      return '';
    }
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : '';
  },

  _HTML_ESCAPES: { '&': '&amp;', '\u00A0': '&nbsp;', '<': '&lt;', '>': '&gt;' },
};
