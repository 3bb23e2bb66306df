/*
 * Implements the workspace-scoped lookups and the reorder declared in the header. Every query is
 * built from a WorkspaceRows description whose table and condition are fixed text. Each lookup
 * binds both the row id and the workspace id, so a row in another workspace is simply not found.
 * reorder_rows checks each listed row with that same lookup before updating it, all inside one
 * transaction.
 */
#include "api/workspace_rows.h"

#include "http/body.h"

namespace api {
using http::ApiError;
namespace codes = http::codes;

namespace {

// One request may reorder a whole section, not an unbounded number of rows.
constexpr std::size_t kMaxReorderItems = 1000;

// Example: table channels with condition type = 'group' gives SELECT * FROM channels WHERE id = ?
// AND workspace_id = ? AND type = 'group'.
std::string select_one(const WorkspaceRows& rows) {
    std::string sql = std::string("SELECT * FROM ") + rows.table + " WHERE id = ? AND workspace_id = ?";
    if (rows.condition) sql += std::string(" AND ") + rows.condition;
    return sql;
}

}  // namespace

std::optional<Json> workspace_row(const Services& s, const WorkspaceRows& rows, std::int64_t id,
                                  std::int64_t workspace_id) {
    return s.db.row(select_one(rows), {id, workspace_id});
}

Json require_workspace_row(const Services& s, const WorkspaceRows& rows, std::string_view id_text,
                           std::int64_t workspace_id, const char* field) {
    // Text that is not an id and an id with no row both raise the same 404 on field.
    auto id = http::parse_id_text(id_text);
    auto row = id ? workspace_row(s, rows, *id, workspace_id) : std::nullopt;
    if (!row) throw ApiError(404, field, rows.not_found_code, rows.not_found_message);
    return *row;
}

std::vector<std::int64_t> reorder_rows(Services& s, const WorkspaceRows& rows, const Json& body, const char* list,
                                       std::int64_t workspace_id, const ReorderStep& each) {
    // The list is checked before the transaction opens, and more than kMaxReorderItems items is
    // refused the same way as a value that is not a list.
    if (!body.contains(list) || !body[list].is_array() || body[list].size() > kMaxReorderItems)
        throw ApiError(422, list, codes::REQUIRED_FIELD, std::string(list) + " must be a list");
    // The update filters by id only; the workspace_row check just before each update keeps it
    // inside the workspace.
    const std::string update = std::string("UPDATE ") + rows.table + " SET position = ? WHERE id = ?";
    std::vector<std::int64_t> ids;
    // Any throw below leaves commit unreached, so positions already written in this loop are not
    // committed.
    store::Db::Transaction tx(s.db);
    for (const auto& item : body[list]) {
        auto id = item.is_object() && item.contains("id") ? http::parse_id(item["id"]) : std::nullopt;
        if (!id || !item.contains("order") || !item["order"].is_number_integer() || item["order"].get<std::int64_t>() < 0)
            throw ApiError(422, list, codes::INVALID_DATA, "Each item needs an id and a non-negative order");
        if (!workspace_row(s, rows, *id, workspace_id))
            throw ApiError(404, list, rows.not_found_code, rows.not_found_message);
        // An id listed twice is written twice, so its last order wins and it appears twice in the
        // answer. Orders need not be distinct: [{id 5, order 0}, {id 9, order 0}] gives both rows
        // position 0.
        s.db.exec(update, {item["order"], *id});
        if (each) each(item, *id);
        ids.push_back(*id);
    }
    tx.commit();
    return ids;
}

}  // namespace api
