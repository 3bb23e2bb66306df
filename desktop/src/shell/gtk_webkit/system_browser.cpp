/*
 * Starts the program named by BROWSER, or xdg-open, as a detached child, with the address as its
 * only argument.
 */
#include "shell/gtk_webkit/system_browser.h"

#include <iostream>

#include <glib.h>

#include "shell/gtk_webkit/gobject_ptr.h"

namespace kelvora::shell::gtk {

namespace {

std::string browserProgram() {
    const char* configured = g_getenv("BROWSER");
    std::string first = configured ? configured : "";
    // Only the text before the first colon is kept: "firefox:chromium" gives "firefox"; with no
    // colon, find returns npos and the whole value is kept.
    first = first.substr(0, first.find(':'));
    // Entries with a "%s" placeholder are command lines for a shell; we run no shell.
    if (first.empty() || first.find("%s") != std::string::npos) return "xdg-open";
    return first;
}

} // namespace

bool openInSystemBrowser(const std::string& address) {
    const std::string program = browserProgram();
    const char* argv[] = {program.c_str(), address.c_str(), nullptr};
    GError* raw = nullptr;
    // G_SPAWN_SEARCH_PATH looks a bare program name up in PATH; the child is never waited for, so
    // true means only that it started.
    if (!g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &raw)) {
        GErrorPtr error(raw);
        std::cerr << "cannot open the system browser (" << program << "): " << (error ? error->message : "unknown error")
                  << "\n";
        return false;
    }
    return true;
}

} // namespace kelvora::shell::gtk
