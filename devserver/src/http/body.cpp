/*
 * Validates JSON request bodies and fields, throwing ApiError with a status and field name on
 * refusal: 400 for a body that is missing or not a JSON object, 415 for a foreign content type,
 * 422 for a bad field. parse_object is the entry for requests; require_string, optional_string and
 * optional_bool read fields of the parsed object, while parse_id and looks_like_email check single
 * values.
 */
#include "http/body.h"

#include <charconv>

namespace http {

Json parse_object_text(std::string_view text, bool allow_empty) {
    // A body of only whitespace counts as absent.
    auto blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
    if (blank) {
        if (allow_empty) return Json::object();
        throw ApiError(400, "body", codes::INVALID_DATA, "Request body is required");
    }
    Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) throw ApiError(400, "body", codes::INVALID_DATA, "Request body is not valid JSON");
    if (!parsed.is_object()) throw ApiError(400, "body", codes::INVALID_DATA, "Request body must be a JSON object");
    return parsed;
}

Json parse_object(const Request& request, bool allow_empty) {
    const auto& type = request.header("content-type");
    // The type is checked only when both body and header are present, and by substring, so
    // "application/json; charset=utf-8" passes and text/plain is accepted too.
    if (!request.body.empty() && !type.empty() && type.find("application/json") == std::string::npos &&
        type.find("text/plain") == std::string::npos)
        throw ApiError(415, "body", codes::INVALID_DATA, "Request body must be application/json");
    return parse_object_text(request.body, allow_empty);
}

static bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

std::string require_string(const Json& body, const std::string& name, std::size_t max_length, bool allow_blank) {
    auto it = body.find(name);
    if (it == body.end() || it->is_null())
        throw ApiError(422, name, codes::REQUIRED_FIELD, name + " is required");
    if (!it->is_string()) throw ApiError(422, name, codes::INVALID_DATA, name + " must be a string");
    const auto& value = it->get_ref<const std::string&>();
    if (!allow_blank && blank(value)) throw ApiError(422, name, codes::REQUIRED_FIELD, name + " is required");
    // Length is counted in bytes, not characters.
    if (value.size() > max_length) throw ApiError(422, name, codes::INVALID_DATA, name + " is too long");
    if (value.find('\0') != std::string::npos) throw ApiError(422, name, codes::INVALID_DATA, name + " is invalid");
    return value;
}

std::optional<std::string> optional_string(const Json& body, const std::string& name, std::size_t max_length) {
    auto it = body.find(name);
    if (it == body.end() || it->is_null()) return std::nullopt;
    return require_string(body, name, max_length, /*allow_blank=*/true);
}

std::optional<bool> optional_bool(const Json& body, const std::string& name) {
    auto it = body.find(name);
    if (it == body.end() || it->is_null()) return std::nullopt;
    if (!it->is_boolean()) throw ApiError(422, name, codes::INVALID_DATA, name + " must be true or false");
    return it->get<bool>();
}

std::optional<std::int64_t> parse_id_text(std::string_view text) {
    // At most 18 digits always fits an int64, so from_chars cannot overflow; "42" gives 42, while
    // "-5", "+5", "12ab" and "0" give nothing.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

std::optional<std::int64_t> parse_id(const Json& value) {
    // A JSON string id such as "17" is accepted like the number 17; floats such as 17.0 and other
    // types give nothing.
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        return v > 0 ? std::optional(v) : std::nullopt;
    }
    if (value.is_string()) return parse_id_text(value.get_ref<const std::string&>());
    return std::nullopt;
}

bool looks_like_email(std::string_view text) {
    auto at = text.find('@');
    if (at == 0 || at == std::string_view::npos || text.size() > 254) return false;
    if (text.find('@', at + 1) != std::string_view::npos) return false;
    auto dot = text.find('.', at);
    if (dot == std::string_view::npos || dot == at + 1 || dot + 1 >= text.size()) return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) <= ' ' || c == '<' || c == '>' || c == '"' || c == ',') return false;
    return true;
}

}  // namespace http
