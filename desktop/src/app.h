#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/context.h"
#include "shell/shell.h"

namespace kelvora {

namespace auth {
class GoogleSignIn;
}

inline constexpr const char* kAppName = "Kelvora-Chat";

struct AppConfig {
    std::string version;
    std::string platform;
    std::string arch;
    std::string updateManifestUrl;
    std::string updatePublicKeyBase64;
    // Stands in for the running executable's path when set (tests).
    std::filesystem::path executablePath;
};

// {"arch":…,"name":"Kelvora-Chat","platform":…,"version":…}, keys in that order.
std::string appInfoJson(const std::string& arch, const std::string& platform, const std::string& version);

// Deletes "<exe>.old" left by an earlier update, next to the symbolic link's
// target when `exe` is a link. Every failure is ignored: the file is normally
// absent and its absence is no reason to bother anyone.
void cleanupOldBinary(const std::filesystem::path& exe);

// The running executable as the system reports it; empty when unknown.
std::filesystem::path runningExecutablePath();

// The one object the page calls. Its visible methods answer on the caller's
// thread; the update work behind three of them is the update service's.
class App {
public:
    explicit App(AppConfig config);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Called once by the shell when it has started.
    void startup(shell::Context& context);

    std::string GetAppInfo() const;
    std::string CheckForUpdates();
    bool DownloadUpdateWithProgress(const std::string& url);
    bool InstallUpdate(const std::string& path);

    // Google sign-in through the system browser: answers {code, codeVerifier,
    // redirectUri} once the browser brings the code back; throws with a short
    // reason word otherwise. CancelGoogleSignIn ends a waiting attempt.
    nlohmann::json SignInWithGoogle(const std::string& endpoint, const std::string& clientId, const std::string& scope);
    bool CancelGoogleSignIn();

    // The window has closed: nothing may keep waiting.
    void shutdown();

    void cleanupOldBinary() const;

    // The visible methods, published as main.App.
    shell::BoundObject binding();

    shell::Context* context() const { return context_; }

private:
    struct Updates;

    AppConfig config_;
    shell::Context* context_ = nullptr;
    std::unique_ptr<Updates> updates_;
    std::unique_ptr<auth::GoogleSignIn> google_;
};

} // namespace kelvora
