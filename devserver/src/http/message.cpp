/*
 * Supplies header and query lookups for the request record, plus percent-decoding,
 * percent-encoding and the split of a raw target into a decoded path and a query multimap.
 */
#include "http/message.h"

#include <cctype>

namespace http {

const std::string& Request::header(const std::string& lower_name) const {
    // A missing header returns a reference to this static empty string, so the reference stays
    // valid and callers test .empty().
    static const std::string empty;
    auto it = headers.find(lower_name);
    return it == headers.end() ? empty : it->second;
}

std::string Request::query_value(const std::string& name) const {
    auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
}

static int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Fails on a '%' without two hex digits after it ("%2", "%zz"); '+' becomes a space only when
// plus_is_space, as in query strings. E.g. "a%2Fb+c" with plus_is_space gives "a/b c".
bool url_decode(std::string_view in, std::string& out, bool plus_is_space) {
    out.clear();
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '%') {
            if (i + 2 >= in.size()) return false;
            int hi = hex_value(in[i + 1]);
            int lo = hex_value(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            // Any byte can come out here, including NUL; split_target rejects NUL in the path.
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else if (c == '+' && plus_is_space) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return true;
}

std::string url_encode(std::string_view in) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : in) {
        // Unreserved characters pass through; every other byte becomes %XX in upper case, e.g. a
        // space gives "%20".
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

bool split_target(std::string_view target, std::string& path, std::multimap<std::string, std::string>& query) {
    auto q = target.find('?');
    if (!url_decode(target.substr(0, q), path, false)) return false;
    if (path.find('\0') != std::string::npos) return false;
    if (q == std::string_view::npos) return true;
    std::string_view rest = target.substr(q + 1);
    while (!rest.empty()) {
        auto amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        // A pair without '=' gets an empty value and empty keys are dropped, so "a=1&&b" yields
        // a="1" and b=""; repeated keys all stay in the multimap.
        auto eq = pair.find('=');
        std::string key, value;
        if (!url_decode(pair.substr(0, eq), key, true)) return false;
        if (eq != std::string_view::npos && !url_decode(pair.substr(eq + 1), value, true)) return false;
        if (!key.empty()) query.emplace(std::move(key), std::move(value));
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return true;
}

}  // namespace http
