/*
 * Generates PKCE values with libsodium: random bytes for the verifier and SHA-256 for the
 * challenge, each written as unpadded URL-safe base64.
 */
#include "auth/pkce.h"

#include <stdexcept>
#include <vector>

#include <sodium.h>

namespace kelvora::auth {

namespace {

void ensureSodium() {
    // Safe to call more than once and from several threads.
    if (sodium_init() < 0) throw std::runtime_error("the random source cannot be opened");
}

} // namespace

// The encoded-length macro counts a terminating NUL, so the text is cut at the first NUL. For
// example, 32 bytes end up as 43 characters.
std::string base64Url(const unsigned char* data, std::size_t size) {
    std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(out.find('\0'));
    return out;
}

std::string randomUrlToken(std::size_t bytes) {
    ensureSodium();
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    return base64Url(raw.data(), raw.size());
}

// Hashes the verifier's exact bytes, so the challenge matches only that same string.
std::string challengeOf(std::string_view verifier) {
    ensureSodium();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size());
    return base64Url(digest, sizeof digest);
}

PkcePair makePkcePair() {
    PkcePair pair;
    pair.verifier = randomUrlToken(32);
    pair.challenge = challengeOf(pair.verifier);
    return pair;
}

} // namespace kelvora::auth
