// The workspace accounts of a signed-in person, the session record of one of
// them, and what hangs off it (currencies, push token).
#include "api/channel_records.h"
#include "api/chat_records.h"
#include "api/services.h"
#include "api/sms.h"
#include "http/body.h"

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// True only for a present, numeric, nonzero value; null, text and missing fields read as false.
bool flag(const Json& row, const char* name) { return row.contains(name) && row[name].is_number() && row[name].get<std::int64_t>() != 0; }

// Holds the four fields the client shows for a workspace, used both in the list and inside the
// session record.
Json workspace_account(const Json& w) {
    return {{"id", w["id"]}, {"name", w["name"]}, {"domain", w["domain"]}, {"type", w["type"]}};
}

// Lists only workspaces where the user's membership is active, in workspace id order; the answer
// is an empty list when there are none.
Response workspaces_list(Services& s, Request& r) {
    auto who = require_signed_in(s, r);
    auto rows = s.db.rows(
        "SELECT w.* FROM workspaces w JOIN members m ON m.workspace_id = w.id "
        "WHERE m.user_id = ? AND m.status = 'active' ORDER BY w.id",
        {who.user_id});
    Json list = Json::array();
    for (const auto& w : rows) list.push_back(workspace_account(w));
    return http::ok(list);
}

// Null when the member has no role or the role row is gone. Otherwise there is one entry per
// role_permissions row, ordered by tab id, with each can_ column made a boolean through flag.
Json role_of(const Services& s, const Json& member) {
    if (member["role_id"].is_null()) return nullptr;
    auto role = s.db.row("SELECT id, name FROM roles WHERE id = ?", {member["role_id"]});
    if (!role) return nullptr;
    Json perms = Json::array();
    for (const auto& p : s.db.rows(
             "SELECT rp.*, t.name AS tab_name FROM role_permissions rp JOIN tabs t ON t.id = rp.tab_id "
             "WHERE rp.role_id = ? ORDER BY t.id",
             {(*role)["id"]})) {
        perms.push_back({{"tab", {{"id", p["tab_id"]}, {"name", p["tab_name"]}}},
                         {"permission",
                          {{"id", p["id"]},
                           {"can_get", flag(p, "can_get")},
                           {"can_get_private", flag(p, "can_get_private")},
                           {"can_create", flag(p, "can_create")},
                           {"can_update", flag(p, "can_update")},
                           {"can_delete", flag(p, "can_delete")},
                           {"can_settings", flag(p, "can_settings")}}}});
    }
    return {{"id", (*role)["id"]}, {"name", (*role)["name"]}, {"role_permissions", perms}};
}

Json chat_roles_of(const Services& s, std::int64_t member_id) {
    Json out = Json::array();
    for (const auto& c : s.db.rows(
             "SELECT c.* FROM chat_roles c JOIN chat_role_members m ON m.chat_role_id = c.id WHERE m.member_id = ? "
             "ORDER BY c.id",
             {member_id})) {
        // Parses the stored permissions text without throwing; invalid text or any non-object
        // result becomes an empty object.
        Json permissions = Json::parse(c["permissions"].get<std::string>(), nullptr, false);
        if (!permissions.is_object()) permissions = Json::object();
        out.push_back({{"id", c["id"]}, {"name", c["name"]}, {"color", c["color"]}, {"permissions", permissions}});
    }
    return out;
}

// Gives the fixed category list the client offers, regardless of stored messages.
Json sms_categories() {
    Json out = Json::array();
    for (const char* c : {"ALL", "TASK", "CODE_OTP", "APPOINTMENT", "OTHER"}) out.push_back(c);
    return out;
}

// Builds the unread counts twice, first with with_sender false and then true, each as an ALL total
// followed by one entry per category that has unread messages. Example: TASK 2 and OTHER 1 give
// ALL 3, TASK 2, OTHER 1 for each flag value, six entries in all. With nothing unread, each half
// holds only ALL 0.
Json unread_sms(const Services& s, std::int64_t member_id) {
    Json out = Json::array();
    for (bool with_sender : {false, true}) {
        auto counts = s.db.rows(
            "SELECT category, COUNT(*) AS n FROM sms_messages WHERE member_id = ? AND read_at IS NULL GROUP BY category",
            {member_id});
        std::int64_t all = 0;
        for (const auto& c : counts) all += c["n"].get<std::int64_t>();
        out.push_back({{"category", "ALL"}, {"count", all}, {"with_sender", with_sender}});
        for (const auto& c : counts)
            out.push_back({{"category", c["category"]}, {"count", c["n"]}, {"with_sender", with_sender}});
    }
    return out;
}

}  // namespace

// The Session record: everything the client reads about the member in this workspace.
Json session_record(const Services& s, const MemberScope& scope) {
    const auto& m = scope.member;
    // A missing users row leaves name and email as empty strings.
    auto user = s.db.row("SELECT * FROM users WHERE id = ?", {m["user_id"]});
    // channel_kinds is stored as JSON text; unparsable or non-array text becomes an empty list.
    Json channel_kinds = Json::parse(m["channel_kinds"].get<std::string>(), nullptr, false);
    if (!channel_kinds.is_array()) channel_kinds = Json::array();
    // Linked means at least one sms_devices row exists for the member.
    bool linked = s.db.row("SELECT 1 AS ok FROM sms_devices WHERE member_id = ?", {scope.member_id}).has_value();
    // The unread chat, mention and notification counts are fixed at zero and the workflow fields
    // are null here; my_info passes the record to add_unread_counters and add_sms_session_fields
    // afterwards.
    return {
        {"id", m["id"]},
        {"member_id", m["id"]},
        {"user_id", m["user_id"]},
        {"workspace_id", scope.workspace_id},
        {"display_name", m["display_name"]},
        {"name", user ? (*user)["name"] : Json("")},
        {"email", user ? (*user)["email"] : Json("")},
        {"is_owner", flag(m, "is_owner")},
        {"role", role_of(s, m)},
        {"role_system_chats", chat_roles_of(s, scope.member_id)},
        {"channel_kinds", channel_kinds},
        {"workspace_type", scope.workspace["type"]},
        {"workspace", workspace_account(scope.workspace)},
        {"has_fcm", !m["fcm_token"].is_null()},
        {"unread_chats", {{"unread_private_chats", 0}, {"unread_group_chats", 0}, {"unread_group_cases", 0}}},
        {"unread_mentions",
         {{"unread_private_mentions", 0}, {"unread_group_mentions", 0}, {"unread_group_case_mentions", 0}}},
        {"unread_channels", channels_unread(s, scope)},
        {"unread_sms_by_category", unread_sms(s, scope.member_id)},
        {"sms_categories", sms_categories()},
        {"sms_is_mobile_linked", linked},
        {"sms_workflow", nullptr},
        {"unread_notifications_count", 0},
        {"workflow", nullptr},
        {"last_workflow", nullptr},
    };
}

namespace {

Response my_info(Services& s, Request& r) {
    // Resolves the member with the Unprocessable mode for an invalid workspace, unlike the other
    // handlers here, which use the default.
    auto scope = require_member(s, r, InvalidWorkspace::Unprocessable);
    auto session = session_record(s, scope);
    add_unread_counters(s, scope.workspace_id, scope.member_id, session);
    add_sms_session_fields(s, scope, session);
    return http::ok(session);
}

Response currencies(Services& s, Request& r) {
    auto scope = require_member(s, r);
    // Missing or non-id page and perPage default to 1 and 10; page is capped at 1000000 and
    // perPage at 100. Example: page 3 and perPage 20 give OFFSET 40.
    auto page = std::min<std::int64_t>(http::parse_id_text(r.query_value("page")).value_or(1), 1000000);
    auto per_page = std::min<std::int64_t>(http::parse_id_text(r.query_value("perPage")).value_or(10), 100);
    auto primary = r.query_value("is_primary");
    std::string where = "workspace_id = ?";
    // is_primary accepts true or 1 and false or 0; any other value applies no filter.
    if (primary == "true" || primary == "1") where += " AND is_primary = 1";
    else if (primary == "false" || primary == "0") where += " AND is_primary = 0";
    // The count and the page use the same where text, built only from fixed pieces, so total
    // matches the filtered rows.
    auto total = s.db.row("SELECT COUNT(*) AS n FROM currencies WHERE " + where, {scope.workspace_id});
    auto rows = s.db.rows("SELECT id, code, name, symbol, is_primary FROM currencies WHERE " + where +
                              " ORDER BY is_primary DESC, id LIMIT ? OFFSET ?",
                          {scope.workspace_id, per_page, (page - 1) * per_page});
    // Turns the stored 0 or 1 into a JSON boolean.
    for (auto& c : rows) c["is_primary"] = flag(c, "is_primary");
    return http::ok(rows, "", http::page_meta(page, per_page, (*total)["n"].get<std::int64_t>()));
}

Response add_fcm(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto body = http::parse_object(r);
    // fcmToken must be a string, with 4096 passed as its bound. One token is kept per member, so a
    // new one replaces the old one.
    auto token = http::require_string(body, "fcmToken", 4096);
    s.db.exec("UPDATE members SET fcm_token = ? WHERE id = ?", {token, scope.member_id});
    return http::ok(nullptr, "Notification subscription saved");
}

Response delete_fcm(Services& s, Request& r) {
    auto scope = require_member(s, r);
    // Clearing can be repeated with the same result; afterwards has_fcm in the session record is
    // false.
    s.db.exec("UPDATE members SET fcm_token = NULL WHERE id = ?", {scope.member_id});
    return http::ok(nullptr, "Notification subscription removed");
}

}  // namespace

// Each of the five handlers resolves the signed-in caller itself, through require_signed_in or
// require_member.
void register_workspace_routes(http::Router& router, Services& s) {
    router.add("GET", "/v2/authentication/workspaces-list", bind(s, workspaces_list));
    router.add("GET", "/v2/profile/my-info", bind(s, my_info));
    router.add("GET", "/v2/dropdowns/workspace/money-currencies", bind(s, currencies));
    router.add("POST", "/v2/authentication/add-workspace-member-fcm-token", bind(s, add_fcm));
    router.add("DELETE", "/v2/authentication/delete-workspace-member-fcm-token", bind(s, delete_fcm));
}

}  // namespace api
