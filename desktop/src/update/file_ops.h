#pragma once

#include <optional>
#include <string>

namespace kelvora::update {

// Empty on success, else a one-line error text ("<operation> <path>: <reason>").
using Failure = std::optional<std::string>;

std::string errnoText(const char* operation, const std::string& path, int error);

// Probes whether files can be created in `dir` by creating ".kelvora-write-test"
// there (0644, never truncated) and deleting it again.
bool isWritableDir(const std::string& dir);

// Renames `from` to `to`; when that is impossible (another file system, for
// example) copies the bytes into `to` (created 0755, truncated) and deletes
// `from`. A copy that fails part way leaves a partial `to` behind.
Failure moveFile(const std::string& from, const std::string& to);

// Copies `from` to a new file `to` (mode 0755) and flushes it to disk; `from`
// stays. A failure removes the partial copy.
Failure copyFileDurably(const std::string& from, const std::string& to);

// Flushes a file's data, or a folder's entries, to stable storage.
Failure syncPath(const std::string& path);

// The folder part of a path ("." when there is none).
std::string parentDir(const std::string& path);

// The running executable's path with symbolic links resolved; `override` stands
// in for the process's own path when set. Empty when it cannot be found.
std::string runningExecutable(const std::string& override);

} // namespace kelvora::update
