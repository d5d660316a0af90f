'use strict';

// The interface's own version text; the executable carries its version separately.
window.APP_VERSION = '1.3.0';
