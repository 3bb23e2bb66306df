#include "http/static_files.h"

#include <fstream>
#include <map>
#include <sstream>

namespace http {
namespace fs = std::filesystem;

StaticFiles::StaticFiles(fs::path root) {
    if (root.empty()) return;
    std::error_code ec;
    root_ = fs::canonical(root, ec);
    if (ec) root_.clear();
}

std::string mime_type(const fs::path& file) {
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
        {".json", "application/json"}, {".svg", "image/svg+xml"}, {".png", "image/png"},
        {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"}, {".gif", "image/gif"}, {".webp", "image/webp"},
        {".ico", "image/x-icon"}, {".woff", "font/woff"}, {".woff2", "font/woff2"}, {".ttf", "font/ttf"},
        {".mp3", "audio/mpeg"}, {".wav", "audio/wav"}, {".txt", "text/plain; charset=utf-8"},
        {".webmanifest", "application/manifest+json"}, {".map", "application/json"}, {".wasm", "application/wasm"},
    };
    auto it = types.find(file.extension().string());
    return it == types.end() ? "application/octet-stream" : it->second;
}

std::optional<Response> StaticFiles::file_response(const fs::path& file, bool immutable) const {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buf;
    buf << in.rdbuf();
    Response r;
    r.content_type = mime_type(file);
    r.body = buf.str();
    r.add_header("Cache-Control", immutable ? "public, max-age=31536000, immutable" : "no-cache");
    r.add_header("X-Content-Type-Options", "nosniff");
    return r;
}

namespace {

// The client built into the desktop host talks to its compiled-in service origins; the one served
// here must talk to the origin that served it, whatever port or address that is. The marker says
// so; the client then takes its own page origin as the service origin.
constexpr const char* kServedByPlatform = "<meta name=\"kelvora-service\" content=\"page-origin\">";

}  // namespace

std::string with_service_marker(std::string document) {
    auto head_end = document.find("</head>");
    if (head_end == std::string::npos) return document;
    return document.insert(head_end, kServedByPlatform);
}

std::optional<Response> StaticFiles::document_response() const {
    auto r = file_response(root_ / "index.html", false);
    if (r) r->body = with_service_marker(std::move(r->body));
    return r;
}

std::optional<Response> StaticFiles::serve(const Request& request) const {
    if (!enabled() || (request.method != "GET" && request.method != "HEAD")) return std::nullopt;
    fs::path relative = fs::path(request.path).relative_path().lexically_normal();
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    std::error_code ec;
    fs::path candidate = fs::weakly_canonical(root_ / relative, ec);
    bool inside = !ec && candidate.string().rfind(root_.string() + "/", 0) == 0;
    if (inside && fs::is_regular_file(candidate, ec)) {
        if (candidate == root_ / "index.html") return document_response();
        bool hashed = relative.begin() != relative.end() && *relative.begin() == "assets";
        return file_response(candidate, hashed);
    }
    // A route path (no extension) gets the document; a missing file stays a 404.
    if (!relative.has_extension()) return document_response();
    return std::nullopt;
}

}  // namespace http
