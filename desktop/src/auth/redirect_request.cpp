/*
 * Turns the browser's request line into a RequestHead and decides what it means for a sign-in
 * attempt. parseRequestHead checks the line's shape and decodes the path with '+' kept literal and
 * the query with '+' as a space. judgeRedirect then checks path and method, state, error and code,
 * in that order.
 */
#include "auth/redirect_request.h"

#include "net/percent_decode.h"

namespace kelvora::auth {

namespace {

// Splits on '&' before decoding, so an escaped '&' or '=' inside a value survives. A pair without
// '=' gets an empty value, and a repeated name rejects the whole query. For example,
// "code=a%2Bb&state=x+y" gives code "a+b" and state "x y".
bool parseQuery(std::string_view text, std::map<std::string, std::string>& out) {
    while (!text.empty()) {
        const std::size_t amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        auto name = net::percentDecode(pair.substr(0, eq), net::PlusSign::Space);
        auto value = net::percentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), net::PlusSign::Space);
        if (!name || !value) return false;
        if (!out.emplace(std::move(*name), std::move(*value)).second) return false;
    }
    return true;
}

} // namespace

std::optional<RequestHead> parseRequestHead(std::string_view text) {
    const std::size_t lineEnd = text.find("\r\n");
    const std::string_view line = text.substr(0, lineEnd);
    const std::size_t first = line.find(' ');
    const std::size_t last = line.rfind(' ');
    // first == last means the line has at most one space, so its method, target or version is
    // missing.
    if (first == std::string_view::npos || first == last) return std::nullopt;
    const std::string_view version = line.substr(last + 1);
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return std::nullopt;

    RequestHead head;
    head.method = std::string(line.substr(0, first));
    for (char c : head.method) {
        if (c < 'A' || c > 'Z') return std::nullopt;
    }
    const std::string_view target = line.substr(first + 1, last - first - 1);
    if (target.empty() || target.front() != '/') return std::nullopt;
    for (char c : target) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;
    }
    const std::size_t mark = target.find('?');
    const std::string_view path = target.substr(0, mark);
    // A '#' is refused only in the raw path; in the query, everything from '#' on is dropped
    // before parsing.
    if (path.find('#') != std::string_view::npos) return std::nullopt;
    auto decodedPath = net::percentDecode(path);
    if (!decodedPath) return std::nullopt;
    head.path = std::move(*decodedPath);
    if (mark != std::string_view::npos) {
        std::string_view query = target.substr(mark + 1);
        query = query.substr(0, query.find('#'));
        if (!parseQuery(query, head.query)) return std::nullopt;
    }
    return head;
}

// Every byte of a is compared whatever b holds, and a length difference only seeds diff. The
// loop's time therefore depends on a's length alone, not on where the texts differ.
bool sameSecret(std::string_view a, std::string_view b) {
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        diff |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
    }
    return diff == 0;
}

RedirectOutcome judgeRedirect(const RequestHead& head, std::string_view callbackPath, std::string_view state) {
    if (head.path != callbackPath || (head.method != "GET" && head.method != "HEAD")) return {RedirectStatus::NotOurs, {}, {}};
    const auto find = [&head](const char* name) -> const std::string* {
        auto it = head.query.find(name);
        return it == head.query.end() ? nullptr : &it->second;
    };
    const std::string* echoed = find("state");
    // State is checked before error and code, so a provider error or a code without the expected
    // state becomes StateMismatch. An empty expected state never matches.
    if (state.empty() || !echoed || !sameSecret(*echoed, state)) return {RedirectStatus::StateMismatch, {}, {}};
    if (const std::string* error = find("error")) return {RedirectStatus::Denied, {}, error->empty() ? "error" : *error};
    const std::string* code = find("code");
    if (!code || code->empty()) return {RedirectStatus::Malformed, {}, {}};
    return {RedirectStatus::Code, *code, {}};
}

} // namespace kelvora::auth
