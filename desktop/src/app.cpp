/*
 * Publishes the host's calls to the page as one bound object: binding() turns each call's JSON
 * argument array into a typed call on App. App answers app info itself, passes update work to an
 * update service present only in some builds, and runs sign-in through GoogleSignIn. startup()
 * must come first, because it sets the shell context that the update service and the browser
 * callback read. shutdown(), also run by the destructor, cancels a waiting sign-in.
 */
#include "app.h"

#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "auth/google_sign_in.h"

#ifdef KELVORA_HAS_UPDATE_SERVICE
#include "update/update_service.h"
#endif

namespace kelvora {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// What a check answers when there is nothing to offer.
constexpr const char* kNoUpdate = R"({"available":false,"notes":"","size":0,"url":"","version":""})";

// Exactly one string is accepted; [] or [42] throws invalid_argument naming the method, and the
// binding's handlers let it propagate to the shell.
std::string singleStringArgument(const json& args, const char* method) {
    if (args.size() != 1 || !args[0].is_string()) {
        throw std::invalid_argument(std::string(method) + " takes one string");
    }
    return args[0].get<std::string>();
}

} // namespace

std::string appInfoJson(const std::string& arch, const std::string& platform, const std::string& version) {
    // nlohmann's object keeps keys sorted, which is the order the page expects.
    return json{{"arch", arch}, {"name", kAppName}, {"platform", platform}, {"version", version}}.dump();
}

// The error_code overload turns a missing or unreadable /proc/self/exe link into an empty path
// instead of an exception.
fs::path runningExecutablePath() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : exe;
}

void cleanupOldBinary(const fs::path& exe) {
    if (exe.empty()) return;
    std::error_code error;
    // Resolving links first puts the '.old' file next to the real binary: if 'bin/app' links to
    // 'opt/app', then 'opt/app.old' is removed.
    fs::path resolved = fs::canonical(exe, error);
    if (error) resolved = exe; // keep the unresolved path
    fs::path old = resolved;
    old += ".old";
    fs::remove(old, error); // absent or refused: ignored
}

#ifdef KELVORA_HAS_UPDATE_SERVICE
// Keeps the update service behind a pointer so the header needs no update types; in builds without
// the service the struct is empty and the update calls answer kNoUpdate or false.
struct App::Updates {
    explicit Updates(update::UpdateConfig config) : service(std::move(config)) {}
    update::UpdateService service;
};
#else
struct App::Updates {};
#endif

// The callback reads context_ when it is called, not when it is built, so a sign-in before
// startup() gets false from it and GoogleSignIn throws browser_unavailable.
App::App(AppConfig config)
    : config_(std::move(config)),
      google_(std::make_unique<auth::GoogleSignIn>(
          [this](const std::string& url) { return context_ != nullptr && context_->openInBrowser(url); })) {
#ifdef KELVORA_HAS_UPDATE_SERVICE
    update::UpdateConfig updateConfig;
    updateConfig.appName = kAppName;
    updateConfig.version = config_.version;
    updateConfig.platform = config_.platform;
    updateConfig.arch = config_.arch;
    updateConfig.manifestUrl = config_.updateManifestUrl;
    updateConfig.publicKeyBase64 = config_.updatePublicKeyBase64;
    updateConfig.executablePath = config_.executablePath.string();
    updates_ = std::make_unique<Updates>(std::move(updateConfig));
#else
    updates_ = std::make_unique<Updates>();
#endif
}

App::~App() { shutdown(); }

void App::shutdown() {
    // cancel() does nothing when no attempt is waiting, so the destructor's call after an explicit
    // shutdown() changes nothing.
    if (google_) google_->cancel();
}

json App::SignInWithGoogle(const std::string& endpoint, const std::string& clientId, const std::string& scope) {
    // Blocks this thread until the redirect arrives, the attempt is cancelled or it times out;
    // failures leave as SignInError and no JSON is built.
    const auth::GoogleGrant grant = google_->run({endpoint, clientId, scope});
    return json{{"code", grant.code}, {"codeVerifier", grant.codeVerifier}, {"redirectUri", grant.redirectUri}};
}

bool App::CancelGoogleSignIn() {
    google_->cancel();
    return true;
}

void App::startup(shell::Context& context) {
    context_ = &context;
#ifdef KELVORA_HAS_UPDATE_SERVICE
    updates_->service.setContext(&context);
#endif
    cleanupOldBinary();
}

std::string App::GetAppInfo() const { return appInfoJson(config_.arch, config_.platform, config_.version); }

std::string App::CheckForUpdates() {
#ifdef KELVORA_HAS_UPDATE_SERVICE
    return updates_->service.CheckForUpdates();
#else
    return kNoUpdate;
#endif
}

bool App::DownloadUpdateWithProgress([[maybe_unused]] const std::string& url) {
#ifdef KELVORA_HAS_UPDATE_SERVICE
    return updates_->service.DownloadUpdateWithProgress(url);
#else
    return false;
#endif
}

bool App::InstallUpdate([[maybe_unused]] const std::string& path) {
#ifdef KELVORA_HAS_UPDATE_SERVICE
    return updates_->service.InstallUpdate(path);
#else
    return false;
#endif
}

// A configured path takes precedence, so tests can aim cleanup at their own file; when the running
// executable is unknown, cleanup does nothing.
void App::cleanupOldBinary() const {
    kelvora::cleanupOldBinary(config_.executablePath.empty() ? runningExecutablePath() : config_.executablePath);
}

shell::BoundObject App::binding() {
    return {"main.App",
            {
                // Methods without parameters ignore whatever the page passes.
                {"CancelGoogleSignIn", [this](const json&) -> json { return CancelGoogleSignIn(); }},
                {"CheckForUpdates", [this](const json&) -> json { return CheckForUpdates(); }},
                {"DownloadUpdateWithProgress", [this](const json& args) -> json {
                     return DownloadUpdateWithProgress(singleStringArgument(args, "DownloadUpdateWithProgress"));
                 }},
                {"GetAppInfo", [this](const json&) -> json { return GetAppInfo(); }},
                {"InstallUpdate", [this](const json& args) -> json {
                     return InstallUpdate(singleStringArgument(args, "InstallUpdate"));
                 }},
                {"SignInWithGoogle", [this](const json& args) -> json {
                     // Checked before get<std::string>(), which would otherwise throw nlohmann's
                     // type_error on a non-string.
                     if (args.size() != 3 || !args[0].is_string() || !args[1].is_string() || !args[2].is_string()) {
                         throw std::invalid_argument("SignInWithGoogle takes an address, a client id and a scope");
                     }
                     return SignInWithGoogle(args[0].get<std::string>(), args[1].get<std::string>(),
                                             args[2].get<std::string>());
                 }},
            }};
}

} // namespace kelvora
