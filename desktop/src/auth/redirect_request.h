#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora::auth {

// The request line of one HTTP request the browser sent to the loopback
// listener, with its query decoded.
struct RequestHead {
    std::string method;
    std::string path;
    std::map<std::string, std::string> query;
};

// Longest request head the listener reads; a redirect is far shorter.
inline constexpr std::size_t kMaxRequestHead = 8192;

// Parses the request line of `text` (the head up to the blank line). Nullopt
// for anything that is not "<METHOD> <origin-form target> HTTP/1.x", for bad
// percent escapes and for a query that names a parameter twice.
std::optional<RequestHead> parseRequestHead(std::string_view text);

enum class RedirectStatus {
    NotOurs,       // another path (a browser's favicon request): answered 404, the wait goes on
    Code,          // the authorization code, with the expected state
    Denied,        // the provider reports an error (the member cancelled, ...)
    StateMismatch, // missing or foreign state: never trusted
    Malformed,     // our path, but no code and no error
};

struct RedirectOutcome {
    RedirectStatus status = RedirectStatus::Malformed;
    std::string code;
    std::string error; // the provider's error code when Denied
};

// What one request to the listener means for the attempt that expects `state`
// on `callbackPath`.
RedirectOutcome judgeRedirect(const RequestHead& head, std::string_view callbackPath, std::string_view state);

// Equal contents, in time independent of where they differ.
bool sameSecret(std::string_view a, std::string_view b);

} // namespace kelvora::auth
