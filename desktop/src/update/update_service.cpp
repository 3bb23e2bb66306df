/*
 * Implements the update service's bridge calls on top of a shared State that background threads
 * also hold. A check fetches the manifest on the calling thread, evaluates it and records any
 * announcement under the state's mutex. A download runs runDownload on a detached thread. An
 * install copies the completed download under the same mutex, swaps the executable and schedules a
 * quit. Diagnostics go through State::log, which falls back to stdout; events go through
 * State::emit, which drops them when there is no context or the service is closing.
 */
#include "update_service.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <thread>

#include "http_client.h"
#include "install.h"
#include "manifest.h"
#include "service_state.h"
#include "../shell/context.h"

namespace kelvora::update {

namespace {

// A manifest is a few hundred bytes; anything this large is not one.
constexpr std::size_t kManifestLimit = 1 << 20;

void writeStdoutLine(const std::string& line) {
    static std::mutex out;
    // One lock shared by all callers keeps lines from concurrent threads from interleaving.
    std::lock_guard lock(out);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

std::string defaultPlatform() {
#if defined(_WIN32)
    return "windows";
#elif defined(__APPLE__)
    return "darwin";
#else
    return "linux";
#endif
}

std::string defaultArch() {
#if defined(__x86_64__) || defined(_M_X64)
    return "amd64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    return "arm64";
#else
    return "unknown";
#endif
}

void UpdateService::State::log(const std::string& line) const {
    if (config.diagnostics) config.diagnostics(line);
    else writeStdoutLine(line);
}

void UpdateService::State::emit(const std::string& name, const std::string& payload) const {
    // Once the service is destroyed, tasks still holding the state send nothing, even if the
    // context is still set.
    if (closing.load()) return;
    if (auto* ctx = context.load()) ctx->emitEvent(name, payload);
}

UpdateService::UpdateService(UpdateConfig config) : state_(std::make_shared<State>()) {
    state_->config = std::move(config);
    // An empty setting is replaced by the build-time KELVORA_UPDATE_CA_BUNDLE.
    if (state_->config.caBundlePath.empty()) state_->config.caBundlePath = KELVORA_UPDATE_CA_BUNDLE;
}

UpdateService::~UpdateService() {
    // Background tasks share the state and may outlive the service; they go quiet.
    state_->closing.store(true);
}

void UpdateService::setContext(kelvora::shell::Context* context) { state_->context.store(context); }

std::string UpdateService::CheckForUpdates() {
    const auto& config = state_->config;
    const auto fetched = fetchText({config.caBundlePath, config.appName + "/" + config.version},
                                   config.manifestUrl, kManifestLimit);
    if (!fetched.requestError.empty()) {
        state_->log("Update check failed: " + fetched.requestError);
        return kNoUpdateResult;
    }
    // A body that could not be read whole is answered as no update, without a log line.
    if (fetched.readFailed) return kNoUpdateResult;

    auto outcome = evaluateManifest(fetched.body, config.platform, config.arch, config.version);
    // Only a check that offers an update replaces the stored announcement; a check that offers
    // nothing leaves the previous one in place.
    if (outcome.announcement) {
        std::lock_guard lock(state_->mutex);
        state_->announced = *outcome.announcement;
    }
    return outcome.result;
}

bool UpdateService::DownloadUpdateWithProgress(const std::string& url) {
    std::thread(runDownload, state_, url).detach();
    return true;
}

void UpdateService::emitInstallError(const std::string& step, const std::string& detail) {
    state_->log("Install error: " + step + " - " + detail);
    nlohmann::ordered_json payload;
    payload["detail"] = detail;
    payload["step"] = step;
    state_->emit("install-error", payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool UpdateService::InstallUpdate(const std::string& path) {
    CompletedDownload completed;
    {
        std::lock_guard lock(state_->mutex);
        // The download is copied under the lock so that the install, which may hash a large file,
        // runs without holding the mutex.
        completed = state_->completed;
    }
    const auto failure = installUpdate(*state_, path, completed);
    if (failure) {
        emitInstallError(failure->step, failure->detail);
        return false;
    }
    // The new process is running; give the page a moment, then leave for it.
    std::thread([state = state_] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // The copied shared pointer keeps the state alive through this wait even if the service is
        // gone; the closing flag then stops the quit.
        if (state->closing.load()) return;
        if (auto* ctx = state->context.load()) ctx->quit();
    }).detach();
    return true;
}

std::string jsonNumber(double value) {
    // Fixed notation in the usual range, exponent notation outside it without
    // leading zeros in the exponent; always the shortest digits that read back.
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Zero and magnitudes in [1e-6, 1e21) are printed in fixed notation; everything else is
    // printed in scientific notation.
    const bool exponent = magnitude != 0 && (magnitude < 1e-6 || magnitude >= 1e21);
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                         exponent ? std::chars_format::scientific
                                                  : std::chars_format::fixed);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    if (exponent) {
        const auto e = text.find('e');
        const auto digits = text.find_first_not_of("+-0", e + 1);
        // to_chars writes the exponent with a sign and at least two digits. This keeps the sign
        // and drops the leading zeros, so 1e-07 becomes 1e-7 and 1e+21 stays 1e+21.
        text = text.substr(0, e + 2) + (digits == std::string::npos ? "0" : text.substr(digits));
    }
    return text;
}

} // namespace kelvora::update
