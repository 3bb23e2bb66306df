#pragma once

#include <string>

namespace kelvora::shell {

// What the host's own logic (App, the update service) may ask of the running
// shell once it has started. Both calls are safe from any thread: events are
// handed to the UI thread and reach the page there.
class Context {
public:
    virtual ~Context() = default;

    // Emits a named event to the page with exactly one string argument.
    virtual void emitEvent(const std::string& name, const std::string& payload) = 0;

    // Asks the shell to close the window and end the application.
    virtual void quit() = 0;

    // Opens an https address, or an http address on this machine's loopback
    // host, in the system browser; false when refused or nothing could open it.
    virtual bool openInBrowser(const std::string& url) {
        (void)url;
        return false;
    }
};

} // namespace kelvora::shell
