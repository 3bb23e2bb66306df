/*
 * Parses multipart/form-data uploads: multipart_boundary reads the boundary from the Content-Type,
 * and parse_multipart walks the body from delimiter to delimiter, reading each part's headers and
 * keeping its data as a view into the body. Both rely on parameter for key=value pairs after ';'.
 * Any structural fault makes the whole parse answer nullopt, never a partial list.
 */
#include "http/multipart.h"

#include <algorithm>
#include <cctype>

namespace http {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The value of `key=` in a header's parameter list, quoted or not.
std::optional<std::string> parameter(std::string_view header, std::string_view key) {
    // Scanning starts after the first ';', so the leading token, a media type or disposition, is
    // never read as a parameter. key must be given in lower case, since header names are lowered
    // before comparing.
    std::size_t pos = 0;
    while (pos < header.size()) {
        auto semi = header.find(';', pos);
        if (semi == std::string_view::npos) return std::nullopt;
        pos = semi + 1;
        auto rest = trim(header.substr(pos));
        auto eq = rest.find('=');
        if (eq == std::string_view::npos) continue;
        if (lower(trim(rest.substr(0, eq))) != key) continue;
        auto value = trim(rest.substr(eq + 1));
        // A backslash keeps the next character and the first unescaped quote ends the value, so
        // "x\"y" reads as x"y.
        if (!value.empty() && value.front() == '"') {
            std::string out;
            for (std::size_t i = 1; i < value.size(); ++i) {
                if (value[i] == '\\' && i + 1 < value.size()) out += value[++i];
                else if (value[i] == '"') return out;
                else out += value[i];
            }
            return std::nullopt;  // unterminated quote
        }
        auto end = value.find(';');
        return std::string(trim(value.substr(0, end)));
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> multipart_boundary(std::string_view content_type) {
    auto semi = content_type.find(';');
    if (lower(trim(content_type.substr(0, semi))) != "multipart/form-data") return std::nullopt;
    auto b = parameter(content_type, "boundary");
    // An empty boundary or one over 200 characters is refused; Boundary="xyz" gives xyz, since
    // parameter names are compared in lower case.
    if (!b || b->empty() || b->size() > 200) return std::nullopt;
    return b;
}

std::optional<std::vector<FormPart>> parse_multipart(std::string_view body, const std::string& boundary) {
    const std::string delimiter = "--" + boundary;
    std::vector<FormPart> parts;
    auto pos = body.find(delimiter);
    if (pos == std::string_view::npos) return std::nullopt;
    pos += delimiter.size();
    for (;;) {
        // After a delimiter comes either "--", which ends the body and returns the parts so far
        // (none for "--b--"), or CRLF and the next part.
        if (body.substr(pos, 2) == "--") return parts;  // closing delimiter
        if (body.substr(pos, 2) != "\r\n") return std::nullopt;
        pos += 2;
        auto headers_end = body.find("\r\n\r\n", pos);
        if (headers_end == std::string_view::npos) return std::nullopt;
        FormPart part;
        bool disposition = false;
        for (auto line_start = pos; line_start < headers_end;) {
            auto line_end = std::min(body.find("\r\n", line_start), headers_end);
            auto line = body.substr(line_start, line_end - line_start);
            auto colon = line.find(':');
            if (colon == std::string_view::npos) return std::nullopt;
            auto name = lower(trim(line.substr(0, colon)));
            auto value = trim(line.substr(colon + 1));
            if (name == "content-disposition") {
                // Only form-data dispositions that carry a name are accepted; filename stays empty
                // when absent.
                if (lower(value.substr(0, value.find(';'))) != "form-data") return std::nullopt;
                auto n = parameter(value, "name");
                if (!n) return std::nullopt;
                part.name = *n;
                part.filename = parameter(value, "filename").value_or("");
                disposition = true;
            } else if (name == "content-type") {
                part.content_type = lower(trim(value.substr(0, value.find(';'))));
            }
            line_start = line_end + 2;
        }
        if (!disposition) return std::nullopt;
        auto data_start = headers_end + 4;
        // Data ends at the CRLF before the next delimiter; that CRLF belongs to the delimiter, not
        // to the data.
        auto next = body.find("\r\n" + delimiter, data_start);
        if (next == std::string_view::npos) return std::nullopt;
        part.data = body.substr(data_start, next - data_start);
        parts.push_back(std::move(part));
        // pos now sits just after that delimiter, where the "--" or CRLF test repeats.
        pos = next + 2 + delimiter.size();
    }
}

}  // namespace http
