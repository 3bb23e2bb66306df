#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvora::net {

// How "+" reads: a literal "+" in a URL path, a space in form-encoded query text.
enum class PlusSign { Literal, Space };

// "%XX" becomes its byte; a "%" without two hex digits after it makes the whole text invalid.
std::optional<std::string> percentDecode(std::string_view text, PlusSign plus = PlusSign::Literal);

}  // namespace kelvora::net
