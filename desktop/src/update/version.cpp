/*
 * Compares dotted version texts part by part as 64-bit integers: splitAtDots produces the parts
 * and readVersionPart reads each one.
 */
#include "version.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace kelvora::update {

namespace {

std::vector<std::string_view> splitAtDots(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        auto dot = text.find('.');
        // Every dot yields a part, so "1.2." gives "1", "2" and an empty part, and an empty text
        // gives one empty part.
        parts.push_back(text.substr(0, dot));
        if (dot == std::string_view::npos) return parts;
        text.remove_prefix(dot + 1);
    }
}

} // namespace

std::int64_t readVersionPart(std::string_view part) {
    const std::string owned(part); // strtoll needs a terminated string
    const char* begin = owned.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE) return 0;
    return value;
}

bool isVersionNewer(std::string_view candidate, std::string_view current) {
    const auto offered = splitAtDots(candidate);
    const auto running = splitAtDots(current);
    const auto shared = std::min(offered.size(), running.size());
    for (std::size_t i = 0; i < shared; ++i) {
        const auto a = readVersionPart(offered[i]);
        const auto b = readVersionPart(running[i]);
        // Parts compare as numbers: "1.10" is newer than "1.9" because 10 > 9, and "1.2.0" is
        // newer than "1.2" because it has more parts.
        if (b < a) return true;
        if (a < b) return false;
    }
    return offered.size() > running.size();
}

} // namespace kelvora::update
