// Reading JSON request bodies: every way a body can be wrong becomes an ApiError
// with a field code, never an exception of the JSON library.
#pragma once

#include "http/envelope.h"

#include <optional>

namespace http {

// The body as a JSON object. An empty body counts as {} when allow_empty.
// Malformed JSON, invalid UTF-8 or a non-object answer 400 ERV_0001.
Json parse_object(const Request& request, bool allow_empty = false);
Json parse_object_text(std::string_view text, bool allow_empty);

// A required text member: missing or null -> 422 ERV_0002; not text -> 422 ERV_0001;
// empty after trimming (when !allow_blank) -> 422 ERV_0002. max_length counts bytes.
std::string require_string(const Json& body, const std::string& name, std::size_t max_length = 1000,
                           bool allow_blank = false);
std::optional<std::string> optional_string(const Json& body, const std::string& name, std::size_t max_length = 1000);
// A true/false member: missing or null -> nullopt; anything but a boolean -> 422 ERV_0001.
std::optional<bool> optional_bool(const Json& body, const std::string& name);

// Positive integer ids given as a number or as decimal text.
std::optional<std::int64_t> parse_id(const Json& value);
std::optional<std::int64_t> parse_id_text(std::string_view text);

bool looks_like_email(std::string_view text);

}  // namespace http
