#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "auth/redirect_request.h"

namespace kelvora::auth {

enum class WaitEnd { Redirect, TimedOut, Cancelled };

struct WaitResult {
    WaitEnd end = WaitEnd::TimedOut;
    RedirectOutcome redirect; // when end is Redirect
};

// The loopback end of a native app's sign-in: listens on 127.0.0.1 (never on
// another interface) at a port the system picks, takes the one redirect the
// browser brings, answers it with a short page, and stops listening.
class LoopbackReceiver {
public:
    // Throws std::runtime_error when no port can be opened.
    LoopbackReceiver();
    ~LoopbackReceiver();
    LoopbackReceiver(const LoopbackReceiver&) = delete;
    LoopbackReceiver& operator=(const LoopbackReceiver&) = delete;

    std::uint16_t port() const { return port_; }

    // Blocks until a request reaches `callbackPath` (judged against `state`),
    // the time is up, or cancel() is called. Requests for other paths get 404
    // and the wait goes on. The listener is closed when this returns.
    WaitResult await(std::string_view callbackPath, std::string_view state, std::chrono::milliseconds timeout);

    // Ends a wait from any thread; a later await returns Cancelled at once.
    void cancel();

private:
    void closeListener();

    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::uint16_t port_ = 0;
};

// The page the browser shows after the redirect, in Arabic and English.
std::string redirectAnswerPage(RedirectStatus status);

} // namespace kelvora::auth
