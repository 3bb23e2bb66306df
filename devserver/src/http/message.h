// Plain request and response records. Handlers are functions from one to the
// other; only the server translates them to and from the wire.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace http {

struct Request {
    std::string method;                          // upper case
    std::string target;                          // as received
    std::string path;                            // percent-decoded path without the query
    std::multimap<std::string, std::string> query;  // decoded query parameters
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string remote_address;
    std::map<std::string, std::string> path_params;  // filled by the router

    const std::string& header(const std::string& lower_name) const;
    std::string query_value(const std::string& name) const;  // first value or ""
};

struct Response {
    int status = 200;
    std::string content_type = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;  // extra headers, may repeat (Set-Cookie)
    std::string body;

    void add_header(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }
};

// Percent-decoding; answers false on a malformed escape.
bool url_decode(std::string_view in, std::string& out, bool plus_is_space);
std::string url_encode(std::string_view in);
// Splits a target into decoded path and query; false when it cannot be decoded.
bool split_target(std::string_view target, std::string& path, std::multimap<std::string, std::string>& query);

}  // namespace http
