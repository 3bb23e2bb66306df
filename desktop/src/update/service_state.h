#pragma once

// Shared by the service's bridge calls and its background tasks.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "manifest.h"
#include "signature.h"
#include "update_service.h"

namespace kelvora::update {

struct CompletedDownload {
    std::string path;
    SignedUpdate update; // what the file was verified against
};

struct UpdateService::State {
    UpdateConfig config;
    std::atomic<kelvora::shell::Context*> context{nullptr};
    std::atomic<bool> closing{false};

    // Written by checks and download tasks, read by later calls on other threads.
    std::mutex mutex;
    Announcement announced;
    CompletedDownload completed;

    std::string target() const { return config.platform + "-" + config.arch; }
    bool verifies() const { return !config.publicKeyBase64.empty(); }
    SignedUpdate signedUpdate(const Announcement& a) const {
        return {config.appName, target(), a.version, a.signature};
    }

    void log(const std::string& line) const;
    void emit(const std::string& name, const std::string& payload) const;
};

// The background download task (runs on its own thread, owns its handle and file).
void runDownload(std::shared_ptr<UpdateService::State> state, std::string url);

// A JSON number the way the client's own encoder would write it (shortest
// round-trip digits, no ".0" on whole numbers).
std::string jsonNumber(double value);

} // namespace kelvora::update
