// Serves a built client: files by path under the root, and the document for
// route paths so a reload of "/w/x/chat" works.
#pragma once

#include "http/message.h"

#include <filesystem>
#include <optional>

namespace http {

class StaticFiles {
public:
    explicit StaticFiles(std::filesystem::path root);
    bool enabled() const { return !root_.empty(); }
    // nullopt when the path is not ours to answer (the caller answers 404).
    std::optional<Response> serve(const Request& request) const;

private:
    std::optional<Response> file_response(const std::filesystem::path& file, bool immutable) const;
    std::optional<Response> document_response() const;
    std::filesystem::path root_;
};

std::string mime_type(const std::filesystem::path& file);

// The document with the marker that tells the client it was served by the platform itself.
std::string with_service_marker(std::string document);

}  // namespace http
