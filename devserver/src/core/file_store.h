// Where uploaded files live and the rules they pass: the allowed types, the
// size limit, the name offered for download.
#pragma once

#include "store/db.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace core {

bool upload_type_allowed(std::string_view mime_type);
// The last path segment of a client's file name, without control or path characters, at most 150 bytes
// of valid UTF-8; "file" when nothing is left.
std::string safe_file_name(std::string_view client_name);
// <data dir>/files/<token>; the token is our own random hex.
std::filesystem::path stored_file_path(const std::filesystem::path& data_dir, const std::string& token);
// Writes the bytes under a fresh token and records the file; answers its id.
std::int64_t store_file(store::Db& db, const std::filesystem::path& data_dir, std::int64_t workspace_id,
                        std::int64_t storage_space_id, std::int64_t member_id, const std::string& name,
                        const std::string& mime_type, std::string_view bytes, const std::string& created_at);

}  // namespace core
