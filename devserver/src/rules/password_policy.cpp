/*
 * Checks a password against five rules in a fixed order and returns the message of the first rule
 * it breaks: length, then lowercase, uppercase, digit and special character.
 */
#include "rules/password_policy.h"

#include <algorithm>
#include <cctype>

namespace rules {

std::optional<std::string> password_problem(std::string_view p) {
    auto any = [&](auto pred) { return std::any_of(p.begin(), p.end(), [&](char c) { return pred(static_cast<unsigned char>(c)); }); };
    // Length counts characters, so multi-byte UTF-8 sequences count once.
    std::size_t chars = std::count_if(p.begin(), p.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    // Continuation bytes (10xxxxxx) are not counted, so "é" (0xC3 0xA9) adds one. Seven ASCII
    // letters plus é therefore pass the length check.
    if (chars < 8) return "Password must be at least 8 characters long";
    if (!any([](unsigned char c) { return c >= 'a' && c <= 'z'; })) return "Password must contain at least one lowercase letter";
    if (!any([](unsigned char c) { return c >= 'A' && c <= 'Z'; })) return "Password must contain at least one uppercase letter";
    if (!any([](unsigned char c) { return c >= '0' && c <= '9'; })) return "Password must contain at least one digit";
    // Any byte of 0x80 or above counts as special, so a non-ASCII letter satisfies this rule.
    if (!any([](unsigned char c) { return !std::isalnum(c) || c >= 0x80; }))
        return "Password must contain at least one special character";
    return std::nullopt;
}

}  // namespace rules
