// Conversation lists, one conversation, group ordering, mark-all-read and the
// recent conversations offered as forward targets.
#include "api/chat_events.h"
#include "api/chat_records.h"
#include "api/realtime.h"
#include "api/thread_records.h"
#include "api/workspace_rows.h"
#include "http/body.h"
#include "http/query.h"

#include <algorithm>

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// An absent or empty parameter yields nullopt, meaning "not asked". Only true/1 and false/0 are
// accepted, so "yes" answers 422.
std::optional<bool> bool_param(const Request& r, const std::string& name) {
    auto v = r.query_value(name);
    if (v.empty()) return std::nullopt;
    if (v == "true" || v == "1") return true;
    if (v == "false" || v == "0") return false;
    throw ApiError(422, name, codes::INVALID_DATA, name + " must be true or false");
}

std::string lower_ascii(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A case-insensitive substring match. A record without a string name matches only an empty search.
bool name_matches(const Json& record, const std::string& search) {
    if (search.empty()) return true;
    auto name = record["name"].is_string() ? record["name"].get<std::string>() : std::string();
    return lower_ascii(name).find(lower_ascii(search)) != std::string::npos;
}

// Kinds asked for by the section parameters.
std::vector<std::string> kinds_for(const Request& r) {
    auto is_group = bool_param(r, "is_group");
    auto type = r.query_value("type");
    if (!type.empty() && type != "team" && type != "case" && type != "all")
        throw ApiError(422, "type", codes::INVALID_DATA, "type must be team, case or all");
    if (is_group == false) return {"private"};
    if (type == "team") return {"group"};
    if (type == "case") return {"case"};
    if (is_group == true) return {"group", "case"};
    return {"private", "group", "case"};
}

// Conversations with a last message sort before those without. ISO time texts compare in time
// order as plain strings. Equal or missing times fall back to the smaller numeric id, which is
// parsed from its text form.
bool newest_first(const Json& a, const Json& b) {
    const auto& x = a["last_message_at"];
    const auto& y = b["last_message_at"];
    if (x.is_string() != y.is_string()) return x.is_string();
    if (x.is_string() && x != y) return x.get<std::string>() > y.get<std::string>();
    return std::stoll(a["id"].get<std::string>()) < std::stoll(b["id"].get<std::string>());
}

// Adds one placeholder per kind. The parameters are pushed in SQL order (member, workspace, then
// kinds). Callers always pass at least one kind, so the IN list is never empty.
Json member_chats(Services& s, const MemberScope& scope, const std::vector<std::string>& kinds) {
    std::string in;
    store::Params params = {scope.member_id, scope.workspace_id};
    for (const auto& k : kinds) {
        in += in.empty() ? "?" : ", ?";
        params.emplace_back(k);
    }
    return s.db.rows("SELECT c.* FROM chats c JOIN chat_participants p ON p.chat_id = c.id AND p.member_id = ? "
                     "WHERE c.workspace_id = ? AND c.archived_at IS NULL AND c.type IN (" + in + ")",
                     params);
}

Response list_chats(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto kinds = kinds_for(r);
    // The client asks for a whole section at once; pages exist only for callers that ask for them.
    const bool paged = r.query.count("page") || r.query.count("perPage");
    auto [page, per_page] = http::page_request(r, 100, 500);
    auto search = r.query_value("search");
    // Private conversations are created before listing, so a member who just joined appears at
    // once.
    if (std::find(kinds.begin(), kinds.end(), "private") != kinds.end())
        ensure_private_chats(s, scope.workspace_id, scope.member_id);
    auto online = online_entries(s, scope.workspace_id);
    std::vector<Json> records;
    for (const auto& c : member_chats(s, scope, kinds)) {
        auto record = chat_record(s, c, scope.member_id, online);
        if (name_matches(record, search)) records.push_back(std::move(record));
    }
    // Team groups alone keep their manual order, with ties broken by id. Every other section is
    // sorted by recency.
    if (kinds == std::vector<std::string>{"group"})
        std::sort(records.begin(), records.end(), [](const Json& a, const Json& b) {
            if (a["order"] != b["order"]) return a["order"].get<std::int64_t>() < b["order"].get<std::int64_t>();
            return std::stoll(a["id"].get<std::string>()) < std::stoll(b["id"].get<std::string>());
        });
    else
        std::sort(records.begin(), records.end(), newest_first);
    Json data = Json::array();
    auto total = static_cast<std::int64_t>(records.size());
    // Without paging, one page holds everything. The max with 1 keeps per_page above zero for an
    // empty list.
    if (!paged) {
        page = 1;
        per_page = std::max<std::int64_t>(total, 1);
    }
    // With page 2, per_page 100 and 250 records, indices 100 to 199 are returned. A page past the
    // end returns an empty list with the totals.
    for (auto i = (page - 1) * per_page; i < std::min(total, page * per_page); ++i) data.push_back(records[i]);
    return http::ok(data, "", http::page_meta(page, per_page, total));
}

// A path id that is not a number answers 404, the same as an unknown id.
std::int64_t path_id(const Request& r, const char* name = "id") {
    auto id = http::parse_id_text(r.path_params.at(name));
    if (!id) throw ApiError(404, name, codes::RESOURCE_NOT_FOUND, "Not found");
    return *id;
}

Response get_chat(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto chat = require_chat_member(s, path_id(r), scope);
    return http::ok(chat_record(s, chat, scope.member_id, online_entries(s, scope.workspace_id)));
}

// Merges the member's conversations and their threads into one list, then trims it to perPage
// after sorting.
Response recent_chats(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto search = r.query_value("search");
    auto per_page = http::query_number(r, "perPage", 50, 200);
    auto online = online_entries(s, scope.workspace_id);
    std::vector<Json> records;
    for (const auto& c : member_chats(s, scope, {"private", "group", "case"})) {
        auto full = chat_record(s, c, scope.member_id, online);
        if (!name_matches(full, search)) continue;
        records.push_back({{"id", full["id"]},
                           {"name", full["name"]},
                           {"type", full["type"]},
                           {"is_group", full["is_group"]},
                           {"case_id", full["case_id"]},
                           {"last_message_at", full["last_message_at"]}});
    }
    // Threads of those conversations are targets too; writing in one joins it.
    for (const auto& t : s.db.rows("SELECT t.id, t.title, t.chat_id, c.name AS chat_name, c.case_id, "
                                   "COALESCE(t.last_message_at, t.created_at) AS last_message_at FROM threads t "
                                   "JOIN chats c ON c.id = t.chat_id "
                                   "JOIN chat_participants p ON p.chat_id = c.id AND p.member_id = ? "
                                   "WHERE c.workspace_id = ? AND c.archived_at IS NULL",
                                   {scope.member_id, scope.workspace_id})) {
        // Threads go in the same list as conversations and are told apart by type "thread". A
        // thread with no messages sorts by its creation time.
        Json record = {{"id", id_text(t["id"])},
                       {"name", t["title"]},
                       {"type", "thread"},
                       {"is_group", true},
                       {"chat_id", id_text(t["chat_id"])},
                       {"chat_name", t["chat_name"]},
                       {"case_id", t["case_id"].is_null() ? Json(nullptr) : Json(id_text(t["case_id"]))},
                       {"last_message_at", t["last_message_at"]}};
        if (name_matches(record, search)) records.push_back(std::move(record));
    }
    std::sort(records.begin(), records.end(), newest_first);
    // Trimming after the merged sort keeps the newest perPage entries across both kinds.
    if (static_cast<std::int64_t>(records.size()) > per_page) records.resize(static_cast<std::size_t>(per_page));
    return http::ok(records);
}

// The order of the team groups; an item may also move its group into another category.
Response reorder_chats(Services& s, Request& r) {
    // Only non-archived groups of this workspace can be reordered. In the callback, a missing
    // label_id leaves the category unchanged and null clears it. Any other value must be one of
    // the workspace's labels, or the request gets 422.
    auto scope = require_member(s, r);
    require_chat_permission(s, scope, "change_groups_labels_order", "chats");
    const WorkspaceRows groups{"chats", codes::RESOURCE_NOT_FOUND, "Chat group not found",
                               "type = 'group' AND archived_at IS NULL"};
    const WorkspaceRows labels{"chat_labels", codes::INVALID_DATA, "Unknown category"};
    reorder_rows(s, groups, http::parse_object(r), "chats", scope.workspace_id, [&](const Json& item, std::int64_t id) {
        if (!item.contains("label_id")) return;
        Json label = nullptr;
        if (!item["label_id"].is_null()) {
            auto l = http::parse_id(item["label_id"]);
            if (!l || !workspace_row(s, labels, *l, scope.workspace_id))
                throw ApiError(422, "label_id", codes::INVALID_DATA, "Unknown category");
            label = *l;
        }
        s.db.exec("UPDATE chats SET label_id = ? WHERE id = ?", {label, id});
    });
    // The empty payload only tells clients to refetch.
    if (s.live) s.live->emit_to_workspace(scope.workspace_id, "chat:updated", Json::object());
    return http::ok(nullptr, "chat group updated successfully!");
}

// For each conversation of the kind, the read position moves to its newest non-deleted top-level
// message. A conversation without messages is skipped, because MAX gives null and fails the
// integer test.
Response mark_all_read(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto body = http::parse_object(r);
    auto kind = http::require_string(body, "chat_type", 20);
    if (kind != "private" && kind != "group" && kind != "case")
        throw ApiError(422, "chat_type", codes::INVALID_DATA, "chat_type must be private, group or case");
    for (const auto& c : member_chats(s, scope, {kind})) {
        auto newest = s.db.row("SELECT MAX(id) AS id FROM messages WHERE chat_id = ? AND thread_id IS NULL "
                               "AND deleted_at IS NULL",
                               {c["id"]});
        if (newest && (*newest)["id"].is_number_integer())
            mark_read(s, c["id"].get<std::int64_t>(), scope.member_id, (*newest)["id"].get<std::int64_t>());
        // The section's counters include the threads the member follows there.
        for (const auto& t : s.db.rows("SELECT t.id, (SELECT MAX(m.id) FROM messages m WHERE m.thread_id = t.id) AS newest "
                                       "FROM threads t JOIN thread_participants tp ON tp.thread_id = t.id "
                                       "AND tp.member_id = ? WHERE t.chat_id = ?",
                                       {scope.member_id, c["id"]}))
            if (t["newest"].is_number_integer())
                mark_thread_read(s, t["id"].get<std::int64_t>(), scope.member_id, t["newest"].get<std::int64_t>());
    }
    return http::ok(nullptr, "Marked as read");
}

// A group goes with its messages, threads and read positions; only its managers may delete it:
// its creator with manage_groups, or anyone with edit_delete_others_groups.
Response delete_chat(Services& s, Request& r) {
    // Membership is checked before permissions, so a non-member gets 404 or 403 from
    // require_chat_member.
    auto scope = require_member(s, r);
    auto id = http::parse_id_text(r.path_params.at("id"));
    if (!id) throw ApiError(404, "id", codes::CHAT_NOT_FOUND, "Chat not found");
    auto chat = require_chat_member(s, *id, scope);
    if (chat["type"] != "group") throw ApiError(403, "id", codes::PERMISSION_DENIED, "Only groups can be deleted");
    bool creator = chat["created_by_member_id"].is_number_integer() &&
                   chat["created_by_member_id"].get<std::int64_t>() == scope.member_id;
    // A creator with manage_groups may delete their own group. Anyone else needs
    // edit_delete_others_groups, which also covers their own groups.
    if (!has_chat_permission(s, scope, "edit_delete_others_groups") &&
        !(creator && has_chat_permission(s, scope, "manage_groups")))
        throw ApiError(403, "id", codes::PERMISSION_DENIED, "Permission denied");
    // The participant list is read before the row is deleted, so the realtime server can be told
    // whom to remove.
    std::vector<std::int64_t> members;
    for (const auto& p : participants_of(s, *id)) members.push_back(p.member_id);
    s.db.exec("DELETE FROM chats WHERE id = ?", {*id});
    if (s.live) {
        // chat:deleted is sent before members leave the chat, so it reaches everyone who was in
        // it.
        s.live->emit_to_chat(*id, "chat:deleted", {{"chatId", std::to_string(*id)}});
        s.live->leave_chat(*id, members);
    }
    return http::ok(nullptr, "chat group deleted successfully!");
}

}  // namespace

// These are the conversation routes. Each handler checks membership itself.
void register_chat_routes(http::Router& router, Services& s) {
    router.add("GET", "/v2/chats", bind(s, list_chats));
    router.add("GET", "/v2/chats/recent", bind(s, recent_chats));
    router.add("PATCH", "/v2/chats/order", bind(s, reorder_chats));
    router.add("PATCH", "/v2/chats/mark-all-read-by-type", bind(s, mark_all_read));
    router.add("GET", "/v2/chats/{id}", bind(s, get_chat));
    router.add("DELETE", "/v2/chats/{id}", bind(s, delete_chat));
}

}  // namespace api
