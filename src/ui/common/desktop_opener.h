// Hands a folder or an address to the desktop's own program for it (file
// manager, browser, mail program) through xdg-open, and tells whether that
// program could be found.
#pragma once

class QUrl;

namespace scalora {

// False when xdg-open is missing or says that nothing opens the address; a
// program that is still starting after a moment counts as opened. Qt's own
// opener reports success as soon as xdg-open starts, so its failures were
// only written to the standard error.
bool open_on_this_desktop(const QUrl& address);

}  // namespace scalora
