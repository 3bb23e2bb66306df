#pragma once

#include <string>

namespace kelvora::shell::gtk {

// Hands an address to the system browser: the program named by the BROWSER
// environment variable when it is set (the first entry of its colon-separated
// list, as other desktop programs read it), else xdg-open. No shell is
// involved: the address is the program's one argument. False when the program
// could not be started.
bool openInSystemBrowser(const std::string& address);

} // namespace kelvora::shell::gtk
