/*
 * Builds and checks the HS256 JSON Web Tokens shared with the media service, using libsodium for
 * base64, SHA-256 and HMAC-SHA256. access_claims assembles a claim object and sign_jwt encodes it
 * as header.payload.signature. verify_jwt takes such a token apart and checks it step by step,
 * stopping at the first fault. webhook_genuine builds on verify_jwt: the token's issuer must be
 * the API key and its sha256 claim must match the request body.
 */
#include "api/media_tokens.h"

#include "core/crypto.h"

#include <sodium.h>

namespace api::media {

namespace {

std::string encode(std::string_view bytes, int variant) {
    // The computed length counts a trailing NUL, so the string is cut back to the text libsodium
    // wrote: 3 bytes in the original variant take a 5-byte buffer and end as 4 characters.
    std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), variant);
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

std::string hmac(std::string_view message, std::string_view secret) {
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()), message.size());
    crypto_auth_hmacsha256_final(&state, mac);
    return {reinterpret_cast<const char*>(mac), sizeof mac};
}

std::optional<Json> json_part(std::string_view text) {
    auto raw = base64url_decode(text);
    if (!raw) return std::nullopt;
    auto j = Json::parse(*raw, nullptr, false);
    // Arrays, numbers and unparsable text all count as malformed parts.
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

std::int64_t seconds(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

}  // namespace

std::string base64url(std::string_view bytes) { return encode(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING); }
std::string base64_std(std::string_view bytes) { return encode(bytes, sodium_base64_VARIANT_ORIGINAL); }

std::optional<std::string> base64url_decode(std::string_view text) {
    // Decoded data is shorter than its text, so text.size() bytes suffice. With no ignore set, any
    // character outside the URL-safe alphabet fails.
    std::string out(text.size(), '\0');
    std::size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &length, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
        return std::nullopt;
    out.resize(length);
    return out;
}

std::string sha256(std::string_view bytes) {
    unsigned char out[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return {reinterpret_cast<const char*>(out), sizeof out};
}

std::string sign_jwt(const Json& claims, std::string_view secret) {
    // The header never changes, so it is encoded once.
    static const std::string header = base64url(R"({"alg":"HS256","typ":"JWT"})");
    auto body = header + "." + base64url(claims.dump());
    // The signature covers the encoded header, the dot and the encoded payload, which is exactly
    // the text verify_jwt hashes again.
    return body + "." + base64url(hmac(body, secret));
}

Verified verify_jwt(std::string_view token, std::string_view secret, std::string_view issuer,
                    std::chrono::system_clock::time_point now) {
    auto first = token.find('.');
    auto second = first == std::string_view::npos ? first : token.find('.', first + 1);
    // Exactly two dots: "a.b.c" goes on, while "a.b" and "a.b.c.d" are malformed.
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
        return {TokenFault::Malformed, nullptr};
    auto header = json_part(token.substr(0, first));
    auto claims = json_part(token.substr(first + 1, second - first - 1));
    auto signature = base64url_decode(token.substr(second + 1));
    if (!header || !claims || !signature) return {TokenFault::Malformed, nullptr};
    // Only the one algorithm we issue: "none" or an asymmetric name must never pass.
    if (header->value("alg", Json("")) != "HS256") return {TokenFault::BadAlgorithm, nullptr};
    // The signature is checked before any claim is read, so the time and issuer checks only see
    // claims signed with this secret.
    if (!core::equal_constant_time(*signature, hmac(token.substr(0, second), secret)))
        return {TokenFault::BadSignature, nullptr};
    const auto t = seconds(now);
    constexpr std::int64_t kLeeway = 10;  // clocks of the two processes on one machine still drift a little
    // exp and nbf are optional, but a present non-numeric value is a fault. With exp 1000 the
    // token still passes at 1010 and fails from 1011; with nbf 1000 it is valid from 990.
    if (claims->contains("exp") && (!(*claims)["exp"].is_number() || (*claims)["exp"].get<std::int64_t>() + kLeeway < t))
        return {TokenFault::Expired, nullptr};
    if (claims->contains("nbf") && (!(*claims)["nbf"].is_number() || (*claims)["nbf"].get<std::int64_t>() - kLeeway > t))
        return {TokenFault::NotYetValid, nullptr};
    if (claims->value("iss", Json("")) != issuer) return {TokenFault::WrongIssuer, nullptr};
    return {TokenFault::None, std::move(*claims)};
}

Json access_claims(std::string_view api_key, std::string_view identity, std::string_view name, const Grant& grant,
                   std::chrono::seconds ttl, std::chrono::system_clock::time_point now) {
    Json video = Json::object();
    if (!grant.room.empty()) video["room"] = grant.room;
    if (grant.room_join) video["roomJoin"] = true;
    if (grant.room_admin) video["roomAdmin"] = true;
    if (grant.room_record) video["roomRecord"] = true;
    // Publish and subscribe rights are written only for grants that join a room.
    if (grant.room_join) {
        video["canPublish"] = grant.can_publish;
        video["canSubscribe"] = grant.can_subscribe;
    }
    // nbf is now and exp is now plus ttl: at second 1000 with five minutes, exp is 1300.
    Json claims = {{"iss", api_key}, {"nbf", seconds(now)}, {"exp", seconds(now + ttl)}, {"video", video}};
    if (!identity.empty()) {
        claims["sub"] = identity;
        claims["jti"] = identity;
    }
    if (!name.empty()) claims["name"] = name;
    return claims;
}

bool webhook_genuine(std::string_view authorization, std::string_view body, std::string_view api_key,
                     std::string_view secret) {
    auto token = authorization;
    // A header without the Bearer prefix is tried as the bare token.
    if (token.rfind("Bearer ", 0) == 0) token.remove_prefix(7);
    if (token.empty()) return false;
    auto checked = verify_jwt(token, secret, api_key);
    if (checked.fault != TokenFault::None) return false;
    auto claimed = checked.claims.value("sha256", Json(""));
    if (!claimed.is_string()) return false;
    // The claim must be the standard, padded base64 of the body's raw SHA-256, which is 44
    // characters for its 32 bytes.
    return core::equal_constant_time(claimed.get<std::string>(), base64_std(sha256(body)));
}

}  // namespace api::media
