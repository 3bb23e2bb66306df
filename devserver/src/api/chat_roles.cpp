// Chat roles: the permissions they grant, the colour of their members' names and their
// order (lower first; a member's name takes the colour of their first role). Reading is
// open to every member (mentions and colours need it); writing needs manage_roles.
#include "api/chat_records.h"
#include "api/groups.h"
#include "api/realtime.h"
#include "api/workspace_rows.h"
#include "http/body.h"

#include <array>
#include <cctype>

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// The fixed set of permission keys. Both permissions_of and read_role build objects with exactly
// these keys, so a stored or sent key outside this list is dropped, and a missing one reads as
// false.
constexpr std::array<const char*, 7> kPermissions = {
    "manage_groups", "manage_threads", "edit_delete_others_groups", "edit_delete_others_threads",
    "change_groups_labels_order", "manage_labels", "manage_roles"};
// Longest role name that require_string accepts for "name".
constexpr std::size_t kMaxRoleName = 60;
// Pairs the chat_roles table with the not-found code and message that require_workspace_row and
// reorder_rows use for a role id outside the member's workspace.
const WorkspaceRows kRoles{"chat_roles", group_codes::ROLE_NOT_FOUND, "Role system chat not found"};

// Accepts only the short and long hash forms. "#1a2B3c" (7 chars) and "#abc" (4 chars) pass, while
// "#abcd" (5 chars) and "1a2b3c" (no '#') fail. The unsigned char cast keeps isxdigit defined for
// bytes above 127.
bool hex_colour(const std::string& text) {
    if ((text.size() != 7 && text.size() != 4) || text[0] != '#') return false;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// The column holds JSON text. Parsing with exceptions off turns malformed text into a discarded
// value, which is not an object, so every key comes out false, as it does for a null column. Only
// a literal true grants a permission, so a stored 1 or "true" reads as false.
Json permissions_of(const Json& stored) {
    Json parsed = stored.is_string() ? Json::parse(stored.get<std::string>(), nullptr, false) : Json();
    Json out = Json::object();
    for (const char* key : kPermissions) out[key] = parsed.is_object() && parsed.value(key, false) == true;
    return out;
}

// Lists only active members, sorted by display name, with ids as text like every chat record.
Json members_of(const Services& s, std::int64_t role_id) {
    Json list = Json::array();
    for (const auto& m : s.db.rows("SELECT mb.id, mb.display_name FROM chat_role_members rm JOIN members mb ON mb.id = rm.member_id "
                                   "WHERE rm.chat_role_id = ? AND mb.status = 'active' ORDER BY mb.display_name",
                                   {role_id}))
        list.push_back({{"id", id_text(m["id"])}, {"name", m["display_name"]}});
    return list;
}

// Members are loaded even when the list is left out, because members_count is their number. A
// colour stored as the empty string is reported as null, meaning the default. A null position
// reads as order 0.
Json role_record(const Services& s, const Json& row, bool with_members) {
    auto members = members_of(s, row["id"].get<std::int64_t>());
    Json record = {{"id", id_text(row["id"])},
                   {"name", row["name"]},
                   {"color", row["color"].is_string() && !row["color"].get<std::string>().empty() ? row["color"] : Json(nullptr)},
                   {"order", int_or(row["position"])},
                   {"permissions", permissions_of(row["permissions"])},
                   {"members_count", members.size()},
                   {"updatedAt", row.contains("updated_at") && row["updated_at"].is_string() ? row["updated_at"] : Json(nullptr)}};
    if (with_members) record["members"] = members;
    return record;
}

// Every write handler calls this before reading the body, so a member without manage_roles gets
// 403 on "role" whatever they send.
void require_manage_roles(const Services& s, const MemberScope& scope) {
    require_chat_permission(s, scope, "manage_roles", "role");
}

// The path id is looked up only among the member's own workspace roles.
Json require_role(const Services& s, const Request& r, const MemberScope& scope) {
    return require_workspace_row(s, kRoles, r.path_params.at("id"), scope.workspace_id);
}

// A role request after validation. Edits store all of it, replacing what was there before.
struct RoleInput {
    std::string name;
    std::string color;  // empty: the default colour
    Json permissions;
    std::vector<std::int64_t> members;
};

// self is the id of the role being edited, and it is left out of the duplicate-name check so a
// role can keep its own name. Omitted permissions or memberIds become all-false and empty, so an
// edit without them clears them.
RoleInput read_role(const Services& s, const Request& r, const MemberScope& scope, std::optional<std::int64_t> self) {
    auto body = http::parse_object(r);
    RoleInput in;
    in.name = http::require_string(body, "name", kMaxRoleName);
    // An absent, null or empty colour leaves color empty, which means the default colour. Any
    // other value must be a string that passes hex_colour.
    if (body.contains("color") && !body["color"].is_null()) {
        if (!body["color"].is_string()) throw ApiError(422, "color", codes::INVALID_DATA, "color must be a hex colour");
        in.color = body["color"].get<std::string>();
        if (!in.color.empty() && !hex_colour(in.color))
            throw ApiError(422, "color", codes::INVALID_DATA, "color must be a hex colour");
    }
    in.permissions = Json::object();
    // An absent "permissions" is treated like null, which sets every key to false. Binding the
    // temporary Json() to a const reference keeps it alive for the whole function.
    const Json& given = body.contains("permissions") ? body["permissions"] : Json();
    if (!given.is_null() && !given.is_object())
        throw ApiError(422, "permissions", codes::INVALID_DATA, "permissions must be an object");
    // Each known key must be a boolean when present. Unknown keys are ignored rather than
    // rejected.
    for (const char* key : kPermissions) {
        if (given.is_object() && given.contains(key) && !given[key].is_boolean())
            throw ApiError(422, "permissions", codes::INVALID_DATA, std::string(key) + " must be true or false");
        in.permissions[key] = given.is_object() && given.value(key, false) == true;
    }
    // Capped at 5000 entries, and each id costs one query to confirm it is an active member of
    // this workspace. Duplicate ids are not rejected here.
    if (body.contains("memberIds") && !body["memberIds"].is_null()) {
        if (!body["memberIds"].is_array() || body["memberIds"].size() > 5000)
            throw ApiError(422, "memberIds", codes::INVALID_DATA, "memberIds must be a list of ids");
        for (const auto& v : body["memberIds"]) {
            auto id = http::parse_id(v);
            if (!id || !s.db.row("SELECT 1 AS ok FROM members WHERE id = ? AND workspace_id = ? AND status = 'active'",
                                 {*id, scope.workspace_id}))
                throw ApiError(422, "memberIds", codes::INVALID_DATA, "Unknown member");
            in.members.push_back(*id);
        }
    }
    // Names are unique per workspace ignoring case, so "Admins" clashes with "admins" and the
    // request gets 409.
    auto same = s.db.row("SELECT id FROM chat_roles WHERE workspace_id = ? AND lower(name) = lower(?) AND id <> ?",
                         {scope.workspace_id, in.name, self.value_or(0)});
    if (same) throw ApiError(409, "name", group_codes::ROLE_NAME_EXISTS, "Role system chat name already exists");
    return in;
}

// Replaces the whole member set by deleting all rows and then inserting. Both callers run this
// inside a transaction, so a failed insert leaves the old set in place.
void store_members(Services& s, std::int64_t role_id, const std::vector<std::int64_t>& members) {
    s.db.exec("DELETE FROM chat_role_members WHERE chat_role_id = ?", {role_id});
    for (auto m : members)
        s.db.exec("INSERT OR IGNORE INTO chat_role_members (chat_role_id, member_id) VALUES (?, ?)", {role_id, m});
}

// Name colours come from the roles, and the member directory carries them: the team notice
// makes every client of the workspace read the directory again.
void tell_workspace(Services& s, std::int64_t workspace_id, const std::string& action, const Json& id) {
    // Does nothing without a realtime server. Reordering passes a null id because no single role
    // changed.
    if (s.live) s.live->notify_mutation(workspace_id, "team-mutation", action, id, {{"chat_role_id", id}});
}

// An empty search matches every role, which is why search is bound twice: once for the emptiness
// test and once for the case-insensitive substring test. Ties in position fall back to id, so the
// order stays stable.
Response list_roles(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto search = r.query_value("search");
    Json list = Json::array();
    for (const auto& c : s.db.rows("SELECT * FROM chat_roles WHERE workspace_id = ? "
                                   "AND (? = '' OR instr(lower(name), lower(?)) > 0) ORDER BY position, id",
                                   {scope.workspace_id, search, search}))
        list.push_back(role_record(s, c, false));
    return http::ok(list);
}

Response role_details(Services& s, Request& r) {
    auto scope = require_member(s, r);
    return http::ok(role_record(s, require_role(s, r, scope), true));
}

// The new role goes last. The first role of a workspace gets 0 (COALESCE yields -1), and with
// positions 0, 1 and 4 the new one gets 5.
Response create_role(Services& s, Request& r) {
    auto scope = require_member(s, r);
    require_manage_roles(s, scope);
    auto in = read_role(s, r, scope, std::nullopt);
    // Reading the highest position, inserting the role and storing its members happen in one
    // transaction.
    store::Db::Transaction tx(s.db);
    auto last = s.db.row("SELECT COALESCE(MAX(position), -1) AS p FROM chat_roles WHERE workspace_id = ?", {scope.workspace_id});
    auto now = store::now_iso();
    auto id = s.db.insert("INSERT INTO chat_roles (workspace_id, name, color, permissions, position, updated_at) "
                          "VALUES (?, ?, ?, ?, ?, ?)",
                          {scope.workspace_id, in.name, in.color, in.permissions.dump(), int_or((*last)["p"], -1) + 1, now});
    store_members(s, id, in.members);
    tx.commit();
    // The notice goes out only after commit, so clients that reread the directory see the new
    // role.
    tell_workspace(s, scope.workspace_id, "create", id_text(id));
    // Rereads the stored row so the response shows the stored values.
    auto row = s.db.row("SELECT * FROM chat_roles WHERE id = ?", {id});
    return http::ok(role_record(s, *row, true), "Role added successfully!", nullptr, 201);
}

// Keeps the role's position; only reorder_roles changes it.
Response edit_role(Services& s, Request& r) {
    auto scope = require_member(s, r);
    require_manage_roles(s, scope);
    auto role = require_role(s, r, scope);
    auto id = role["id"].get<std::int64_t>();
    auto in = read_role(s, r, scope, id);
    store::Db::Transaction tx(s.db);
    s.db.exec("UPDATE chat_roles SET name = ?, color = ?, permissions = ?, updated_at = ? WHERE id = ?",
              {in.name, in.color, in.permissions.dump(), store::now_iso(), id});
    store_members(s, id, in.members);
    tx.commit();
    tell_workspace(s, scope.workspace_id, "update", id_text(id));
    auto row = s.db.row("SELECT * FROM chat_roles WHERE id = ?", {id});
    return http::ok(role_record(s, *row, true), "Role edited successfully!");
}

// Deletes only the chat_roles row, then tells the workspace.
Response delete_role(Services& s, Request& r) {
    auto scope = require_member(s, r);
    require_manage_roles(s, scope);
    auto role = require_role(s, r, scope);
    s.db.exec("DELETE FROM chat_roles WHERE id = ?", {role["id"]});
    tell_workspace(s, scope.workspace_id, "delete", id_text(role["id"]));
    return http::ok(nullptr, "Role deleted successfully!");
}

// The client works out the new order; every role named must be one of this workspace's.
Response reorder_roles(Services& s, Request& r) {
    // The order comes from the body's "roles" list, and reorder_rows checks that each id belongs
    // to this workspace.
    auto scope = require_member(s, r);
    require_manage_roles(s, scope);
    reorder_rows(s, kRoles, http::parse_object(r), "roles", scope.workspace_id);
    tell_workspace(s, scope.workspace_id, "update", nullptr);
    return http::ok(nullptr, "Role edited successfully!");
}

}  // namespace

// Reading needs only membership. Create, edit, delete and order check manage_roles inside their
// handlers.
void register_chat_role_routes(http::Router& router, Services& s) {
    router.add("GET", "/v2/role-system-chats", bind(s, list_roles));
    router.add("POST", "/v2/role-system-chats", bind(s, create_role));
    router.add("PATCH", "/v2/role-system-chats/order", bind(s, reorder_roles));
    router.add("GET", "/v2/role-system-chats/{id}", bind(s, role_details));
    router.add("PATCH", "/v2/role-system-chats/{id}", bind(s, edit_role));
    router.add("DELETE", "/v2/role-system-chats/{id}", bind(s, delete_role));
}

}  // namespace api
