/*
 * Helpers shared by the app tests. TempDir owns a unique scratch folder for one test's lifetime,
 * touch writes a one-byte file, and RecordingContext implements the shell context so tests can
 * read back the events and quits it receives.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>

#include "shell/context.h"

namespace kelvora::testing {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable buffer.
        // On success it returns that same buffer, which now names the created folder.
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvora-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        // Removal errors go into the error_code, so the destructor never throws.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The temporary stream truncates the file, writes one byte, and closes at the end of the
// statement.
inline void touch(const std::filesystem::path& file) { std::ofstream(file) << "x"; }

// Records what the host's logic asks of the shell.
class RecordingContext : public shell::Context {
public:
    void emitEvent(const std::string& name, const std::string& payload) override {
        // The lock lets emitEvent run on another thread while a test reads events().
        std::lock_guard lock(mutex_);
        events_.emplace_back(name, payload);
    }
    void quit() override { ++quits_; }

    std::vector<std::pair<std::string, std::string>> events() const {
        std::lock_guard lock(mutex_);
        // Returns a copy taken under the lock, so a caller never sees the vector in the middle of
        // an append.
        return events_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> events_;
    int quits_ = 0;
};

} // namespace kelvora::testing
