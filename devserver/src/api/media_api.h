// Calls to the media service's server API (Twirp with JSON bodies, authorised
// by a short-lived token signed with the shared secret).
#pragma once

#include "config.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace api::media {

struct Answer {
    bool ok = false;
    nlohmann::json body;   // the service's JSON answer (or its Twirp error)
    std::string error;     // what went wrong when !ok, for the log
};

// POST /twirp/<service>/<method>. `room` scopes the token's grant; `record` asks for the recording grant.
Answer call(const Config& config, const std::string& service, const std::string& method, const nlohmann::json& body,
            const std::string& room, bool record);

// http://host:port of the configured ws:// or wss:// address; nullopt when it is not one.
std::optional<std::string> api_origin(const std::string& media_url);

}  // namespace api::media
