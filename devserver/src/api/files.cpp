// Uploads into a conversation's storage space and serving the stored files.
// Files live under <data dir>/files/ named by a random token; nothing from the
// request ever becomes part of a file system path.
#include "api/chat_records.h"
#include "core/crypto.h"
#include "core/file_store.h"
#include "http/body.h"
#include "http/multipart.h"

#include <array>
#include <fstream>
#include <sstream>

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

Response upload(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto space_id = http::parse_id_text(r.path_params.at("storage_space_id"));
    auto space = space_id ? s.db.row("SELECT * FROM storage_spaces WHERE id = ? AND workspace_id = ?",
                                     {*space_id, scope.workspace_id})
                          : std::nullopt;
    if (!space || (*space)["chat_id"].is_null())
        throw ApiError(404, "storage_space_id", codes::STORAGE_SPACE_NOT_FOUND, "Storage space not found");
    require_chat_member(s, (*space)["chat_id"].get<std::int64_t>(), scope);

    auto boundary = http::multipart_boundary(r.header("content-type"));
    if (!boundary) throw ApiError(415, "files", codes::INVALID_DATA, "Send the files as multipart/form-data");
    auto parts = http::parse_multipart(r.body, *boundary);
    if (!parts) throw ApiError(400, "files", codes::INVALID_DATA, "Malformed multipart body");
    std::vector<const http::FormPart*> files;
    for (const auto& p : *parts)
        if (p.name == "files") files.push_back(&p);
    if (files.empty()) throw ApiError(422, "files", codes::REQUIRED_FIELD, "No files were sent");
    // Check every file before storing any, so a refused batch leaves nothing behind.
    for (const auto* f : files) {
        if (!core::upload_type_allowed(f->content_type))
            throw ApiError(422, "files", codes::INVALID_FILE_TYPE, "Invalid file type: " + core::safe_file_name(f->filename));
        if (f->data.size() > s.config.max_file_size)
            throw ApiError(413, "files", codes::MAX_FILE_SIZE_EXCEEDED, "Maximum file size exceeded");
    }
    Json stored = Json::array();
    for (const auto* f : files) {
        auto id = core::store_file(s.db, s.config.data_dir, scope.workspace_id, *space_id, scope.member_id,
                             core::safe_file_name(f->filename), f->content_type, f->data, store::now_iso());
        stored.push_back(file_record(s, *s.db.row("SELECT * FROM files WHERE id = ?", {id})));
    }
    return http::ok({{"files", stored}}, "Files uploaded successfully", nullptr, 201);
}

bool is_token(const std::string& t) {
    return t.size() == 64 && t.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A quoted-string-safe ASCII stand-in for the name, for clients that ignore filename*.
std::string ascii_name(const std::string& name) {
    std::string out;
    for (unsigned char c : name) out += (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '%') ? char(c) : '_';
    return out;
}

Response serve(Services& s, Request& r) {
    const auto& token = r.path_params.at("token");
    auto file = is_token(token) ? s.db.row("SELECT * FROM files WHERE token = ?", {token}) : std::nullopt;
    std::ifstream in;
    if (file) in.open(core::stored_file_path(s.config.data_dir, token), std::ios::binary);
    if (!file || !in) throw ApiError(404, "path", codes::FILE_NOT_FOUND, "File not found");
    std::ostringstream buf;
    buf << in.rdbuf();
    const auto mime = (*file)["mime_type"].get<std::string>();
    const auto name = (*file)["name"].get<std::string>();
    Response res;
    res.content_type = mime == "text/plain" ? "text/plain; charset=utf-8" : mime;
    res.body = buf.str();
    bool inline_view = mime.rfind("image/", 0) == 0 || mime.rfind("video/", 0) == 0 || mime == "application/pdf" ||
                       mime == "text/plain";
    res.add_header("Content-Disposition", std::string(inline_view ? "inline" : "attachment") + "; filename=\"" +
                                              ascii_name(name) + "\"; filename*=UTF-8''" + http::url_encode(name));
    // Stored files are data: nothing in them may run as a page of this origin. PDFs are left to the
    // browser's viewer, which a policy would block and which keeps its own sandbox.
    if (mime != "application/pdf")
        res.add_header("Content-Security-Policy", "sandbox; default-src 'none'; img-src 'self'; style-src 'unsafe-inline'");
    res.add_header("Cache-Control", "private, max-age=86400");
    return res;
}

}  // namespace

void register_file_routes(http::Router& router, Services& s) {
    router.add("POST", "/v2/storage-space/{storage_space_id}/files", bind(s, upload));
    router.add("GET", "/v2/files/{token}/{name}", bind(s, serve));
}

}  // namespace api
