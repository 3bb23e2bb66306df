// Categories of team groups: list, details, create, rename, delete and reorder.
#include "api/chat_records.h"
#include "api/realtime.h"
#include "api/workspace_rows.h"
#include "http/body.h"

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// Limit in bytes on a category name, passed to require_string for create and rename.
constexpr std::size_t kMaxNameBytes = 100;

// The stored position is exposed to clients as "order".
Json label_record(const Json& l) {
    return {{"id", id_text(l["id"])}, {"name", l["name"]}, {"order", l["position"]}};
}

// Table, error code and message shared by the single-row lookup and the bulk reorder, so both
// report an unknown category the same way.
const WorkspaceRows kLabels{"chat_labels", codes::RESOURCE_NOT_FOUND, "Category not found"};

// Errors from a missing permission are reported against the "chat_labels" field.
void require_permission(const Services& s, const MemberScope& scope, const char* permission) {
    require_chat_permission(s, scope, permission, "chat_labels");
}

// The id comes from the {id} path segment and must belong to the caller's workspace.
Json require_label(const Services& s, const Request& r, const MemberScope& scope) {
    return require_workspace_row(s, kLabels, r.path_params.at("id"), scope.workspace_id);
}

// Tells every connection of the workspace which category changed; nothing is sent when realtime is
// off.
void announce(Services& s, std::int64_t workspace_id, const Json& id) {
    if (s.live) s.live->emit_to_workspace(workspace_id, "chat:label-mutation", {{"data", {{"id", id_text(id)}}}});
}

Response list_labels(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto search = r.query_value("search");
    Json list = Json::array();
    // An empty search matches all; otherwise a case-insensitive substring match. Results follow
    // the position order, with id breaking ties.
    for (const auto& l : s.db.rows("SELECT * FROM chat_labels WHERE workspace_id = ? AND (? = '' OR instr(lower(name), "
                                   "lower(?)) > 0) ORDER BY position, id",
                                   {scope.workspace_id, search, search}))
        list.push_back(label_record(l));
    return http::ok(list);
}

Response get_label(Services& s, Request& r) {
    auto scope = require_member(s, r);
    return http::ok(label_record(require_label(s, r, scope)));
}

Response create_label(Services& s, Request& r) {
    auto scope = require_member(s, r);
    require_permission(s, scope, "manage_labels");
    auto name = http::require_string(http::parse_object(r), "name", kMaxNameBytes);
    // The new category goes last: positions 0, 1 and 4 give 5, and an empty workspace gives 0.
    auto next = s.db.row("SELECT COALESCE(MAX(position) + 1, 0) AS n FROM chat_labels WHERE workspace_id = ?",
                         {scope.workspace_id});
    auto id = s.db.insert("INSERT INTO chat_labels (workspace_id, name, position) VALUES (?, ?, ?)",
                          {scope.workspace_id, name, (*next)["n"]});
    auto label = s.db.row("SELECT * FROM chat_labels WHERE id = ?", {id});
    announce(s, scope.workspace_id, (*label)["id"]);
    return http::ok(label_record(*label), "Category added successfully!", nullptr, 201);
}

Response edit_label(Services& s, Request& r) {
    auto scope = require_member(s, r);
    require_permission(s, scope, "manage_labels");
    auto label = require_label(s, r, scope);
    auto name = http::require_string(http::parse_object(r), "name", kMaxNameBytes);
    s.db.exec("UPDATE chat_labels SET name = ? WHERE id = ?", {name, label["id"]});
    label["name"] = name;
    announce(s, scope.workspace_id, label["id"]);
    // A rename also affects how group chats show their category, hence the extra chat:updated
    // broadcast.
    if (s.live) s.live->emit_to_workspace(scope.workspace_id, "chat:updated", Json::object());
    return http::ok(label_record(label), "Category edited successfully!");
}

Response delete_label(Services& s, Request& r) {
    auto scope = require_member(s, r);
    require_permission(s, scope, "manage_labels");
    auto label = require_label(s, r, scope);
    // Accepts an empty body but still rejects one that is not a JSON object.
    http::parse_object(r, /*allow_empty=*/true);
    {
        // Detaching the groups and deleting the row commit together, so no chat is left pointing
        // at a missing category.
        store::Db::Transaction tx(s.db);
        // Its groups stay, without a category.
        s.db.exec("UPDATE chats SET label_id = NULL WHERE label_id = ?", {label["id"]});
        s.db.exec("DELETE FROM chat_labels WHERE id = ?", {label["id"]});
        tx.commit();
    }
    announce(s, scope.workspace_id, label["id"]);
    if (s.live) s.live->emit_to_workspace(scope.workspace_id, "chat:updated", Json::object());
    return http::ok(nullptr, "Category deleted successfully!");
}

Response reorder_labels(Services& s, Request& r) {
    auto scope = require_member(s, r);
    require_permission(s, scope, "change_groups_labels_order");
    // Every category whose position reorder_rows changed is announced separately.
    auto moved = reorder_rows(s, kLabels, http::parse_object(r), "labels", scope.workspace_id);
    for (auto id : moved) announce(s, scope.workspace_id, id);
    return http::ok(nullptr, "Category edited successfully!");
}

}  // namespace

void register_chat_label_routes(http::Router& router, Services& s) {
    router.add("GET", "/v2/chat-labels", bind(s, list_labels));
    router.add("POST", "/v2/chat-labels", bind(s, create_label));
    router.add("PATCH", "/v2/chat-labels/bulk", bind(s, reorder_labels));
    router.add("GET", "/v2/chat-labels/{id}", bind(s, get_label));
    router.add("PATCH", "/v2/chat-labels/{id}", bind(s, edit_label));
    router.add("DELETE", "/v2/chat-labels/{id}", bind(s, delete_label));
}

}  // namespace api
