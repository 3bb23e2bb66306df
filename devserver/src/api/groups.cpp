// Creating and editing groups and changing who takes part. A public group holds every
// member of the workspace; a private one only the chosen members and the members of the
// chosen chat roles. Case conversations come with their case and are never made here.
#include "api/groups.h"

#include "api/chat_records.h"
#include "api/realtime.h"
#include "core/create_chat.h"
#include "http/body.h"

#include <algorithm>
#include <set>

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// Caps on a group name's length and on the number of ids one list in the body may carry.
constexpr std::size_t kMaxGroupName = 100;
constexpr std::size_t kMaxIds = 1000;

// Reads an optional id list from the body: an absent or null key gives an empty list, while a
// non-array, a list over kMaxIds or any entry parse_id rejects gives 422. Duplicates are dropped
// and first-seen order is kept, so [5, 7, 5] becomes [5, 7].
std::vector<std::int64_t> id_list(const Json& body, const std::string& name) {
    std::vector<std::int64_t> ids;
    if (!body.contains(name) || body[name].is_null()) return ids;
    if (!body[name].is_array() || body[name].size() > kMaxIds)
        throw ApiError(422, name, codes::INVALID_DATA, name + " must be a list of ids");
    for (const auto& v : body[name]) {
        auto id = http::parse_id(v);
        if (!id) throw ApiError(422, name, codes::INVALID_DATA, name + " must be a list of ids");
        if (std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(*id);
    }
    return ids;
}

// Collects the active members of the workspace as a sorted set. It serves both the membership
// check and the "everyone" list of public groups.
std::set<std::int64_t> active_member_ids(const Services& s, std::int64_t workspace_id) {
    std::set<std::int64_t> ids;
    for (const auto& m : s.db.rows("SELECT id FROM members WHERE workspace_id = ? AND status = 'active'", {workspace_id}))
        ids.insert(m["id"].get<std::int64_t>());
    return ids;
}

// Every id must belong to an active member of this workspace. An empty list passes, and the first
// outsider aborts the whole request before anything is written.
void require_workspace_members(const Services& s, std::int64_t workspace_id, const std::vector<std::int64_t>& ids) {
    auto active = active_member_ids(s, workspace_id);
    for (auto id : ids)
        if (!active.count(id))
            throw ApiError(422, "participant_ids", group_codes::PARTICIPANT_NOT_IN_WORKSPACE,
                           "Participant must be participants in the chat");
}

// The active members holding any of the roles; an unknown role is refused.
std::vector<std::int64_t> role_members(const Services& s, std::int64_t workspace_id, const std::vector<std::int64_t>& roles) {
    // A member holding several of the roles appears once per role here. Callers pour the result
    // into a std::set, which removes the repeats.
    std::vector<std::int64_t> out;
    for (auto role : roles) {
        // Each role must belong to the caller's workspace, so an id from another workspace is
        // refused like an unknown one.
        if (!s.db.row("SELECT 1 AS ok FROM chat_roles WHERE id = ? AND workspace_id = ?", {role, workspace_id}))
            throw ApiError(422, "role_ids", group_codes::ROLE_NOT_FOUND, "Role system chat not found");
        for (const auto& m : s.db.rows("SELECT rm.member_id FROM chat_role_members rm JOIN members mb ON mb.id = rm.member_id "
                                       "WHERE rm.chat_role_id = ? AND mb.status = 'active'",
                                       {role}))
            out.push_back(m["member_id"].get<std::int64_t>());
    }
    return out;
}

Json label_value(const Services& s, const Json& body, std::int64_t workspace_id) {
    // Both callers reach this only when the key is present. An explicit null therefore means "no
    // category" and clears it, while an absent key leaves the category untouched.
    if (body["label_id"].is_null()) return nullptr;
    auto id = http::parse_id(body["label_id"]);
    if (!id || !s.db.row("SELECT 1 AS ok FROM chat_labels WHERE id = ? AND workspace_id = ?", {*id, workspace_id}))
        throw ApiError(422, "label_id", codes::INVALID_DATA, "Unknown category");
    return *id;
}

bool is_manager(const Services& s, const MemberScope& scope, const Json& chat) {
    // Anyone allowed to edit others' groups manages every group. Otherwise the caller needs
    // manage_groups and must be the creator. The -1 default keeps a chat with no recorded creator
    // from matching a member id.
    if (has_chat_permission(s, scope, "edit_delete_others_groups")) return true;
    return int_or(chat["created_by_member_id"], -1) == scope.member_id && has_chat_permission(s, scope, "manage_groups");
}

std::vector<std::int64_t> current_participants(const Services& s, std::int64_t chat_id) {
    std::vector<std::int64_t> ids;
    for (const auto& p : s.db.rows("SELECT member_id FROM chat_participants WHERE chat_id = ?", {chat_id}))
        ids.push_back(p["member_id"].get<std::int64_t>());
    return ids;
}

Response create_group(Services& s, Request& r) {
    auto scope = require_member(s, r);
    require_chat_permission(s, scope, "manage_groups", "chats");
    auto body = http::parse_object(r);
    // Case conversations are created together with their case, so any non-null case_id is refused
    // here.
    if (body.contains("case_id") && !body["case_id"].is_null())
        throw ApiError(422, "case_id", codes::OPERATION_NOT_ALLOWED, "Case conversations are created with their case");
    // is_group must be exactly true; a missing, false or null value is refused.
    if (http::optional_bool(body, "is_group") != true)
        throw ApiError(422, "is_group", codes::INVALID_DATA, "Only groups can be created here");
    auto name = http::require_string(body, "name", kMaxGroupName);
    // Groups are public unless the body says otherwise.
    bool is_public = http::optional_bool(body, "is_public").value_or(true);
    Json label = body.contains("label_id") ? label_value(s, body, scope.workspace_id) : Json(nullptr);
    auto participants = id_list(body, "participant_ids");
    auto roles = id_list(body, "role_ids");
    // Both lists are checked even for a public group, whose membership ignores them. All
    // validation runs before the transaction opens.
    require_workspace_members(s, scope.workspace_id, participants);
    auto from_roles = role_members(s, scope.workspace_id, roles);

    std::vector<std::int64_t> members;
    // A public group takes every active member of the workspace. A private one takes the union of
    // the named members, the members of the named roles and the creator. The set keeps each id
    // once, so the creator is never doubled.
    if (is_public) {
        auto all = active_member_ids(s, scope.workspace_id);
        members.assign(all.begin(), all.end());
    } else {
        std::set<std::int64_t> chosen(participants.begin(), participants.end());
        chosen.insert(from_roles.begin(), from_roles.end());
        chosen.insert(scope.member_id);
        members.assign(chosen.begin(), chosen.end());
    }
    store::Db::Transaction tx(s.db);
    // The position is read inside the same transaction as the insert. The new group goes after the
    // last one: with groups at 0, 1 and 2 it gets 3, and with none, COALESCE yields -1 and it gets
    // 0.
    auto last = s.db.row("SELECT COALESCE(MAX(position), -1) AS p FROM chats WHERE workspace_id = ? AND type = 'group'",
                         {scope.workspace_id});
    core::NewChat chat{.workspace_id = scope.workspace_id,
                       .type = core::ChatType::Group,
                       .name = name,
                       .label_id = label,
                       .is_private = !is_public,
                       .creator = scope.member_id,
                       .members = members,
                       .position = int_or((*last)["p"], -1) + 1,
                       .created_at = store::now_iso()};
    auto id = core::create_chat(s.db, chat);
    tx.commit();
    // Realtime is optional; sockets are joined and the event sent only after the commit, so
    // listeners never hear of an uncommitted chat.
    if (s.live) {
        s.live->join_chat(id, members);
        s.live->emit_to_chat(id, "chat:created", {{"chatId", std::to_string(id)}});
    }
    // The stored row is read back so the response shows the chat as the database holds it.
    auto row = s.db.row("SELECT * FROM chats WHERE id = ?", {id});
    return http::ok(chat_record(s, *row, scope.member_id, online_entries(s, scope.workspace_id)),
                    "chat group created successfully!", nullptr, 201);
}

// Settings (name, category, public or private) and the member list in one request: the
// member list, when given, is the complete new one; the creator always stays.
Response edit_group(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto id = http::parse_id_text(r.path_params.at("id"));
    // A path id that does not parse is answered like a missing chat.
    if (!id) throw ApiError(404, "id", codes::CHAT_NOT_FOUND, "Chat not found");
    auto chat = require_chat_member(s, *id, scope);
    auto kind = chat_kind(chat);
    // Direct chats are refused before the permission check, so even a manager gets this error for
    // them.
    if (kind == "private")
        throw ApiError(422, "id", group_codes::CANNOT_CHANGE_PRIVATE_CHAT, "Cannot change a private chat");
    if (!is_manager(s, scope, chat)) throw ApiError(403, "id", codes::PERMISSION_DENIED, "Permission denied");
    auto body = http::parse_object(r);
    auto is_public = http::optional_bool(body, "is_public");
    // A case conversation may be renamed or recategorised, but never made private.
    if (kind == "case" && is_public == false)
        throw ApiError(422, "is_public", codes::OPERATION_NOT_ALLOWED, "A case conversation cannot be made private");
    std::optional<std::string> name;
    if (body.contains("name")) name = http::require_string(body, "name", kMaxGroupName);
    std::optional<Json> label;
    if (body.contains("label_id")) label = label_value(s, body, scope.workspace_id);
    // This distinguishes "no list sent" from "empty list sent". An empty list replaces the
    // membership with nothing but the creator. role_ids only take effect together with
    // participant_ids.
    const bool members_given = body.contains("participant_ids") && !body["participant_ids"].is_null();
    auto participants = id_list(body, "participant_ids");
    auto roles = id_list(body, "role_ids");
    require_workspace_members(s, scope.workspace_id, participants);
    auto from_roles = role_members(s, scope.workspace_id, roles);

    // is_private of 0 means the group is currently public.
    const bool was_public = int_or(chat["is_private"]) == 0;
    auto current = current_participants(s, *id);
    std::set<std::int64_t> target(current.begin(), current.end());
    // Without a list, switching private to public adds every active member. Switching public to
    // private keeps the current members as they are.
    if (members_given) {
        target = {participants.begin(), participants.end()};
        target.insert(from_roles.begin(), from_roles.end());
    } else if (is_public == true && !was_public) {
        auto all = active_member_ids(s, scope.workspace_id);
        target.insert(all.begin(), all.end());
    }
    // The creator is kept only while still a participant; an id of 0 counts as no creator. A
    // creator who already left is not brought back.
    if (auto creator = int_or(chat["created_by_member_id"], 0); creator && current.end() != std::find(current.begin(), current.end(), creator))
        target.insert(creator);

    // The diff against the current participants decides what is written and announced. Current {1,
    // 2, 3} and target {2, 3, 4} give added [4] and removed [1].
    std::vector<std::int64_t> added, removed;
    for (auto m : target)
        if (std::find(current.begin(), current.end(), m) == current.end()) added.push_back(m);
    for (auto m : current)
        if (!target.count(m)) removed.push_back(m);

    store::Db::Transaction tx(s.db);
    auto now = store::now_iso();
    if (name) s.db.exec("UPDATE chats SET name = ? WHERE id = ?", {*name, *id});
    if (label) s.db.exec("UPDATE chats SET label_id = ? WHERE id = ?", {*label, *id});
    // The request's is_public is stored inverted as 0 or 1 in is_private, and only when the key
    // was sent.
    if (is_public) s.db.exec("UPDATE chats SET is_private = ? WHERE id = ?", {static_cast<std::int64_t>(!*is_public), *id});
    for (auto m : added)
        s.db.exec("INSERT OR IGNORE INTO chat_participants (chat_id, member_id, joined_at) VALUES (?, ?, ?)", {*id, m, now});
    for (auto m : removed) s.db.exec("DELETE FROM chat_participants WHERE chat_id = ? AND member_id = ?", {*id, m});
    // updated_at is touched on every successful edit, even one that changed nothing.
    s.db.exec("UPDATE chats SET updated_at = ? WHERE id = ?", {now, *id});
    tx.commit();

    // Announcements follow the commit, so realtime never reports a membership that was rolled
    // back.
    announce_membership(s, *id, added, removed);
    if (s.live) s.live->emit_to_chat(*id, "chat:updated", {{"chatId", std::to_string(*id)}});
    // The narrower message is used only when the member list was the sole change requested.
    const bool only_members = members_given && !name && !label && !is_public;
    auto row = s.db.row("SELECT * FROM chats WHERE id = ?", {*id});
    return http::ok(chat_record(s, *row, scope.member_id, online_entries(s, scope.workspace_id)),
                    only_members ? "Chat participants updated successfully!" : "chat group updated successfully!");
}

}  // namespace

void announce_membership(Services& s, std::int64_t chat_id, const std::vector<std::int64_t>& added,
                         const std::vector<std::int64_t>& removed) {
    // Without a realtime service nothing is announced and no socket moves. The database rows are
    // not touched here.
    if (!s.live) return;
    // Builds the id and display-name pairs for the event. A member with no row is silently left
    // out of the list.
    auto entries = [&](const std::vector<std::int64_t>& ids) {
        Json list = Json::array();
        for (auto m : ids)
            if (auto row = s.db.row("SELECT display_name FROM members WHERE id = ?", {m}))
                list.push_back({{"workspace_member_id", std::to_string(m)}, {"name", (*row)["display_name"]}});
        return list;
    };
    const auto chat = std::to_string(chat_id);
    // Removals come first, and the event goes out before the sockets leave the room so the removed
    // members hear it. For additions, the sockets join before the event so the newcomers hear it
    // too.
    if (!removed.empty()) {
        s.live->emit_to_chat(chat_id, "chat:member:left", {{"chatId", chat}, {"threadId", nullptr}, {"members", entries(removed)}});
        s.live->leave_chat(chat_id, removed);
    }
    if (!added.empty()) {
        s.live->join_chat(chat_id, added);
        s.live->emit_to_chat(chat_id, "chat:member:added", {{"chatId", chat}, {"threadId", nullptr}, {"members", entries(added)}});
    }
}

void join_public_groups(Services& s, std::int64_t workspace_id, std::int64_t member_id) {
    // Only unarchived public groups the member is not already in are picked. INSERT OR IGNORE
    // still guards against a row that already exists.
    auto groups = s.db.rows("SELECT id FROM chats WHERE workspace_id = ? AND type = 'group' AND is_private = 0 "
                            "AND archived_at IS NULL AND NOT EXISTS (SELECT 1 FROM chat_participants p "
                            "WHERE p.chat_id = chats.id AND p.member_id = ?)",
                            {workspace_id, member_id});
    auto now = store::now_iso();
    for (const auto& g : groups)
        s.db.exec("INSERT OR IGNORE INTO chat_participants (chat_id, member_id, joined_at) VALUES (?, ?, ?)",
                  {g["id"], member_id, now});
    // Each group is announced separately, after all the inserts are done.
    for (const auto& g : groups) announce_membership(s, g["id"].get<std::int64_t>(), {member_id}, {});
}

void register_group_routes(http::Router& router, Services& s) {
    router.add("POST", "/v2/chats", bind(s, create_group));
    // After the fixed PATCH paths under /chats, which this pattern would otherwise take.
    router.add("PATCH", "/v2/chats/{id}", bind(s, edit_group));
}

}  // namespace api
