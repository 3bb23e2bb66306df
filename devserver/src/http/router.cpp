/*
 * Keeps routes in the order they were added and dispatches by splitting the path into segments and
 * comparing them with each pattern; '{name}' segments match anything and are captured into
 * path_params.
 */
#include "http/router.h"

#include "http/envelope.h"

namespace http {

// Empty segments are dropped, so "/a//b/" splits to ["a","b"] and trailing slashes do not matter.
std::vector<std::string> Router::split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        auto end = slash == std::string::npos ? path.size() : slash;
        if (end > start) parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

void Router::add(std::string method, std::string pattern, Handler handler) {
    routes_.push_back({std::move(method), split(pattern), std::move(handler)});
}

bool Router::match(const Route& route, const std::vector<std::string>& parts,
                   std::map<std::string, std::string>* params) {
    if (route.segments.size() != parts.size()) return false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto& seg = route.segments[i];
        // Only a segment longer than two characters counts as a placeholder, so a literal "{}"
        // must match exactly.
        if (seg.size() > 2 && seg.front() == '{' && seg.back() == '}') {
            if (params) (*params)[seg.substr(1, seg.size() - 2)] = parts[i];
        } else if (seg != parts[i]) {
            return false;
        }
    }
    return true;
}

bool Router::matches_path(const std::string& path) const {
    auto parts = split(path);
    for (const auto& r : routes_)
        if (match(r, parts, nullptr)) return true;
    return false;
}

// The first route in added order whose pattern and method fit wins, and GET routes also serve
// HEAD. match runs without params first, so only the chosen route fills path_params. With GET then
// DELETE added on /items/{id}, PUT /items/7 answers 405 with Allow "GET, DELETE"; that answer is
// returned, not thrown, so it can carry the header.
Response Router::dispatch(Request& request) const {
    auto parts = split(request.path);
    std::string allowed;
    for (const auto& r : routes_) {
        if (!match(r, parts, nullptr)) continue;
        if (r.method == request.method || (r.method == "GET" && request.method == "HEAD")) {
            request.path_params.clear();
            match(r, parts, &request.path_params);
            return r.handler(request);
        }
        if (allowed.find(r.method) == std::string::npos) allowed += (allowed.empty() ? "" : ", ") + r.method;
    }
    if (!allowed.empty()) {
        Response r = fail(405, "Method not allowed",
                          {FieldError{"method", codes::OPERATION_NOT_ALLOWED, "Method not allowed"}});
        r.add_header("Allow", allowed);
        return r;
    }
    throw ApiError(404, "path", codes::RESOURCE_NOT_FOUND, "Route not found");
}

}  // namespace http
