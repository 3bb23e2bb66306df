#include "http/cors.h"

#include "http/envelope.h"

#include <algorithm>
#include <cctype>

namespace http {
namespace {

const char* kAllowedHeaders =
    "content-type, fingerprint, x-forwarded-for, x-workspace-id, x-platform, sentry-trace, baggage";

// An empty Host never matches, so a request without one is never same-origin.
bool same_origin(const Request& r, const std::string& origin) {
    const auto& host = r.header("host");
    return !host.empty() && (origin == "http://" + host || origin == "https://" + host);
}

}  // namespace

bool Cors::origin_permitted(const Request& r) const {
    const auto& origin = r.header("origin");
    return origin.empty() || same_origin(r, origin) || configured(origin);
}

bool Cors::is_preflight(const Request& r) const {
    return r.method == "OPTIONS" && !r.header("access-control-request-method").empty();
}

Response Cors::preflight(const Request& r) const {
    const auto& origin = r.header("origin");
    if (!origin.empty() && !same_origin(r, origin) && !configured(origin))
        return fail(403, "Origin not allowed", {FieldError{"origin", codes::PERMISSION_DENIED, "Origin not allowed"}});
    Response res;
    res.status = 204;
    res.content_type.clear();
    decorate(r, res);
    res.add_header("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS");
    res.add_header("Access-Control-Allow-Headers", kAllowedHeaders);
    res.add_header("Access-Control-Max-Age", "600");
    return res;
}

void Cors::decorate(const Request& r, Response& res) const {
    const auto& origin = r.header("origin");
    if (origin.empty()) return;
    // Vary: Origin goes out for every request that has an Origin, allowed or not, so caches keep
    // answers for different origins apart.
    res.add_header("Vary", "Origin");
    if (!configured(origin) && !same_origin(r, origin)) return;
    res.add_header("Access-Control-Allow-Origin", origin);
    res.add_header("Access-Control-Allow-Credentials", "true");
}

}  // namespace http
