// The routing table: method + path pattern ("/leave-requests/{id}/return") -> handler.
#pragma once

#include "http/message.h"

#include <functional>
#include <string>
#include <vector>

namespace http {

using Handler = std::function<Response(Request&)>;

class Router {
public:
    void add(std::string method, std::string pattern, Handler handler);

    // Fills request.path_params and calls the handler. A path that no pattern matches
    // throws ApiError 404; a known path with another method throws 405 (with "Allow").
    Response dispatch(Request& request) const;
    bool matches_path(const std::string& path) const;

private:
    struct Route {
        std::string method;
        std::vector<std::string> segments;
        Handler handler;
    };
    static std::vector<std::string> split(const std::string& path);
    static bool match(const Route& route, const std::vector<std::string>& parts,
                      std::map<std::string, std::string>* params);
    std::vector<Route> routes_;
};

}  // namespace http
