#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace http {

// The value of one cookie in a "Cookie" header, or nullopt.
std::optional<std::string> cookie_value(std::string_view header, std::string_view name);

// Set-Cookie for the sign-in cookie. Over plain http no SameSite attribute is
// sent (the desktop page is cross-site and WebKit drops Lax; Chromium refuses
// None without Secure); over https SameSite=None; Secure.
std::string session_cookie(std::string_view name, std::string_view value, long max_age_seconds, bool https);
std::string clear_cookie(std::string_view name, bool https);

}  // namespace http
