/*
 * Builds the JSON success and failure envelopes and the paging meta that REST routes answer with.
 */
#include "http/envelope.h"

namespace http {

// Compact output (indent -1) with error_handler replace, so invalid UTF-8 in user text becomes a
// replacement character instead of throwing.
std::string dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

Response ok(Json data, std::string message, Json meta, int status) {
    Json body = {{"status", true}, {"message", std::move(message)}, {"data", std::move(data)}};
    if (!meta.is_null()) body["meta"] = std::move(meta);
    Response r;
    r.status = status;
    r.body = dump(body);
    return r;
}

Response fail(int status, std::string message, const std::vector<FieldError>& fields) {
    Json list = Json::array();
    for (const auto& f : fields) list.push_back({{"field", f.field}, {"code", f.code}, {"message", f.message}});
    Json body = {{"status", false}, {"message", std::move(message)}, {"data", nullptr}, {"fields", std::move(list)}};
    // Some callers read the first code at the top level too.
    if (!fields.empty()) body["code"] = fields.front().code;
    Response r;
    r.status = status;
    r.body = dump(body);
    return r;
}

Response fail(const ApiError& error) { return fail(error.status, error.what(), error.fields); }

Json page_meta(std::int64_t page, std::int64_t per_page, std::int64_t total) {
    // Ceiling division with a floor of 1: total 25 and per_page 10 give (25+9)/10 = 3, while total
    // 0 or per_page 0 give 1. next appears only before the last page, so page 3 of 3 has none.
    std::int64_t last = per_page > 0 ? std::max<std::int64_t>(1, (total + per_page - 1) / per_page) : 1;
    Json meta = {{"currentPage", page}, {"lastPage", last}, {"perPage", per_page}, {"total", total}};
    if (page < last) meta["next"] = page + 1;
    return meta;
}

}  // namespace http
