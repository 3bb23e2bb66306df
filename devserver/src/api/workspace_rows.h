// Rows that belong to one workspace (categories, chat roles, groups, channels): finding
// the one a request names, and moving a list of them to the order the client worked out.
// An id of another workspace is answered exactly like an id that does not exist.
#pragma once

#include "api/services.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace api {

// A table with `id`, `workspace_id` and (for reordering) `position` columns, and how a
// missing row is answered. Every text here is fixed in code, never taken from a request.
struct WorkspaceRows {
    const char* table;
    const char* not_found_code;
    const char* not_found_message;
    const char* condition = nullptr;  // what else a row must meet to count, e.g. "type = 'group'"
};

// The row with that id in the workspace, or nullopt.
std::optional<Json> workspace_row(const Services& s, const WorkspaceRows& rows, std::int64_t id,
                                  std::int64_t workspace_id);
// The row named by id text (a path parameter); 404 on `field` when the text is not an id
// or the workspace has no such row.
Json require_workspace_row(const Services& s, const WorkspaceRows& rows, std::string_view id_text,
                           std::int64_t workspace_id, const char* field = "id");

// Called for each item of a reorder inside its transaction, once the row's position is set.
using ReorderStep = std::function<void(const Json& item, std::int64_t id)>;

// Sets `position` of every row listed in body[list] as [{"id", "order"}, ...], all or none:
// 422 on `list` when it is not a list (or too long) or an item lacks an id or a
// non-negative integer order; 404 on `list` for a row not in the workspace. Answers the
// ids in the order given.
std::vector<std::int64_t> reorder_rows(Services& s, const WorkspaceRows& rows, const Json& body, const char* list,
                                       std::int64_t workspace_id, const ReorderStep& each = nullptr);

}  // namespace api
