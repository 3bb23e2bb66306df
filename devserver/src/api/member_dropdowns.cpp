// The paged pickers of the office's people: its members (for adding to a group) and its
// workspace roles (for an invitation).
#include "api/chat_records.h"
#include "api/groups.h"
#include "http/body.h"
#include "http/query.h"

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// Lists the office's members for a picker, searched and paged, with the total for the same filter
// in meta.
Response members_dropdown(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto page = http::page_request(r, 120, 200);
    auto search = r.query_value("search");
    auto deleted = r.query_value("is_deleted");
    // Accepts only "true", "false" or no value: true lists removed members and anything else lists
    // active ones.
    if (!deleted.empty() && deleted != "true" && deleted != "false")
        throw ApiError(422, "is_deleted", codes::INVALID_DATA, "is_deleted must be true or false");
    const std::string status = deleted == "true" ? "removed" : "active";
    // An empty search matches every row; otherwise it is a case-insensitive substring of the
    // display name or the email, which is why search is bound three times.
    const std::string where = " FROM members mb JOIN users u ON u.id = mb.user_id WHERE mb.workspace_id = ? AND mb.status = ? "
                              "AND (? = '' OR instr(lower(mb.display_name), lower(?)) > 0 OR instr(lower(u.email), lower(?)) > 0)";
    store::Params params = {scope.workspace_id, status, search, search, search};
    // The count runs on the five filter parameters before per_page and offset are appended for the
    // list query.
    auto total = s.db.row("SELECT COUNT(*) AS n" + where, params);
    params.emplace_back(page.per_page);
    params.emplace_back(page.offset());
    Json list = Json::array();
    // Ordering by name and then id keeps pages stable when names repeat. int_or turns is_owner
    // into an integer, and any nonzero value becomes true.
    for (const auto& m : s.db.rows("SELECT mb.id, mb.display_name, u.email, mb.is_owner" + where +
                                       " ORDER BY mb.display_name, mb.id LIMIT ? OFFSET ?",
                                   params))
        list.push_back({{"id", id_text(m["id"])},
                        {"name", m["display_name"]},
                        {"email", m["email"]},
                        {"is_owner", int_or(m["is_owner"]) != 0}});
    return http::ok(list, "", http::page_meta(page.page, page.per_page, (*total)["n"].get<std::int64_t>()));
}

Response roles_dropdown(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto page = http::page_request(r, 100, 200);
    // The total counts every role of the office, and the list is paged by id.
    auto total = s.db.row("SELECT COUNT(*) AS n FROM roles WHERE workspace_id = ?", {scope.workspace_id});
    Json list = Json::array();
    for (const auto& role : s.db.rows("SELECT id, name FROM roles WHERE workspace_id = ? ORDER BY id LIMIT ? OFFSET ?",
                                      {scope.workspace_id, page.per_page, page.offset()}))
        list.push_back({{"id", id_text(role["id"])}, {"name", role["name"]}});
    return http::ok(list, "", http::page_meta(page.page, page.per_page, (*total)["n"].get<std::int64_t>()));
}

}  // namespace

void register_member_dropdown_routes(http::Router& router, Services& s) {
    router.add("GET", "/v2/dropdowns/workspace/members", bind(s, members_dropdown));
    router.add("GET", "/v2/dropdowns/workspace/roles", bind(s, roles_dropdown));
}

}  // namespace api
