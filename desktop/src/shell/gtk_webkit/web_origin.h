#pragma once

#include <optional>
#include <string>

#include "shell/shell.h"

namespace kelvora::shell::gtk {

// "http://host:port" of the page.
std::string originText(const PageOrigin& origin);

// True when `uri` parses to exactly the page's origin: http, the same host
// (letter case ignored) and the same port. Never a string-prefix test, so
// "http://kelvora.localhost:34115.evil.test" and user-info tricks fail.
bool isAppOrigin(const std::string& uri, const PageOrigin& origin);

// True when `uri` has the same scheme, host and port as `origin` ("https://a.b").
bool sameOrigin(const std::string& uri, const std::string& origin);

// The normalised https address to hand to the system browser, or nullopt when
// `uri` is not a well-formed https address with a host.
std::optional<std::string> externalHttpsLink(const std::string& uri);

// The normalised address the host may open in the system browser for its own
// flows (sign-in): https on any host, or http on a loopback host (127.0.0.1,
// ::1, localhost) where a development stand-in runs. Nullopt for anything
// else, and for addresses carrying user information.
std::optional<std::string> browserLink(const std::string& uri);

} // namespace kelvora::shell::gtk
