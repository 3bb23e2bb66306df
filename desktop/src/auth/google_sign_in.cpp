/*
 * Runs a browser sign-in with a loopback redirect and a PKCE pair. run() starts a
 * LoopbackReceiver, builds the authorization address, opens it through the injected callback and
 * waits for the redirect. Every outcome other than a code becomes a SignInError carrying a short
 * word. current_, guarded by mutex_, holds the one waiting receiver so that cancel() from another
 * thread can end the wait, and a new run() cancels the previous one.
 */
#include "auth/google_sign_in.h"

#include "auth/loopback_receiver.h"
#include "auth/pkce.h"

namespace kelvora::auth {

// Keeps letters, digits and '-._~' and writes every other byte as uppercase %XX: a space becomes
// '%20' and '/' becomes '%2F'.
std::string percentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                                c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string authorizationUrl(const GoogleRequest& request, const std::string& redirectUri, const std::string& state,
                             const std::string& challenge) {
    std::string url = request.endpoint;
    // Joins with '&' when the endpoint already carries a query.
    url += url.find('?') == std::string::npos ? '?' : '&';
    url += "response_type=code&client_id=" + percentEncode(request.clientId);
    url += "&redirect_uri=" + percentEncode(redirectUri);
    url += "&scope=" + percentEncode(request.scope);
    url += "&state=" + percentEncode(state);
    url += "&code_challenge=" + percentEncode(challenge) + "&code_challenge_method=S256";
    return url;
}

namespace {

// The provider's error word reaches the page; anything odd becomes the usual refusal.
std::string providerError(const std::string& error) {
    // Only a non-empty word of at most 64 lowercase letters and underscores passes:
    // 'invalid_scope' does, while 'Invalid scope' becomes access_denied.
    if (error.empty() || error.size() > 64) return "access_denied";
    for (char c : error) {
        if (!((c >= 'a' && c <= 'z') || c == '_')) return "access_denied";
    }
    return error;
}

} // namespace

GoogleSignIn::GoogleSignIn(OpenBrowser open, std::chrono::milliseconds timeout)
    : open_(std::move(open)), timeout_(timeout) {}

GoogleSignIn::~GoogleSignIn() { cancel(); }

void GoogleSignIn::cancel() {
    std::lock_guard lock(mutex_);
    if (current_) current_->cancel();
}

GoogleGrant GoogleSignIn::run(const GoogleRequest& request) {
    if (request.endpoint.empty() || request.clientId.empty()) throw SignInError("bad_request");
    auto receiver = std::make_shared<LoopbackReceiver>();
    {
        std::lock_guard lock(mutex_);
        // Only one attempt waits at a time; the earlier caller's await ends as Cancelled.
        if (current_) current_->cancel(); // the member started over
        current_ = receiver;
    }
    // Clears current_ on every exit, throws included, but only while it still holds this attempt's
    // receiver, so a newer attempt's receiver stays in place.
    struct Forget {
        GoogleSignIn* self;
        std::shared_ptr<LoopbackReceiver> mine;
        ~Forget() {
            std::lock_guard lock(self->mutex_);
            if (self->current_ == mine) self->current_.reset();
        }
    } forget{this, receiver};

    const PkcePair pkce = makePkcePair();
    const std::string state = randomUrlToken(24);
    const std::string redirectUri = "http://127.0.0.1:" + std::to_string(receiver->port()) + kCallbackPath;
    // A missing callback, or one returning false, fails before any waiting starts.
    if (!open_ || !open_(authorizationUrl(request, redirectUri, state, pkce.challenge))) {
        throw SignInError("browser_unavailable");
    }

    const WaitResult result = receiver->await(kCallbackPath, state, timeout_);
    if (result.end == WaitEnd::Cancelled) throw SignInError("cancelled");
    if (result.end == WaitEnd::TimedOut) throw SignInError("timeout");
    switch (result.redirect.status) {
        case RedirectStatus::Code:
            return {result.redirect.code, pkce.verifier, redirectUri};
        case RedirectStatus::StateMismatch:
            throw SignInError("state_mismatch");
        case RedirectStatus::Denied:
            throw SignInError(providerError(result.redirect.error));
        // Any other redirect status is reported as invalid_response.
        default:
            throw SignInError("invalid_response");
    }
}

} // namespace kelvora::auth
