/*
 * Supplies the update tests with scratch folders, file helpers, an event-recording context, an
 * Ed25519 signer and the UpdateTest fixture. RecordingContext keeps events and the quit count
 * under one mutex and wakes every waiter on each change, so waitForDownloadEnd and waitForQuit
 * re-check their conditions until kPatience runs out. UpdateTest builds its server from the shared
 * certificate folder and writes kOldExe as the executable. A test then calls baseConfig, passes
 * the result to start, and serves a manifest with announce or checkAndDownload. Diagnostics lines
 * go into a vector shared with the service's callback.
 */
#include "update_fixture.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sodium.h>
#include <thread>
#include <unistd.h>

namespace kelvora::update::testing {

using namespace std::chrono_literals;
// Bounds every wait in this file, so a service that never answers fails the test instead of
// hanging it.
constexpr auto kPatience = 20s;

TempDir::TempDir(const std::string& base) {
    std::string pattern = base + "/kelvora-update-test-XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in the buffer itself, which is why a mutable copy is
    // passed and `path` is set only after success.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed in " + base);
    path = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ec;
    fs::remove_all(path, ec);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string; waitForMarker relies on this to poll
    // for a marker that does not exist yet.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& contents, fs::perms mode) {
    // The temporary stream is flushed and closed at the end of this statement, before the mode is
    // set; the default owner_all makes the file runnable.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
    fs::permissions(path, mode);
}

std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    // Keys are full path strings; folders record "<folder>", so an added empty folder also changes
    // the snapshot.
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        files[entry.path().string()] = entry.is_regular_file() ? readFile(entry.path()) : "<folder>";
    return files;
}

void RecordingContext::emitEvent(const std::string& name, const std::string& payload) {
    std::lock_guard lock(mutex_);
    events_.push_back({name, payload});
    // Wakes waitForDownloadEnd and waitForQuit, which re-check their conditions under the same
    // mutex.
    changed_.notify_all();
}

void RecordingContext::quit() {
    std::lock_guard lock(mutex_);
    ++quits_;
    changed_.notify_all();
}

std::optional<Event> RecordingContext::waitForDownloadEnd() {
    std::unique_lock lock(mutex_);
    std::optional<Event> end;
    // Each wake rescans all events and keeps the last ending event, so if both complete and error
    // were emitted, the later one is returned; on timeout the result stays empty.
    changed_.wait_for(lock, kPatience, [&] {
        for (const auto& e : events_)
            if (e.name == "download-complete" || e.name == "download-error") end = e;
        return end.has_value();
    });
    return end;
}

bool RecordingContext::waitForQuit() {
    std::unique_lock lock(mutex_);
    // Answers false when no quit arrives within kPatience.
    return changed_.wait_for(lock, kPatience, [&] { return quits_ > 0; });
}

std::vector<Event> RecordingContext::events(const std::string& name) const {
    std::lock_guard lock(mutex_);
    std::vector<Event> found;
    for (const auto& e : events_)
        if (e.name == name) found.push_back(e);
    return found;
}

int RecordingContext::quits() const {
    std::lock_guard lock(mutex_);
    return quits_;
}

KeyPair KeyPair::generate() {
    // sodium_init returns 1 when already initialised, which is fine; only a negative result is a
    // failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium");
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    KeyPair pair;
    pair.secret.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(pk, pair.secret.data());
    char b64[sodium_base64_ENCODED_LEN(crypto_sign_PUBLICKEYBYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, pk, sizeof pk, sodium_base64_VARIANT_ORIGINAL);
    pair.publicBase64 = b64;
    return pair;
}

std::string KeyPair::sign(const std::string& appName, const std::string& target, const std::string& version,
                          const std::string& contents) const {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(contents.data()), contents.size());
    // A 32-byte SHA-256 digest needs 64 hex characters plus the terminating NUL, so 65 bytes.
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    // The signature covers this text, not the file bytes: for "App", "linux-amd64", "1.32.0" it
    // signs "App linux-amd64 1.32.0 <64 hex digits>", so changing the content, version or target
    // invalidates it.
    const std::string message = appName + " " + target + " " + version + " " + hex;
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                         message.size(), secret.data());
    char b64[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, signature, sizeof signature, sodium_base64_VARIANT_ORIGINAL);
    return b64;
}

std::string markerScript(const fs::path& marker) {
    // "$#" is the number of arguments the script was started with, so a test can check how the
    // update launched it.
    return "#!/bin/sh\necho \"$#\" > '" + marker.string() + "'\n";
}

std::string waitForMarker(const fs::path& marker) {
    // Polls every 10 ms; answers an empty string if nothing was written before the deadline.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto text = readFile(marker);
        if (!text.empty()) return text;
        std::this_thread::sleep_for(10ms);
    }
    return {};
}

// CTest runs every test in its own process, so the authority is made once per
// build folder and reused while it is fresh (its certificates last two days).
const fs::path& certificateDir() {
    // A function-local static, so the folder is chosen or built once per process, even with
    // concurrent first calls.
    static const fs::path dir = [] {
        const fs::path shared = KELVORA_UPDATE_TEST_CERT_DIR;
        const auto fresh = [&] {
            std::error_code ec;
            const auto made = fs::last_write_time(shared / "server.pem", ec);
            // Fresh means server.pem was written under 24 hours ago; with two-day certificates, a
            // reused set still has at least a day left.
            return !ec && fs::file_time_type::clock::now() - made < std::chrono::hours(24);
        };
        if (fresh()) return shared;
        // The pid suffix keeps test processes that start together from building in the same
        // folder.
        const auto suffix = std::to_string(::getpid());
        const fs::path made = shared.string() + ".new-" + suffix;
        std::error_code ec;
        fs::remove_all(made, ec);
        if (!makeTestCertificates(made.string())) throw std::runtime_error("cannot make test certificates");
        // Checked again because another process may have installed a fresh set while this one was
        // building; only a still-stale folder is moved aside and then removed.
        if (!fresh() && fs::exists(shared)) {
            const fs::path stale = shared.string() + ".stale-" + suffix;
            fs::rename(shared, stale, ec);
            fs::remove_all(stale, ec);
        }
        fs::rename(made, shared, ec); // fails when another test process got there first: use theirs
        // Removes this process's own copy when the rename above did not take it.
        fs::remove_all(made, ec);
        return shared;
    }();
    return dir;
}

UpdateTest::UpdateTest()
    : server_((certificateDir() / "server.pem").string(), (certificateDir() / "server.key").string()) {
    exe_ = dir_.path / "kelvora-chat";
    writeFile(exe_, kOldExe);
}

UpdateConfig UpdateTest::baseConfig() const {
    UpdateConfig config;
    config.version = "1.31.0";
    config.platform = "linux";
    config.arch = "amd64";
    config.manifestUrl = server_.url("/desktop/updates.json");
    // The test CA that signed server.pem, so the service accepts the local server.
    config.caBundlePath = (certificateDir() / "ca.pem").string();
    config.executablePath = exe_.string();
    config.tempDir = dir_.path.string();
    return config;
}

UpdateService& UpdateTest::start(UpdateConfig config) {
    // The callback holds copies of the shared pointers, so the vector and mutex stay alive as long
    // as any copy of it does.
    config.diagnostics = [lines = lines_, mutex = linesMutex_](const std::string& line) {
        std::lock_guard lock(*mutex);
        lines->push_back(line);
    };
    service_ = std::make_unique<UpdateService>(std::move(config));
    service_->setContext(&context_);
    return *service_;
}

void UpdateTest::announce(const std::string& version, const std::string& url, const std::string& signature,
                          const std::string& entry) {
    // Size is always 1234 whatever the body; the default entry "linux-amd64" matches platform and
    // arch in baseConfig.
    nlohmann::json platformEntry{{"url", url}, {"size", 1234}};
    // An empty signature leaves the field out, so tests can announce an unsigned update.
    if (!signature.empty()) platformEntry["signature"] = signature;
    nlohmann::json manifest{{"version", version},
                            {"notes", "Faster start-up"},
                            {"pub_date", "2026-12-01T10:00:00Z"},
                            {"platforms", {{entry, platformEntry}}}};
    server_.serve("/desktop/updates.json", manifest.dump());
}

std::optional<Event> UpdateTest::checkAndDownload(const std::string& body, const std::string& signature) {
    server_.serve("/dl/kelvora-chat", body);
    announce("1.32.0", server_.url("/dl/kelvora-chat"), signature);
    // Needs start() to have been called first; service_ is empty before that.
    const auto result = nlohmann::json::parse(service_->CheckForUpdates());
    // EXPECT rather than ASSERT, so the download still runs and its end event is still returned.
    EXPECT_EQ(result["available"], true);
    service_->DownloadUpdateWithProgress(server_.url("/dl/kelvora-chat"));
    return context_.waitForDownloadEnd();
}

std::vector<std::string> UpdateTest::linesStartingWith(const std::string& prefix) const {
    std::lock_guard lock(*linesMutex_);
    std::vector<std::string> found;
    for (const auto& line : *lines_)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

std::vector<std::string> UpdateTest::downloadFiles(const fs::path& dir) const {
    std::vector<std::string> names;
    // Only names with the download prefix count; other files in the folder are ignored.
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("Kelvora-Chat-update-", 0) == 0)
            names.push_back(entry.path().filename().string());
    return names;
}

} // namespace kelvora::update::testing
