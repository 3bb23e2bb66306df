#pragma once

#include <functional>
#include <memory>
#include <string>

#include "version.h"
#include "file_ops.h"

namespace kelvora::shell {
class Context;
}

namespace kelvora::update {

// The build target as the manifest names it ("linux", "windows"; "amd64", "arm64").
std::string defaultPlatform();
std::string defaultArch();

struct UpdateConfig {
    std::string appName = "Kelvora-Chat";
    std::string version;
    std::string platform = defaultPlatform();
    std::string arch = defaultArch();
    std::string manifestUrl;
    // Base64 of the 32-byte Ed25519 update key. When set, nothing is offered
    // for install unless its signature verifies; empty disables verification.
    std::string publicKeyBase64;

    // Settings for tests and special builds; empty means the normal behaviour.
    std::string caBundlePath;   // trust this CA bundle instead of the system's
    std::string executablePath; // stands in for the running executable's path
    std::string tempDir;        // stands in for the user's temporary folder
    std::function<void(const std::string&)> diagnostics; // one line each; default stdout
};

// The self-update behind App.CheckForUpdates, App.DownloadUpdateWithProgress
// and App.InstallUpdate. Failures never cross the bridge as errors: they become
// events, a result without an update, or a false answer.
class UpdateService {
public:
    explicit UpdateService(UpdateConfig config);
    ~UpdateService();
    UpdateService(const UpdateService&) = delete;
    UpdateService& operator=(const UpdateService&) = delete;

    // Events and the post-install quit go through this context; until it is
    // set, events are dropped (their diagnostic lines are still written).
    void setContext(kelvora::shell::Context* context);

    // Reads the manifest and answers the check result as JSON text. Blocks the
    // calling thread until the manifest has been read.
    std::string CheckForUpdates();

    // Starts downloading the announced update in the background; always true.
    bool DownloadUpdateWithProgress(const std::string& url);

    // Swaps the completed download in for the running executable, starts it and
    // quits 500 ms later. False (with an "install-error" event) on any failure.
    bool InstallUpdate(const std::string& path);

    void emitInstallError(const std::string& step, const std::string& detail);

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The check result that offers nothing, byte for byte.
inline constexpr const char* kNoUpdateResult =
    R"({"available":false,"notes":"","size":0,"url":"","version":""})";

} // namespace kelvora::update
