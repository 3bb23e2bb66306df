// Reading multipart/form-data bodies (file uploads). Parts refer into the
// body, which must outlive them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace http {

struct FormPart {
    std::string name;          // the field name
    std::string filename;      // empty for plain fields
    std::string content_type;  // lower case, without parameters; empty when the part has none
    std::string_view data;
};

// The boundary of a "multipart/form-data; boundary=..." content type; nullopt for anything else.
std::optional<std::string> multipart_boundary(std::string_view content_type);
// Splits the body into its parts; nullopt when the body is not well formed.
std::optional<std::vector<FormPart>> parse_multipart(std::string_view body, const std::string& boundary);

}  // namespace http
