/*
 * Verifies a downloaded update file against a detached Ed25519 signature over a short text that
 * names the application, target, version and the file's SHA-256. verifyUpdateFile checks the key
 * and signature encodings before hashing, so malformed input fails without reading the file. The
 * digest comes from sha256FileHex, is joined by signedUpdateText, and only then is checked with
 * libsodium. libsodium is initialised once per process before either public entry point does any
 * work.
 */
#include "signature.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <openssl/evp.h>
#include <sodium.h>
#include <unistd.h>
#include <vector>

namespace kelvora::update {

namespace {

void initSodium() {
    static std::once_flag once;
    // A failed initialisation is only reported on stderr; the calls after it go ahead.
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
    // Both checks are needed: decoding may stop early at a non-base64 character, and a short text
    // decodes to fewer bytes than the key or signature requires. Either case makes the text
    // unusable.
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
    // OpenSSL's SHA-256 uses the CPU's SHA extensions: several times libsodium's
    // portable code, which matters for a file of hundreds of megabytes.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digestState(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!digestState || EVP_DigestInit_ex(digestState.get(), EVP_sha256(), nullptr) != 1) {
        ::close(fd);
        error = "SHA-256 is not available";
        return {};
    }
    // A 1 MiB buffer keeps memory use flat however large the file is.
    std::vector<unsigned char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            // A read interrupted by a signal is retried, not treated as a failure.
            if (errno == EINTR) continue;
            error = errnoText("read", path, errno);
            ::close(fd);
            return {};
        }
        EVP_DigestUpdate(digestState.get(), buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    unsigned char digest[crypto_hash_sha256_BYTES];
    unsigned int digestLength = 0;
    EVP_DigestFinal_ex(digestState.get(), digest, &digestLength);
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

std::string signedUpdateText(const std::string& appName, const std::string& target,
                             const std::string& version, const std::string& sha256Hex) {
    // For target "linux-amd64" and version "1.32.0", the text is the app name, "linux-amd64",
    // "1.32.0" and the 64 hex digits, each separated by one space.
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
    // A successful digest is always 64 hex characters, so an empty one means sha256FileHex failed
    // and filled `error`.
    if (digest.empty()) return error;
    const auto message = signedUpdateText(update.appName, update.target, update.version, digest);
    if (crypto_sign_verify_detached(signature.data(),
                                    reinterpret_cast<const unsigned char*>(message.data()),
                                    message.size(), key.data()) != 0)
        return std::string("the signature does not match this file, version and platform");
    return std::nullopt;
}

} // namespace kelvora::update
