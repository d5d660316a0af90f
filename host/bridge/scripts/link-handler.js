// Opens "_blank" web, mail and phone links with the desktop's default handler
// instead of inside the window.
(() => {
  'use strict';
  const host = window.__HOST__;
  if (!host) return;
  const handledLink = /^(https?:\/\/|mailto:|tel:)/;

  const onClick = (event) => {
    const link = event.target instanceof Element ? event.target.closest('a') : null;
    if (!link) return;
    const address = link.href;
    if (typeof address !== 'string' || !address || !handledLink.test(address) || link.target !== '_blank') return;
    event.preventDefault();
    host.core.invoke('open_url', { path: address }).catch(() => {});
  };

  const listen = () => {
    if (document.body) document.body.addEventListener('click', onClick);
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', listen, { once: true });
  else listen();
})();
