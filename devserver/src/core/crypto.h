// Secrets: random tokens and codes from libsodium, argon2id password hashes,
// and keyed hashes so that no token is stored in the clear.
#pragma once

#include <string>
#include <string_view>

namespace core {

void crypto_init();                               // once, before any other call
std::string random_token();                       // 256 random bits, hex
std::string random_code();                        // six decimal digits
std::string token_hash(std::string_view token);   // BLAKE2b, hex; what the store keeps
std::string hash_password(std::string_view password);
bool verify_password(std::string_view password, const std::string& hash);
bool equal_constant_time(std::string_view a, std::string_view b);

}  // namespace core
