/*
 * Reads one cookie out of a Cookie header and builds the Set-Cookie values that set or clear the
 * sign-in cookie; clearing reuses session_cookie with an empty value and Max-Age=0.
 */
#include "http/cookies.h"

namespace http {

// Splits on ';', drops leading spaces and compares names exactly, so the first pair with that name
// wins; e.g. "a=1; sid=xyz " for "sid" gives "xyz".
std::optional<std::string> cookie_value(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        auto semi = header.find(';');
        std::string_view pair = header.substr(0, semi);
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        auto eq = pair.find('=');
        if (eq != std::string_view::npos && pair.substr(0, eq) == name) {
            std::string_view value = pair.substr(eq + 1);
            while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
            return std::string(value);
        }
        if (semi == std::string_view::npos) break;
        header.remove_prefix(semi + 1);
    }
    return std::nullopt;
}

std::string session_cookie(std::string_view name, std::string_view value, long max_age_seconds, bool https) {
    std::string c = std::string(name) + "=" + std::string(value) + "; Path=/; HttpOnly; Max-Age=" +
                    std::to_string(max_age_seconds);
    if (https) c += "; SameSite=None; Secure";
    return c;
}

std::string clear_cookie(std::string_view name, bool https) { return session_cookie(name, "", 0, https); }

}  // namespace http
