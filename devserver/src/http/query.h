// Numbers in the query string: a malformed one answers 422 on its name, never a guess.
#pragma once

#include "http/envelope.h"

#include <optional>

namespace http {

// A positive integer: nullopt when the parameter is absent or empty; 422 with `message`
// ("<name> must be an id" when empty) when it is not one.
std::optional<std::int64_t> query_id(const Request& r, const std::string& name, const std::string& message = "");

// A positive integer: `fallback` when absent; a larger one than `max` counts as `max`.
std::int64_t query_number(const Request& r, const std::string& name, std::int64_t fallback, std::int64_t max);

// "page" (from 1) and "perPage" of a paged list.
struct PageRequest {
    std::int64_t page = 1;
    std::int64_t per_page = 10;
    std::int64_t offset() const { return (page - 1) * per_page; }
};
PageRequest page_request(const Request& r, std::int64_t default_per_page, std::int64_t max_per_page);

}  // namespace http
