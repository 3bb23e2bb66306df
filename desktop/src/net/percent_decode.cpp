/*
 * Decodes percent escapes one character at a time, reading '+' as a space only when the caller
 * asks for it.
 */
#include "net/percent_decode.h"

namespace kelvora::net {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text, PlusSign plus) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plus == PlusSign::Space) {
            out += ' ';
        } else if (c != '%') {
            out += c;
        } else {
            // Two characters must follow '%'. For example, "a%4" has size 3 and '%' at index 1, so
            // 1 + 2 >= 3 rejects it, while "a%41" decodes to "aA".
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return out;
}

}  // namespace kelvora::net
