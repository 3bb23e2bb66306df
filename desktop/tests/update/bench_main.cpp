// Downloads a large update from a loopback HTTPS server through the real
// service and prints throughput, memory growth and progress-event rate.
//   update_bench <port> <ca.pem> <served-folder> <bytes> signed|unsigned
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sodium.h>
#include <string>

#include "support/https_server.h"
#include "update_service.h"
#include "../../src/shell/context.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

class CountingContext : public kelvora::shell::Context {
public:
    void emitEvent(const std::string& name, const std::string& payload) override {
        std::lock_guard lock(mutex_);
        if (name == "download-progress") {
            ++progress;
            peakRssKiB = std::max(peakRssKiB, statusKiB("VmRSS:"));
        } else if (name == "download-complete" || name == "download-error") {
            end = name;
            endPayload = payload;
            done.notify_all();
        }
    }
    void quit() override {}
    std::string waitForEnd() {
        std::unique_lock lock(mutex_);
        done.wait(lock, [&] { return !end.empty(); });
        return end;
    }
    long progress = 0;
    long peakRssKiB = 0;
    std::string end, endPayload;

private:
    std::mutex mutex_;
    std::condition_variable done;
};

std::string signatureFor(std::uint64_t size, const std::string& version, std::string& publicKey) {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    const auto block = kelvora::update::testing::generatedBlock();
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    for (std::uint64_t done = 0; done < size;) {
        const auto n = std::min<std::uint64_t>(block.size(), size - done);
        crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(block.data()), n);
        done += n;
    }
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, digest);
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    const std::string message = "Kelvora-Chat linux-amd64 " + version + " " + hex;
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(), sk);
    char b64[128];
    sodium_bin2base64(b64, sizeof b64, pk, sizeof pk, sodium_base64_VARIANT_ORIGINAL);
    publicKey = b64;
    sodium_bin2base64(b64, sizeof b64, sig, sizeof sig, sodium_base64_VARIANT_ORIGINAL);
    return b64;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6 || sodium_init() < 0) {
        std::cerr << "usage: update_bench <port> <ca.pem> <served-folder> <bytes> signed|unsigned\n";
        return 2;
    }
    const std::string base = "https://127.0.0.1:" + std::string(argv[1]);
    const std::uint64_t size = std::stoull(argv[4]);
    const bool sign = std::string(argv[5]) == "signed";

    std::string publicKey;
    nlohmann::json entry{{"url", base + "/big"}, {"size", size}};
    if (sign) entry["signature"] = signatureFor(size, "9.0.0", publicKey);
    std::ofstream(fs::path(argv[3]) / "updates.json")
        << nlohmann::json{{"version", "9.0.0"}, {"platforms", {{"linux-amd64", entry}}}}.dump();

    const auto work = fs::temp_directory_path() / ("kelvora-update-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);
    kelvora::update::UpdateConfig config;
    config.version = "1.31.0";
    config.platform = "linux";
    config.arch = "amd64";
    config.manifestUrl = base + "/updates.json";
    config.caBundlePath = argv[2];
    config.publicKeyBase64 = publicKey;
    config.executablePath = (work / "kelvora-chat").string();
    std::ofstream(config.executablePath) << "#!/bin/sh\n";

    CountingContext context;
    kelvora::update::UpdateService service(config);
    service.setContext(&context);
    if (service.CheckForUpdates().find("\"available\":true") == std::string::npos) {
        std::cerr << "the manifest offered nothing\n";
        return 1;
    }
    // Idle: service made, TLS and the check done. Peak counting starts here.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long idle = statusKiB("VmRSS:");
    const auto started = Clock::now();
    service.DownloadUpdateWithProgress(base + "/big");
    const auto end = context.waitForEnd();
    const std::chrono::duration<double> seconds = Clock::now() - started;
    const long peak = std::max(statusKiB("VmHWM:"), context.peakRssKiB);
    fs::remove_all(work);
    if (end != "download-complete") {
        std::cerr << "download failed: " << context.endPayload << "\n";
        return 1;
    }
    std::fprintf(stderr,
                 "%s %.0f MiB in %.2f s: %.1f MiB/s; idle RSS %.1f MiB, peak %.1f MiB, growth %.2f MiB; "
                 "%ld progress events, %.0f events/s\n",
                 sign ? "signed  " : "unsigned", size / 1048576.0, seconds.count(), size / 1048576.0 / seconds.count(),
                 idle / 1024.0, peak / 1024.0, (peak - idle) / 1024.0, context.progress,
                 context.progress / seconds.count());
    return 0;
}
