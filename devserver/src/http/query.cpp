/*
 * Reads ids and bounded page numbers from the query string, turning bad text into a 422 on the
 * parameter's name.
 */
#include "http/query.h"

#include "http/body.h"

#include <algorithm>

namespace http {

namespace {
// Far beyond any list here, and small enough that page * perPage cannot overflow.
constexpr std::int64_t kMaxPage = 1'000'000;
}  // namespace

std::optional<std::int64_t> query_id(const Request& r, const std::string& name, const std::string& message) {
    auto text = r.query_value(name);
    // An empty value, as in "?page=", counts as absent.
    if (text.empty()) return std::nullopt;
    auto n = parse_id_text(text);
    // E.g. "perPage=abc" fails here with "perPage must be a positive number".
    if (!n) throw ApiError(422, name, codes::INVALID_DATA, message.empty() ? name + " must be an id" : message);
    return n;
}

std::int64_t query_number(const Request& r, const std::string& name, std::int64_t fallback, std::int64_t max) {
    auto n = query_id(r, name, name + " must be a positive number");
    // A value above max is clamped, e.g. "perPage=500" with max 100 gives 100.
    return n ? std::min(*n, max) : fallback;
}

PageRequest page_request(const Request& r, std::int64_t default_per_page, std::int64_t max_per_page) {
    return {query_number(r, "page", 1, kMaxPage), query_number(r, "perPage", default_per_page, max_per_page)};
}

}  // namespace http
