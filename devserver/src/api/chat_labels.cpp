// Categories of team groups: list, details, create, rename, delete and reorder.
#include "api/chat_records.h"
#include "api/realtime.h"
#include "http/body.h"

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

constexpr std::size_t kMaxNameBytes = 100;

Json label_record(const Json& l) {
    return {{"id", id_text(l["id"])}, {"name", l["name"]}, {"order", l["position"]}};
}

void require_permission(const Services& s, const MemberScope& scope, const char* permission) {
    if (!has_chat_permission(s, scope, permission))
        throw ApiError(403, "chat_labels", codes::PERMISSION_DENIED, "Permission denied");
}

Json require_label(const Services& s, const Request& r, const MemberScope& scope) {
    auto id = http::parse_id_text(r.path_params.at("id"));
    auto l = id ? s.db.row("SELECT * FROM chat_labels WHERE id = ? AND workspace_id = ?", {*id, scope.workspace_id})
                : std::nullopt;
    if (!l) throw ApiError(404, "id", codes::RESOURCE_NOT_FOUND, "Category not found");
    return *l;
}

void announce(Services& s, std::int64_t workspace_id, const Json& id) {
    if (s.live) s.live->emit_to_workspace(workspace_id, "chat:label-mutation", {{"data", {{"id", id_text(id)}}}});
}

Response list_labels(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto search = r.query_value("search");
    Json list = Json::array();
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
    if (s.live) s.live->emit_to_workspace(scope.workspace_id, "chat:updated", Json::object());
    return http::ok(label_record(label), "Category edited successfully!");
}

Response delete_label(Services& s, Request& r) {
    auto scope = require_member(s, r);
    require_permission(s, scope, "manage_labels");
    auto label = require_label(s, r, scope);
    http::parse_object(r, /*allow_empty=*/true);
    {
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
    auto body = http::parse_object(r);
    if (!body.contains("labels") || !body["labels"].is_array() || body["labels"].size() > 1000)
        throw ApiError(422, "labels", codes::REQUIRED_FIELD, "labels must be a list");
    store::Db::Transaction tx(s.db);
    for (const auto& item : body["labels"]) {
        auto id = item.is_object() && item.contains("id") ? http::parse_id(item["id"]) : std::nullopt;
        if (!id || !item.contains("order") || !item["order"].is_number_integer() || item["order"].get<std::int64_t>() < 0)
            throw ApiError(422, "labels", codes::INVALID_DATA, "Each item needs an id and a non-negative order");
        if (s.db.exec("UPDATE chat_labels SET position = ? WHERE id = ? AND workspace_id = ?",
                      {item["order"], *id, scope.workspace_id}) == 0)
            throw ApiError(404, "labels", codes::RESOURCE_NOT_FOUND, "Category not found");
    }
    tx.commit();
    if (s.live)
        for (const auto& item : body["labels"]) announce(s, scope.workspace_id, item["id"]);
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
