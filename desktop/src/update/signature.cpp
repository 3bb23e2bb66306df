#include "signature.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sodium.h>
#include <unistd.h>
#include <vector>

namespace kelvora::update {

namespace {

void initSodium() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0) std::fputs("libsodium failed to initialise\n", stderr);
    });
}

bool decodeBase64(const std::string& text, std::vector<unsigned char>& out, std::size_t expected) {
    out.assign(expected, 0);
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \r\n", &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    return end == text.data() + text.size() && length == expected;
}

} // namespace

std::string sha256FileHex(const std::string& path, std::string& error) {
    initSodium();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errnoText("open", path, errno);
        return {};
    }
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::vector<unsigned char> buffer(32768);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errnoText("read", path, errno);
            ::close(fd);
            return {};
        }
        crypto_hash_sha256_update(&state, buffer.data(), static_cast<unsigned long long>(n));
    }
    ::close(fd);
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, digest);
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

std::string signedUpdateText(const std::string& appName, const std::string& target,
                             const std::string& version, const std::string& sha256Hex) {
    return appName + " " + target + " " + version + " " + sha256Hex;
}

Failure verifyUpdateFile(const std::string& file, const SignedUpdate& update,
                         const std::string& publicKeyBase64) {
    initSodium();
    std::vector<unsigned char> key;
    if (!decodeBase64(publicKeyBase64, key, crypto_sign_PUBLICKEYBYTES))
        return std::string("the built-in update key is not a base64 Ed25519 public key");
    if (update.signature.empty()) return std::string("the update carries no signature");
    std::vector<unsigned char> signature;
    if (!decodeBase64(update.signature, signature, crypto_sign_BYTES))
        return std::string("the signature is not a base64 Ed25519 signature");

    std::string error;
    const auto digest = sha256FileHex(file, error);
    if (digest.empty()) return error;
    const auto message = signedUpdateText(update.appName, update.target, update.version, digest);
    if (crypto_sign_verify_detached(signature.data(),
                                    reinterpret_cast<const unsigned char*>(message.data()),
                                    message.size(), key.data()) != 0)
        return std::string("the signature does not match this file, version and platform");
    return std::nullopt;
}

} // namespace kelvora::update
