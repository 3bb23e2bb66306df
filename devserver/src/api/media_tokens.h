// Access tokens of the media service (JWT, HS256, keyed by the shared API
// secret) and the check of the service's signed webhooks.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace api::media {

using Json = nlohmann::json;

std::string base64url(std::string_view bytes);
std::optional<std::string> base64url_decode(std::string_view text);
std::string base64_std(std::string_view bytes);
std::string sha256(std::string_view bytes);  // raw 32 bytes

// header.payload.signature with HS256 over the claims as given.
std::string sign_jwt(const Json& claims, std::string_view secret);

enum class TokenFault { None, Malformed, BadAlgorithm, BadSignature, Expired, NotYetValid, WrongIssuer };
struct Verified {
    TokenFault fault = TokenFault::None;
    Json claims;
};
// Checks shape, algorithm, signature (constant time), exp/nbf against `now` and the issuer.
Verified verify_jwt(std::string_view token, std::string_view secret, std::string_view issuer,
                    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

struct Grant {
    std::string room;
    bool room_join = false;
    bool room_admin = false;
    bool room_record = false;
    bool can_publish = false;
    bool can_subscribe = false;
};
// The claims of a token for `identity` (empty for server calls) with the video grant, valid `ttl`.
Json access_claims(std::string_view api_key, std::string_view identity, std::string_view name, const Grant& grant,
                   std::chrono::seconds ttl, std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// A webhook is genuine when its Authorization token verifies and names the body's SHA-256.
bool webhook_genuine(std::string_view authorization, std::string_view body, std::string_view api_key,
                     std::string_view secret);

}  // namespace api::media
