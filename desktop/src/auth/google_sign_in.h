#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace kelvora::auth {

class LoopbackReceiver;

// What the page asks for: the provider's authorization address and the
// client's id and scope (all from the client's build settings).
struct GoogleRequest {
    std::string endpoint;
    std::string clientId;
    std::string scope;
};

// What the platform needs to exchange the code: the verifier proves that the
// exchange comes from whoever started the attempt.
struct GoogleGrant {
    std::string code;
    std::string codeVerifier;
    std::string redirectUri;
};

// A failed attempt; what() is a short word the page translates:
// "browser_unavailable", "state_mismatch", "access_denied" (or the provider's
// own error), "invalid_response", "timeout", "cancelled", "bad_request".
class SignInError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kCallbackPath = "/oauth2/callback";

// The authorization address with the request's parameters appended.
std::string authorizationUrl(const GoogleRequest& request, const std::string& redirectUri, const std::string& state,
                             const std::string& challenge);

std::string percentEncode(const std::string& text);

// Google sign-in the way native apps do it: the system browser at the
// authorization address, PKCE (S256), and a loopback redirect that brings the
// code back. One attempt at a time; a new one ends the one before.
class GoogleSignIn {
public:
    // Opens an address in the system browser; false when it could not.
    using OpenBrowser = std::function<bool(const std::string& url)>;

    explicit GoogleSignIn(OpenBrowser open, std::chrono::milliseconds timeout = std::chrono::minutes(5));
    ~GoogleSignIn();

    // Blocks until the redirect, the time-out or cancel(); throws SignInError.
    GoogleGrant run(const GoogleRequest& request);

    // Ends the attempt that is waiting, if any.
    void cancel();

private:
    OpenBrowser open_;
    std::chrono::milliseconds timeout_;
    std::mutex mutex_; // guards current_
    std::shared_ptr<LoopbackReceiver> current_;
};

} // namespace kelvora::auth
