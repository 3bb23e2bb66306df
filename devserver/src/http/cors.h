// Cross-origin rules: credentials for the configured origins only, origin
// checks for state-changing requests and WebSocket handshakes.
#pragma once

#include "http/message.h"

#include <optional>
#include <set>
#include <string>

namespace http {

class Cors {
public:
    explicit Cors(std::set<std::string> allowed_origins) : allowed_(std::move(allowed_origins)) {}

    // Same origin (Origin equals http://<Host>), a configured origin, or no Origin at all.
    bool origin_permitted(const Request& request) const;
    bool is_preflight(const Request& request) const;
    Response preflight(const Request& request) const;
    // Adds the CORS headers for an allowed cross origin.
    void decorate(const Request& request, Response& response) const;

private:
    bool configured(const std::string& origin) const { return allowed_.count(origin) > 0; }
    std::set<std::string> allowed_;
};

}  // namespace http
