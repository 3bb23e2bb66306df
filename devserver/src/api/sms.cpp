// "/sms-mobile-link": the synchronised messages of the office's phones, their
// devices and senders, who sees which group, and the member's writes on them.
#include "api/chat_records.h"
#include "api/realtime.h"
#include "api/sms.h"
#include "http/body.h"
#include "http/query.h"
#include "rules/sms_classify.h"

#include <algorithm>

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// A page query asks for kPageSize + 1 rows, and the extra row shows whether older messages exist.
constexpr std::int64_t kPageSize = 30;

// The categories checked here are the ones a message can be set to; request filters are checked
// against kSmsGroups in group_of.
bool valid_category(const std::string& c) {
    return std::find(kSmsCategories.begin(), kSmsCategories.end(), c) != kSmsCategories.end();
}

// The group a request names: absent or "ALL" is the whole inbox.
std::string group_of(const std::string& category) {
    // "ALL" and "all" both become "ALL"; any other value must appear in kSmsGroups, or the request
    // fails with 422.
    if (category.empty() || category == "ALL" || category == "all") return "ALL";
    if (std::find(kSmsGroups.begin(), kSmsGroups.end(), category) == kSmsGroups.end())
        throw ApiError(422, "category", sms_codes::CATEGORY_NOT_VALID, "The provided message category is not valid.");
    return category;
}

// Empty text gives an empty list, which means no filter. For "3,5", the part "3" ends at the comma
// at index 1, parsing resumes at index 2 with "5", no comma follows and the loop breaks with [3,
// 5]; a 501st id fails the request.
std::vector<std::int64_t> id_list(const std::string& text, const char* field) {
    std::vector<std::int64_t> out;
    std::size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        auto comma = text.find(',', start);
        auto part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        auto id = http::parse_id_text(part);
        if (!id) throw ApiError(422, field, codes::INVALID_DATA, std::string(field) + " must be comma-separated ids");
        out.push_back(*id);
        if (out.size() > 500) throw ApiError(422, field, codes::INVALID_DATA, std::string(field) + " has too many ids");
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

Response messages(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto group = group_of(r.query_value("category"));
    // Access to the named group is checked before any query runs.
    require_sms_group(s, scope, group);
    auto older_than = http::query_id(r, "messageId");
    auto from = http::query_id(r, "from_message_id");
    auto senders = id_list(r.query_value("sender_ids"), "sender_ids");

    std::string where = "WHERE m.workspace_id = ? ";
    // The member id comes first because it fills a placeholder inside kSmsMessageSelect, which
    // precedes the WHERE clause.
    store::Params params = {scope.member_id, scope.workspace_id};
    if (group != "ALL") {
        where += "AND m.category = ? ";
        params.push_back(group);
    }
    // Each sender gets its own placeholder; [3, 5] adds "AND m.sender_id IN (?,?) ".
    if (!senders.empty()) {
        where += "AND m.sender_id IN (";
        for (std::size_t i = 0; i < senders.size(); ++i) {
            where += i ? ",?" : "?";
            params.push_back(senders[i]);
        }
        where += ") ";
    }
    // where is kept without the cursor condition so that the has_more probe below can reuse it.
    std::string paging = where;
    store::Params page_params = params;
    if (older_than) {
        paging += "AND m.id < ? ";
        page_params.push_back(*older_than);
    }
    Json items = Json::array();
    bool has_more = false;
    // This mode applies only when from_message_id comes without messageId. It returns every
    // message with id at or above the cursor, newest first and capped at 1000 rows, and has_more
    // is worked out separately below.
    if (from && !older_than) {
        // Refreshing the first page: everything from the cursor up, so nothing cached goes missing.
        page_params.push_back(*from);
        for (const auto& row : s.db.rows(std::string(kSmsMessageSelect) + paging + "AND m.id >= ? ORDER BY m.id DESC LIMIT 1000",
                                         page_params))
            items.push_back(sms_message_record(row));
    } else {
        // With 31 rows back, has_more is true, the 31st row is dropped and 30 are returned; 30 or
        // fewer rows mean no more pages.
        page_params.push_back(kPageSize + 1);
        for (const auto& row : s.db.rows(std::string(kSmsMessageSelect) + paging + "ORDER BY m.id DESC LIMIT ?", page_params))
            items.push_back(sms_message_record(row));
        has_more = static_cast<std::int64_t>(items.size()) > kPageSize;
        if (has_more) items.erase(items.end() - 1);
    }
    // After a refresh, has_more asks whether any message older than the oldest one returned
    // matches the same filters; with no items it stays false. Record ids are text, so the oldest
    // one is parsed back to a number.
    if (from && !older_than && !items.empty()) {
        params.push_back(http::parse_id_text(items.back()["id"].get<std::string>()).value_or(0));
        // Dropping the leading member id lines the remaining parameters up with the WHERE
        // placeholders of this plain query.
        params.erase(params.begin());  // the older-than check does not read the member's marks
        has_more = s.db.row("SELECT 1 AS ok FROM sms_inbox m " + where + "AND m.id < ? LIMIT 1", params).has_value();
    }
    return http::ok(items, "", {{"has_more", has_more}});
}

Response devices(Services& s, Request& r) {
    auto scope = require_member(s, r);
    // The device and sender lists need SMS access in general, not access to a particular group.
    if (!sms_access(s, scope).allowed) throw ApiError(403, "sms", codes::PERMISSION_DENIED, "Permission denied");
    Json list = Json::array();
    for (const auto& d : s.db.rows("SELECT * FROM sms_phones WHERE workspace_id = ? ORDER BY id", {scope.workspace_id}))
        list.push_back({{"id", id_text(d["id"])},
                        {"device_id", d["device_id"]},
                        {"device_name", d["device_name"]},
                        {"is_online", int_or(d["is_online"]) != 0},
                        {"stopped_sync_at", d["stopped_sync_at"]}});
    return http::ok(list);
}

Response senders(Services& s, Request& r) {
    auto scope = require_member(s, r);
    if (!sms_access(s, scope).allowed) throw ApiError(403, "sms", codes::PERMISSION_DENIED, "Permission denied");
    Json list = Json::array();
    for (const auto& c : s.db.rows("SELECT * FROM sms_senders WHERE workspace_id = ? ORDER BY name, id", {scope.workspace_id}))
        list.push_back({{"id", id_text(c["id"])}, {"name", c["name"]}, {"linked_at", c["linked_at"]}});
    return http::ok(list);
}

// Presence lists member ids as text, so each row id goes through id_text before the comparison;
// without the realtime server every member reads offline. Owners come first, then the members
// listed for the group, each sorted by display name.
Json group_members(Services& s, std::int64_t workspace_id, const std::string& group) {
    Json online_ids = Json::array();
    if (s.live)
        for (const auto& p : s.live->online(workspace_id)) online_ids.push_back(p["memberId"]);
    auto is_online = [&](const Json& id) {
        auto text = id_text(id);
        return std::find(online_ids.begin(), online_ids.end(), text) != online_ids.end();
    };
    Json list = Json::array();
    for (const auto& m : s.db.rows(
             "SELECT id, display_name FROM members WHERE workspace_id = ? AND status = 'active' AND (is_owner = 1 OR id IN "
             "(SELECT member_id FROM sms_group_members WHERE workspace_id = ? AND category = ?)) ORDER BY is_owner DESC, display_name",
             {workspace_id, workspace_id, group}))
        list.push_back({{"id", id_text(m["id"])}, {"name", m["display_name"]}, {"online", is_online(m["id"])}});
    return list;
}

Response permissions(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto group = group_of(r.query_value("category"));
    require_sms_group(s, scope, group);
    return http::ok(group_members(s, scope.workspace_id, group));
}

Response change_permissions(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto body = http::parse_object(r);
    auto group = group_of(http::require_string(body, "category", 20));
    // Only the owner of a workspace whose type is "legal" may change who belongs to a group.
    if (int_or(scope.member["is_owner"]) == 0 || scope.workspace["type"] != "legal")
        throw ApiError(403, "member_ids", codes::PERMISSION_DENIED, "Only the owner changes SMS group participants");
    if (!body.contains("member_ids") || !body["member_ids"].is_array())
        throw ApiError(422, "member_ids", codes::REQUIRED_FIELD, "member_ids must be a list");
    std::vector<std::int64_t> ids;
    // Any id that is not an active member of this workspace fails the whole request before
    // anything is written; owners and repeated ids are dropped, so [4, 4, owner] stores member 4
    // once.
    for (const auto& v : body["member_ids"]) {
        auto id = http::parse_id(v);
        auto m = id ? s.db.row("SELECT is_owner FROM members WHERE id = ? AND workspace_id = ? AND status = 'active'",
                               {*id, scope.workspace_id})
                    : std::nullopt;
        if (!m) throw ApiError(422, "member_ids", codes::INVALID_DATA, "member_ids must be members of the workspace");
        // The owner sees every group without being listed.
        if (int_or((*m)["is_owner"]) == 0 && std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(*id);
    }
    // The delete and the inserts are committed together, so a list that is empty after filtering
    // clears the group's participants.
    store::Db::Transaction tx(s.db);
    s.db.exec("DELETE FROM sms_group_members WHERE workspace_id = ? AND category = ?", {scope.workspace_id, group});
    for (auto id : ids)
        s.db.exec("INSERT INTO sms_group_members (workspace_id, category, member_id) VALUES (?, ?, ?)",
                  {scope.workspace_id, group, id});
    tx.commit();
    return http::ok(group_members(s, scope.workspace_id, group), "SMS group participants updated successfully");
}

Response mark_read(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto body = http::parse_object(r);
    bool everything = http::optional_bool(body, "mark_all_categories").value_or(false);
    auto access = sms_access(s, scope);
    if (!access.allowed) throw ApiError(403, "category", codes::PERMISSION_DENIED, "Permission denied");
    std::vector<std::string> groups;
    // mark_all_categories covers every group in the member's access; otherwise only the one named
    // group is marked, and the member must have it.
    if (everything) groups = access.groups;
    else {
        auto group = group_of(http::require_string(body, "category", 20));
        if (!access.has(group)) throw ApiError(403, "category", codes::PERMISSION_DENIED, "Permission denied");
        groups.push_back(group);
    }
    std::int64_t marked = 0;
    store::Db::Transaction tx(s.db);
    // INSERT OR IGNORE keeps reads that already exist, and the count adds up the rows each insert
    // reports. For "ALL", the "? = 'ALL'" condition is always true: it only keeps three parameters
    // in play, so every message of the workspace is marked.
    for (const auto& g : groups)
        marked += s.db.exec(std::string("INSERT OR IGNORE INTO sms_reads (message_id, member_id) SELECT id, ? FROM sms_inbox "
                                        "WHERE workspace_id = ?") + (g == "ALL" ? " AND ? = 'ALL'" : " AND category = ?"),
                            {scope.member_id, scope.workspace_id, g});
    tx.commit();
    return http::ok({{"marked", marked}}, "Marked as read");
}

// The message of the workspace that the member may read, or 404.
Json readable_message(Services& s, const MemberScope& scope, const SmsAccess& access, const Json& body) {
    // A missing messageId is a 422. A present id that does not parse, a message from another
    // workspace and a message in a category the member cannot read all give the same 404.
    auto id = body.contains("messageId") ? http::parse_id(body["messageId"]) : std::nullopt;
    if (!body.contains("messageId")) throw ApiError(422, "messageId", codes::REQUIRED_FIELD, "messageId is required");
    auto row = id ? s.db.row(std::string(kSmsMessageSelect) + "WHERE m.id = ? AND m.workspace_id = ?",
                             {scope.member_id, *id, scope.workspace_id})
                  : std::nullopt;
    if (!row || !access.reads((*row)["category"].get<std::string>()))
        throw ApiError(404, "messageId", sms_codes::MESSAGE_NOT_FOUND, "The requested message was not found.");
    return *row;
}

Response recategorise(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto body = http::parse_object(r);
    auto access = sms_access(s, scope);
    if (!access.allowed) throw ApiError(403, "messageId", codes::PERMISSION_DENIED, "Permission denied");
    auto row = readable_message(s, scope, access, body);
    auto category = http::require_string(body, "category", 20);
    if (!valid_category(category))
        throw ApiError(422, "category", sms_codes::CATEGORY_NOT_VALID, "The provided message category is not valid.");
    // Only members who see the whole inbox move messages out of a group they cannot leave it for.
    if (!access.everything() && !access.has(category))
        throw ApiError(403, "category", codes::PERMISSION_DENIED, "Permission denied");
    // Asking for the current category again is a 409 and writes nothing.
    if (row["category"] == category)
        throw ApiError(409, "category", sms_codes::CATEGORY_ALREADY_UPDATED, "This message's category has already been updated.");
    s.db.exec("UPDATE sms_inbox SET category = ? WHERE id = ?", {category, row["id"]});
    row["category"] = category;
    return http::ok(sms_message_record(row), category == "UNCLASSIFIED" ? "SMS message uncategorized successfully"
                                                                         : "SMS message categorized successfully");
}

Response auto_classify(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto body = http::parse_object(r);
    auto access = sms_access(s, scope);
    if (!access.allowed) throw ApiError(403, "messageId", codes::PERMISSION_DENIED, "Permission denied");
    auto row = readable_message(s, scope, access, body);
    // The classifier's result goes through the same access check as a manual change, but unlike
    // recategorise, an unchanged category is written again without a 409.
    auto category = rules::classify_sms(row["body"].get<std::string>());
    if (!access.everything() && !access.has(category))
        throw ApiError(403, "category", codes::PERMISSION_DENIED, "Permission denied");
    s.db.exec("UPDATE sms_inbox SET category = ? WHERE id = ?", {category, row["id"]});
    row["category"] = category;
    return http::ok(sms_message_record(row), "SMS message classified successfully");
}

Response link_sender(Services& s, Request& r, bool link) {
    auto scope = require_member(s, r);
    auto body = http::parse_object(r);
    // Linking and unlinking senders, choosing the workflow, stopping sync and renaming devices all
    // require access to the "ALL" group.
    require_sms_group(s, scope, "ALL");
    auto id = body.contains("sender_id") ? http::parse_id(body["sender_id"]) : std::nullopt;
    if (!body.contains("sender_id")) throw ApiError(422, "sender_id", codes::REQUIRED_FIELD, "sender_id is required");
    auto row = id ? s.db.row("SELECT * FROM sms_senders WHERE id = ? AND workspace_id = ?", {*id, scope.workspace_id}) : std::nullopt;
    if (!row) throw ApiError(404, "sender_id", codes::RESOURCE_NOT_FOUND, "Sender not found");
    // Linking stamps the current time and unlinking clears the field to NULL; the row is read
    // again so the response shows the stored values.
    auto at = link ? store::Value(store::now_iso()) : store::Value(nullptr);
    s.db.exec("UPDATE sms_senders SET linked_at = ? WHERE id = ?", {at, *id});
    auto updated = s.db.row("SELECT * FROM sms_senders WHERE id = ?", {*id});
    return http::ok({{"id", id_text((*updated)["id"])}, {"name", (*updated)["name"]}, {"linked_at", (*updated)["linked_at"]}},
                    link ? "SMS contact linked successfully" : "SMS contact unlinked successfully");
}

Response set_workflow(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto body = http::parse_object(r);
    require_sms_group(s, scope, "ALL");
    auto id = body.contains("workflowId") ? http::parse_id(body["workflowId"]) : std::nullopt;
    if (!body.contains("workflowId")) throw ApiError(422, "workflowId", codes::REQUIRED_FIELD, "workflowId is required");
    // Only a non-default workflow of this workspace can be chosen; the upsert below keeps one
    // settings row per workspace.
    auto w = id ? s.db.row("SELECT * FROM task_workflows WHERE id = ? AND workspace_id = ? AND is_default = 0",
                           {*id, scope.workspace_id})
                : std::nullopt;
    if (!w) throw ApiError(404, "workflowId", sms_codes::WORKFLOW_NOT_FOUND, "Workflow not found");
    s.db.exec("INSERT INTO sms_settings (workspace_id, workflow_id) VALUES (?, ?) "
              "ON CONFLICT (workspace_id) DO UPDATE SET workflow_id = excluded.workflow_id",
              {scope.workspace_id, *id});
    Json workflow = {{"id", id_text((*w)["id"])}, {"name", (*w)["name"]}};
    if (s.live) s.live->emit_to_workspace(scope.workspace_id, "sms:mobile-link:update-sms-workflow", {{"data", {{"workflow", workflow}}}});
    return http::ok(workflow, "SMS workflow updated successfully");
}

Response stop_sync(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto body = http::parse_object(r, /*allow_empty=*/true);
    require_sms_group(s, scope, "ALL");
    auto device = http::optional_string(body, "device_id", 200);
    auto now = store::now_iso();
    std::int64_t stopped = 0;
    // With a device_id, only that phone is stopped, and one that has already stopped counts as not
    // linked and gives 404. Without one, every phone still syncing stops, and stopping none is
    // still a success.
    if (device) {
        stopped = s.db.exec("UPDATE sms_phones SET stopped_sync_at = ?, is_online = 0 WHERE workspace_id = ? AND device_id = ? "
                            "AND stopped_sync_at IS NULL",
                            {now, scope.workspace_id, *device});
        if (stopped == 0) throw ApiError(404, "device_id", sms_codes::NOT_LINKED, "This mobile number is not linked to an account.");
    } else {
        stopped = s.db.exec("UPDATE sms_phones SET stopped_sync_at = ?, is_online = 0 WHERE workspace_id = ? AND stopped_sync_at IS NULL",
                            {now, scope.workspace_id});
    }
    // The broadcast carries the device id, or null when every phone was stopped.
    if (s.live)
        s.live->emit_to_workspace(scope.workspace_id, "sms:mobile-link:stop-sync-new-message",
                                  {{"device_id", device ? Json(*device) : Json(nullptr)}});
    return http::ok({{"stopped", stopped}}, "Syncronization stopped successfully");
}

Response rename_device(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto body = http::parse_object(r);
    require_sms_group(s, scope, "ALL");
    auto id = http::parse_id_text(r.path_params["id"]);
    auto name = http::require_string(body, "device_name", 100);
    // A name made only of whitespace is rejected, but the name is stored as sent, untrimmed.
    auto trimmed = name.find_first_not_of(" \t\r\n");
    if (trimmed == std::string::npos) throw ApiError(422, "device_name", codes::REQUIRED_FIELD, "device_name is required");
    // An id that does not parse counts as zero changed rows and gives the same 404 as an unknown
    // device.
    auto changed = id ? s.db.exec("UPDATE sms_phones SET device_name = ? WHERE id = ? AND workspace_id = ?",
                                  {name, *id, scope.workspace_id})
                      : 0;
    if (changed == 0) throw ApiError(404, "id", sms_codes::NOT_LINKED, "This mobile number is not linked to an account.");
    if (s.live) s.live->emit_to_workspace(scope.workspace_id, "sms:mobile-link:update-device-info", {{"id", id_text(*id)}, {"device_name", name}});
    return http::ok({{"id", id_text(*id)}, {"device_name", name}}, "Device renamed successfully");
}

}  // namespace

// link and unlink share one handler through lambdas that pass the flag, because bind only takes a
// plain function with the two route parameters.
void register_sms_routes(http::Router& router, Services& s) {
    router.add("GET", "/v2/sms-mobile-link", bind(s, messages));
    router.add("GET", "/v2/sms-mobile-link/mobile-linked-devices", bind(s, devices));
    router.add("GET", "/v2/sms-mobile-link/senders", bind(s, senders));
    router.add("GET", "/v2/sms-mobile-link/permissions", bind(s, permissions));
    router.add("PATCH", "/v2/sms-mobile-link/permissions", bind(s, change_permissions));
    router.add("PATCH", "/v2/sms-mobile-link/mark-all-read-by-category", bind(s, mark_read));
    router.add("PATCH", "/v2/sms-mobile-link/update-message-category", bind(s, recategorise));
    router.add("PATCH", "/v2/sms-mobile-link/auto-classify-message", bind(s, auto_classify));
    router.add("PATCH", "/v2/sms-mobile-link/link-sender", [&s](Request& r) { return link_sender(s, r, true); });
    router.add("PATCH", "/v2/sms-mobile-link/unlink-sender", [&s](Request& r) { return link_sender(s, r, false); });
    router.add("PATCH", "/v2/sms-mobile-link/update-sms-workflow", bind(s, set_workflow));
    router.add("PATCH", "/v2/sms-mobile-link/stop-sync-new-message", bind(s, stop_sync));
    router.add("PATCH", "/v2/sms-mobile-link/{id}/update-device-info", bind(s, rename_device));
}

}  // namespace api
