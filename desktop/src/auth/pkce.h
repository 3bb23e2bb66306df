#pragma once

#include <string>
#include <string_view>

namespace kelvora::auth {

// Proof Key for Code Exchange with the S256 method: the verifier stays in the
// host until the code is exchanged; only its hash travels with the browser.
struct PkcePair {
    std::string verifier;  // 43 characters of base64url (32 random bytes)
    std::string challenge; // base64url(SHA-256(verifier)), no padding
};

PkcePair makePkcePair();

std::string challengeOf(std::string_view verifier);

// `bytes` random bytes as unpadded base64url text (state values, verifiers).
std::string randomUrlToken(std::size_t bytes);

std::string base64Url(const unsigned char* data, std::size_t size);

} // namespace kelvora::auth
