/*
 * Checks and stores uploads. upload_type_allowed tests a declared MIME type against a fixed list,
 * safe_file_name turns a client-supplied name into one fit for download, and store_file writes the
 * bytes under a fresh random token in the data directory's files folder before recording the
 * file's row.
 */
#include "core/file_store.h"

#include "core/crypto.h"

#include <array>
#include <fstream>

namespace core {

bool upload_type_allowed(std::string_view mime) {
    static constexpr std::array<std::string_view, 19> kAllowed = {
        "image/png", "image/jpeg", "image/jpg", "image/heic", "application/pdf",
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document", "application/msword",
        "text/plain", "video/mp4", "video/mkv", "video/avi", "video/quicktime", "video/wmv", "video/flv",
        "video/webm", "application/vnd.rar", "application/x-7z-compressed", "application/gzip", "application/x-tar"};
    // Exact, case-sensitive comparison: "image/PNG" or "text/plain; charset=utf-8" are refused.
    for (auto a : kAllowed)
        if (a == mime) return true;
    return false;
}

namespace {

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // Length comes from the lead byte: 0xxxxxxx is one byte, 110xxxxx two, 1110xxxx three,
        // 11110xxx four; any other lead byte or a sequence running past the end fails, and each
        // following byte must be 10xxxxxx.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

}  // namespace

std::string safe_file_name(std::string_view client_name) {
    auto slash = client_name.find_last_of("/\\");
    // Only the part after the last slash or backslash survives: "../docs\a.txt" becomes "a.txt".
    if (slash != std::string_view::npos) client_name.remove_prefix(slash + 1);
    std::string out;
    for (unsigned char c : client_name) {
        if (c < 0x20 || c == 0x7f) continue;
        out += std::string_view(":*?\"<>|").find(static_cast<char>(c)) == std::string_view::npos ? char(c) : '_';
    }
    while (!out.empty() && (out.front() == '.' || out.front() == ' ')) out.erase(out.begin());
    while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
    // The cut backs off continuation bytes until it lands on a lead byte, dropping a character
    // that would straddle byte 150 instead of splitting it.
    if (out.size() > 150) {
        std::size_t cut = 150;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) >> 6) == 2) --cut;  // not inside a character
        out.resize(cut);
    }
    if (out.empty() || !valid_utf8(out)) return "file";
    return out;
}

std::filesystem::path stored_file_path(const std::filesystem::path& data_dir, const std::string& token) {
    return data_dir / "files" / token;
}

std::int64_t store_file(store::Db& db, const std::filesystem::path& data_dir, std::int64_t workspace_id,
                        std::int64_t storage_space_id, std::int64_t member_id, const std::string& name,
                        const std::string& mime_type, std::string_view bytes, const std::string& created_at) {
    auto token = random_token();
    // With an empty data_dir no bytes are written, yet the row is still recorded.
    if (!data_dir.empty()) {
        std::filesystem::create_directories(data_dir / "files");
        auto path = stored_file_path(data_dir, token);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A failed write throws before the row is inserted.
        if (!out) throw std::runtime_error("cannot write " + path.string());
    }
    return db.insert("INSERT INTO files (workspace_id, storage_space_id, token, name, mime_type, size, created_by_member_id, "
            "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {workspace_id, storage_space_id, token, name, mime_type, static_cast<std::int64_t>(bytes.size()),
             member_id, created_at});
}

}  // namespace core
