// Keeps keyboard focus inside an open dialog and hands it back when the dialog closes.
window.FocusTrap = {
  FOCUSABLE: 'button, [href], input, select, textarea, [tabindex]:not([tabindex="-1"])',

  // One slot for the whole interface: a second dialog replaces what the first remembered.
  _previousFocus: null,

  activate(modalId) {
    this._previousFocus = document.activeElement;
    const overlay = document.getElementById(modalId);
    if (!overlay) return;

    overlay.setAttribute('aria-modal', 'true');
    overlay.setAttribute('role', 'dialog');
    // The first listed element even when it cannot take focus: a notice's hidden cancel button
    // leaves the focus where it was.
    const first = overlay.querySelector(this.FOCUSABLE);
    if (first) first.focus();

    this._detach(overlay);
    // On the document, so that a Tab from behind the overlay, where a notice leaves the focus, also
    // comes into the dialog; in the capture phase, so that the trap answers Tab before any other key handler.
    const wrap = (event) => this._wrap(event, overlay);
    overlay._focusTrapHandler = wrap;
    document.addEventListener('keydown', wrap, true);
  },

  deactivate(modalId) {
    const overlay = document.getElementById(modalId);
    if (overlay) this._detach(overlay);

    const previous = this._previousFocus;
    this._previousFocus = null;
    if (previous && typeof previous.focus === 'function') previous.focus();
  },

  // The browser moves the focus while its next stop lies inside the dialog; from the last stop (the
  // first, with Shift), or from outside the dialog, the focus wraps round. Stops are judged at each
  // press, since controls show, hide and turn disabled while the dialog is open, and only as far as
  // the answer needs: in a grid of a thousand questions, Tab looks at the next cell alone.
  _wrap(event, overlay) {
    if (!this._isTab(event) || this._topTrapped() !== overlay) return;
    const active = document.activeElement;
    const backwards = event.shiftKey;
    const listed = Array.from(overlay.querySelectorAll(this.FOCUSABLE));
    if (backwards) listed.reverse();
    const further = backwards ? Node.DOCUMENT_POSITION_PRECEDING : Node.DOCUMENT_POSITION_FOLLOWING;
    const takesTab = (element) => this._takesTab(element, active);
    if (overlay.contains(active)
      && listed.some((element) => (active.compareDocumentPosition(element) & further) && takesTab(element))) return;
    event.preventDefault();
    const target = listed.find(takesTab);
    if (target) target.focus();
  },

  // WebKitGTK names the key of Shift+Tab (ISO_Left_Tab) "Unidentified"; its code still says Tab.
  _isTab(event) {
    return event.key === 'Tab' || event.code === 'Tab';
  },

  // Open trapping overlays share one stacking level, so the last in the document is the one on top.
  _topTrapped() {
    const trapped = Array.from(document.querySelectorAll('.modal-overlay:not(.hidden)'))
      .filter((overlay) => overlay._focusTrapHandler);
    return trapped[trapped.length - 1];
  },

  // Whether Tab can reach a listed element now, as the browser judges it: shown, enabled and not
  // inert, and of a radio group only its checked radio, or each while none is checked.
  _takesTab(element, active) {
    return element.tabIndex >= 0
      && !element.matches(':disabled')
      && !element.closest('[inert]')
      && element.getClientRects().length > 0
      && getComputedStyle(element).visibility === 'visible'
      && (element.type !== 'radio' || this._radioTakesTab(element, active));
  },

  // Tab leaves a radio group as a whole, so no radio of the focused one's group is a stop.
  _radioTakesTab(radio, active) {
    const sameGroup = (other) => other instanceof HTMLInputElement && other.type === 'radio'
      && other.name === radio.name && other.form === radio.form;
    if (active !== radio && sameGroup(active)) return false;
    if (radio.checked || !radio.name) return true;
    return !Array.from(document.getElementsByName(radio.name)).some((other) => sameGroup(other) && other.checked);
  },

  _detach(overlay) {
    if (!overlay._focusTrapHandler) return;
    document.removeEventListener('keydown', overlay._focusTrapHandler, true);
    overlay._focusTrapHandler = null;
  },
};
