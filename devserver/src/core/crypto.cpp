/*
 * Wraps libsodium for the server's secrets: hex tokens, six-digit codes, BLAKE2b digests of
 * tokens, argon2id password strings and a comparison that does not stop at the first differing
 * byte. Every function assumes crypto_init succeeded first.
 */
#include "core/crypto.h"

#include <sodium.h>

#include <stdexcept>

namespace core {

void crypto_init() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
}

static std::string to_hex(const unsigned char* bytes, std::size_t n) {
    // Room for two hex digits per byte plus the NUL that sodium_bin2hex writes, which pop_back
    // drops: 32 bytes give 64 characters.
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, n);
    out.pop_back();
    return out;
}

std::string random_token() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return to_hex(bytes, sizeof bytes);
}

std::string random_code() {
    std::string code(6, '0');
    // randombytes_uniform(10) yields 0 to 9 without modulo bias; leading zeros stay, so each code
    // has six characters.
    for (auto& c : code) c = static_cast<char>('0' + randombytes_uniform(10));
    return code;
}

std::string token_hash(std::string_view token) {
    unsigned char out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr, 0);
    return to_hex(out, sizeof out);
}

std::string hash_password(std::string_view password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return out;
}

bool verify_password(std::string_view password, const std::string& hash) {
    if (hash.empty()) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool equal_constant_time(std::string_view a, std::string_view b) {
    // Unequal lengths return early; only equal-length inputs are compared in constant time.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace core
