#pragma once

// Shared pieces of the update tests: a throw-away folder, a context that
// records what the page would receive, an HTTPS server with a test CA, and an
// Ed25519 key pair for signing update files.

#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/https_server.h"
#include "update_service.h"
#include "../../src/shell/context.h"

namespace kelvora::update::testing {

namespace fs = std::filesystem;

// Throw-away folders live in the build tree by default: the tests start
// programs from them, which a noexec /tmp would refuse.
struct TempDir {
    explicit TempDir(const std::string& base = KELVORA_UPDATE_TEST_SCRATCH_DIR);
    ~TempDir();
    fs::path path;
};

std::string readFile(const fs::path& path);
void writeFile(const fs::path& path, const std::string& contents, fs::perms mode = fs::perms::owner_all);
// Every file below `dir` with its contents, to compare a folder before and after.
std::map<std::string, std::string> snapshot(const fs::path& dir);

struct Event {
    std::string name;
    std::string payload;
};

class RecordingContext : public kelvora::shell::Context {
public:
    void emitEvent(const std::string& name, const std::string& payload) override;
    void quit() override;

    // Waits for "download-complete" or "download-error" (generous limit, so a
    // broken build fails instead of hanging).
    std::optional<Event> waitForDownloadEnd();
    bool waitForQuit();
    std::vector<Event> events(const std::string& name) const;
    int quits() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
    int quits_ = 0;
};

struct KeyPair {
    std::string publicBase64;
    std::vector<unsigned char> secret;
    static KeyPair generate();
    // Base64 signature over the update text for this file content.
    std::string sign(const std::string& appName, const std::string& target, const std::string& version,
                     const std::string& contents) const;
};

// The CA and server certificate, made once for the whole test program.
const fs::path& certificateDir();

// One server, one folder, one service per test.
class UpdateTest : public ::testing::Test {
protected:
    UpdateTest();

    UpdateConfig baseConfig() const;
    // Starts a service with `config`, recording its events and diagnostics.
    UpdateService& start(UpdateConfig config);

    // Serves a manifest announcing `version` with one entry named `entry`.
    void announce(const std::string& version, const std::string& url, const std::string& signature = "",
                  const std::string& entry = "linux-amd64");
    // Announces and serves `body` (signed when `signature` is given), then
    // checks and downloads; answers the event that ended the download.
    std::optional<Event> checkAndDownload(const std::string& body, const std::string& signature = "");

    std::vector<std::string> linesStartingWith(const std::string& prefix) const;
    std::vector<std::string> downloadFiles(const fs::path& dir) const;

    TempDir dir_;
    fs::path exe_;
    HttpsTestServer server_;
    RecordingContext context_;
    std::unique_ptr<UpdateService> service_;
    std::shared_ptr<std::vector<std::string>> lines_ = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::mutex> linesMutex_ = std::make_shared<std::mutex>();
};

inline const std::string kOldExe = "#!/bin/sh\nexit 0\n";

// A replacement build that records its argument count in `marker` when started.
std::string markerScript(const fs::path& marker);
// Waits until a started replacement has written `marker`; answers its contents.
std::string waitForMarker(const fs::path& marker);

} // namespace kelvora::update::testing
