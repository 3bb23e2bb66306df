#pragma once

#include <cstdint>
#include <string_view>

namespace kelvora::update {

// Reads one dotted version part the way a formatted "%d" scan does: leading
// blanks, an optional sign, then digits up to the first non-digit. A part that
// does not start with a number, or does not fit in 64 bits, reads as 0.
std::int64_t readVersionPart(std::string_view part);

// True when `candidate` is a later version than `current`: the first differing
// shared part decides; equal shared parts favour the one with more parts.
bool isVersionNewer(std::string_view candidate, std::string_view current);

} // namespace kelvora::update
