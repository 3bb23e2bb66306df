/*
 * Turns stored rows into the JSON that clients receive: messages with receipts, reactions, replies
 * and forwards; chats with participants, presence, unread counts and category; and files with
 * download URLs. Membership lookups, permission checks and unread totals read the same tables that
 * the event and route code write. Ids leave as decimal strings through id_text, and missing
 * optional parts become null. ensure_private_chats creates any missing one-to-one chats in one
 * transaction and only then announces them.
 */
#include "api/chat_records.h"

#include "api/realtime.h"
#include "api/task_records.h"
#include "api/thread_records.h"
#include "core/create_chat.h"
#include "http/body.h"

#include <set>

namespace api {
using http::ApiError;
namespace codes = http::codes;

// Null, strings and floats give the fallback, which is how NULL read positions and flags become 0.
std::int64_t int_or(const Json& v, std::int64_t fallback) {
    return v.is_number_integer() ? v.get<std::int64_t>() : fallback;
}

namespace {
// Parses a JSON text column. A non-string or text that does not parse gives null, because parsing
// runs without exceptions and returns a discarded value on failure.
Json parse_json_text(const Json& v) {
    if (!v.is_string()) return nullptr;
    Json parsed = Json::parse(v.get<std::string>(), nullptr, false);
    return parsed.is_discarded() ? Json(nullptr) : parsed;
}

// Null when the message has no sender. Name and email become "" when the LEFT JOINs in
// kMessageSelect found no member or user.
Json sender_of(const Json& row) {
    if (row["sender_member_id"].is_null()) return nullptr;
    return {{"id", id_text(row["sender_member_id"])},
            {"name", row["sender_name"].is_string() ? row["sender_name"] : Json("")},
            {"email", row["sender_email"].is_string() ? row["sender_email"] : Json("")}};
}

Json attachments_of(const Services& s, std::int64_t message_id) {
    Json list = Json::array();
    for (const auto& f : s.db.rows("SELECT f.* FROM message_attachments a JOIN files f ON f.id = a.file_id "
                                   "WHERE a.message_id = ? ORDER BY a.position, f.id",
                                   {message_id}))
        list.push_back(file_record(s, f));
    return list;
}

// Groups reactions by react text, in the order each was first given. Rows x/A, y/B, x/C give [x:
// count 2, A and C] and [y: count 1, B].
Json reacts_of(const Services& s, std::int64_t message_id) {
    Json list = Json::array();
    for (const auto& r : s.db.rows("SELECT r.react, r.member_id, mb.display_name FROM message_reactions r "
                                   "JOIN members mb ON mb.id = r.member_id WHERE r.message_id = ? "
                                   "ORDER BY r.created_at, r.rowid",
                                   {message_id})) {
        auto it = std::find_if(list.begin(), list.end(), [&](const Json& e) { return e["react"] == r["react"]; });
        Json who = {{"id", id_text(r["member_id"])}, {"name", r["display_name"]}};
        if (it == list.end()) {
            list.push_back({{"react", r["react"]}, {"count", 1}, {"participants", Json::array({who})}});
        } else {
            (*it)["participants"].push_back(who);
            (*it)["count"] = (*it)["participants"].size();
        }
    }
    return list;
}

// Ordered by rowid, which is the insertion order write_message used.
Json mentions_of(const Services& s, std::int64_t message_id) {
    Json list = Json::array();
    for (const auto& m : s.db.rows("SELECT mm.member_id, mb.display_name FROM message_mentions mm "
                                   "JOIN members mb ON mb.id = mm.member_id WHERE mm.message_id = ? ORDER BY mm.rowid",
                                   {message_id}))
        list.push_back({{"id", id_text(m["member_id"])}, {"name", m["display_name"]}});
    return list;
}

// A chat with no name, as private chats have, takes the fallback instead; message_record passes
// the forwarded message's sender name.
Json brief_chat(const Services& s, std::int64_t chat_id, const Json& fallback_name) {
    auto c = s.db.row("SELECT id, name, case_id FROM chats WHERE id = ?", {chat_id});
    if (!c) return nullptr;
    Json name = (*c)["name"].is_string() ? (*c)["name"] : fallback_name;
    return {{"id", id_text((*c)["id"])}, {"name", name}, {"case_id", id_text((*c)["case_id"])}};
}

Json forwarded_thread(const Services& s, const Json& thread_id) {
    if (thread_id.is_null()) return nullptr;
    auto t = s.db.row("SELECT id, title FROM threads WHERE id = ?", {thread_id});
    return t ? Json{{"id", id_text((*t)["id"])}, {"name", (*t)["title"]}} : Json(nullptr);
}

}  // namespace

// Integers become decimal strings, strings pass through, and anything else, including null, gives
// null.
Json id_text(const Json& value) {
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_string()) return value;
    return nullptr;
}

// Returns the chat row only when the member is an active participant and the chat is in the
// workspace and not archived; otherwise nullopt.
std::optional<Json> chat_for_member(const Services& s, std::int64_t chat_id, std::int64_t workspace_id,
                                    std::int64_t member_id) {
    return s.db.row(
        "SELECT c.* FROM chats c JOIN chat_participants p ON p.chat_id = c.id AND p.member_id = ? "
        "JOIN members mb ON mb.id = p.member_id AND mb.status = 'active' WHERE c.id = ? AND c.workspace_id = ? AND c.archived_at IS NULL",
        {member_id, chat_id, workspace_id});
}

// Tells apart a chat the caller cannot use (403) from one that does not exist, is archived or is
// in another workspace (404).
Json require_chat_member(const Services& s, std::int64_t chat_id, const MemberScope& scope) {
    if (auto chat = chat_for_member(s, chat_id, scope.workspace_id, scope.member_id)) return *chat;
    if (s.db.row("SELECT 1 AS ok FROM chats WHERE id = ? AND workspace_id = ? AND archived_at IS NULL",
                 {chat_id, scope.workspace_id}))
        throw ApiError(403, "chat", codes::PERMISSION_DENIED, "You are not a member of this chat");
    throw ApiError(404, "chat", codes::CHAT_NOT_FOUND, "Chat not found");
}

std::string chat_kind(const Json& chat) { return chat["type"].get<std::string>(); }

// Only active members, ordered by when they joined and then by member id; a NULL read position
// becomes 0.
std::vector<Participant> participants_of(const Services& s, std::int64_t chat_id) {
    std::vector<Participant> out;
    for (const auto& p : s.db.rows("SELECT p.member_id, p.last_read_message_id, p.last_read_at, mb.display_name "
                                   "FROM chat_participants p JOIN members mb ON mb.id = p.member_id "
                                   "WHERE p.chat_id = ? AND mb.status = 'active' ORDER BY p.joined_at, p.member_id",
                                   {chat_id}))
        out.push_back({p["member_id"].get<std::int64_t>(), p["display_name"].get<std::string>(),
                       int_or(p["last_read_message_id"]), p["last_read_at"]});
    return out;
}

// An empty list when realtime is off.
Json online_entries(const Services& s, std::int64_t workspace_id) {
    return s.live ? s.live->online(workspace_id) : Json::array();
}

// LEFT JOINs keep messages whose sender or user row is gone; the trailing space lets callers
// append a WHERE clause directly.
const char* const kMessageSelect =
    "SELECT m.*, mb.display_name AS sender_name, u.email AS sender_email FROM messages m "
    "LEFT JOIN members mb ON mb.id = m.sender_member_id LEFT JOIN users u ON u.id = mb.user_id ";

// Deleted messages are not found, so replies to or forwards of them come out as null in
// message_record.
std::optional<Json> message_row(const Services& s, std::int64_t message_id) {
    return s.db.row(std::string(kMessageSelect) + "WHERE m.id = ? AND m.deleted_at IS NULL", {message_id});
}

// Receipts list every given participant except the sender. A participant counts as read when their
// last_read is at or above the id: last_read 12 reads message 10. System messages get no receipts
// and count as all read, and so does a message no one else can receive.
Json message_record(const Services& s, const Json& row, const std::vector<Participant>& participants) {
    const auto id = row["id"].get<std::int64_t>();
    const bool system = row["kind"] == "system";
    const auto sender = int_or(row["sender_member_id"]);
    Json receipts = Json::array();
    bool all_read = true;
    if (!system)
        for (const auto& p : participants) {
            if (p.member_id == sender) continue;
            bool read = p.last_read >= id;
            all_read = all_read && read;
            receipts.push_back({{"id", std::to_string(p.member_id)}, {"read_at", read ? p.last_read_at : Json(nullptr)}});
        }
    Json reply = nullptr;
    if (!row["reply_to_id"].is_null())
        if (auto r = message_row(s, row["reply_to_id"].get<std::int64_t>()))
            reply = {{"id", id_text((*r)["id"])},
                     {"content", (*r)["content"]},
                     {"sender", sender_of(*r)},
                     {"attachments", attachments_of(s, (*r)["id"].get<std::int64_t>())}};
    Json forwarded = nullptr;
    if (!row["forwarded_from_id"].is_null())
        if (auto f = message_row(s, row["forwarded_from_id"].get<std::int64_t>()))
            forwarded = {{"id", id_text((*f)["id"])},
                         {"content", (*f)["content"]},
                         {"attachments", attachments_of(s, (*f)["id"].get<std::int64_t>())},
                         {"created_at", (*f)["created_at"]},
                         {"sender", sender_of(*f)},
                         {"chat", brief_chat(s, (*f)["chat_id"].get<std::int64_t>(), (*f)["sender_name"])},
                         {"thread", forwarded_thread(s, (*f)["thread_id"])}};
    return {
        {"id", std::to_string(id)},
        {"chat_id", id_text(row["chat_id"])},
        {"thread_id", id_text(row["thread_id"])},
        {"sender_id", id_text(row["sender_member_id"])},
        {"sender", sender_of(row)},
        {"content", row["content"]},
        {"message_type", system ? "system" : "text"},
        {"is_system_message", system},
        {"metadata", parse_json_text(row["metadata"])},
        {"created_at", row["created_at"]},
        {"updated_at", row["updated_at"].is_string() ? row["updated_at"] : row["created_at"]},
        {"attachments", attachments_of(s, id)},
        {"reacts", reacts_of(s, id)},
        {"receipts", receipts},
        {"is_all_read", all_read},
        {"mentions", mentions_of(s, id)},
        {"reply_to", reply},
        {"forwarded_from", forwarded},
        {"thread", thread_of_message(s, id)},
        {"checklist_items", row["thread_id"].is_null() ? Json::array() : checklist_items_of(s, id)},
        // Lets the sender recognise a message whose echo it never received.
        {"temp_id", row.contains("temp_id") && row["temp_id"].is_string() ? row["temp_id"] : Json(nullptr)},
    };
}

// Builds the chat list entry as seen by member `me`. For private chats the name is the first other
// participant's name. Unread and mention counts only include top-level, undeleted messages from
// others above me's read position, and mentions in system messages still count.
Json chat_record(const Services& s, const Json& chat, std::int64_t me, const Json& online) {
    const auto chat_id = chat["id"].get<std::int64_t>();
    const auto kind = chat_kind(chat);
    auto people = participants_of(s, chat_id);
    Json participants = Json::array();
    std::set<std::string> ids;
    std::int64_t my_last_read = 0;
    Json other_name = "";
    for (const auto& p : people) {
        participants.push_back({{"workspace_member", {{"id", std::to_string(p.member_id)}, {"user", {{"name", p.name}}}}},
                                {"chat_id", std::to_string(chat_id)}});
        ids.insert(std::to_string(p.member_id));
        if (p.member_id == me) my_last_read = p.last_read;
        else if (other_name == "") other_name = p.name;
    }
    Json online_here = Json::array();
    // Presence entries carry the member id as a string, so they are matched against string ids.
    for (const auto& e : online)
        if (ids.count(e["memberId"].get<std::string>())) online_here.push_back(e);

    Json last = nullptr;
    // The preview is the newest top-level message and may be a system message, unlike the unread
    // count.
    if (auto m = s.db.row(std::string(kMessageSelect) +
                              "WHERE m.chat_id = ? AND m.thread_id IS NULL AND m.deleted_at IS NULL "
                              "ORDER BY m.id DESC LIMIT 1",
                          {chat_id}))
        last = {{"id", id_text((*m)["id"])},
                {"content", (*m)["content"]},
                {"created_at", (*m)["created_at"]},
                {"sender_id", id_text((*m)["sender_member_id"])},
                {"sender", sender_of(*m)},
                {"message_type", (*m)["kind"] == "system" ? "system" : "text"},
                {"metadata", parse_json_text((*m)["metadata"])}};
    auto unread = s.db.row(
        "SELECT COUNT(*) AS n FROM messages WHERE chat_id = ? AND id > ? AND thread_id IS NULL AND deleted_at IS NULL "
        "AND kind <> 'system' AND sender_member_id <> ?",
        {chat_id, my_last_read, me});
    auto mentions = s.db.row(
        "SELECT COUNT(*) AS n FROM message_mentions mm JOIN messages m ON m.id = mm.message_id "
        "WHERE mm.member_id = ? AND m.chat_id = ? AND m.id > ? AND m.thread_id IS NULL AND m.deleted_at IS NULL "
        "AND m.sender_member_id <> ?",
        {me, chat_id, my_last_read, me});
    Json label = nullptr;
    if (!chat["label_id"].is_null())
        if (auto l = s.db.row("SELECT id, name FROM chat_labels WHERE id = ?", {chat["label_id"]}))
            label = {{"id", id_text((*l)["id"])}, {"name", (*l)["name"]}};
    Json creator = nullptr;
    if (!chat["created_by_member_id"].is_null())
        if (auto c = s.db.row("SELECT id, display_name FROM members WHERE id = ?", {chat["created_by_member_id"]}))
            creator = {{"id", id_text((*c)["id"])}, {"name", (*c)["display_name"]}};
    auto space = s.db.row("SELECT id FROM storage_spaces WHERE chat_id = ? ORDER BY id LIMIT 1", {chat_id});
    bool threads = s.db.row("SELECT 1 AS ok FROM threads WHERE chat_id = ? LIMIT 1", {chat_id}).has_value();
    // updated_at falls back to the last message time and then to the creation time.
    Json updated = chat["updated_at"].is_string()       ? chat["updated_at"]
                   : chat["last_message_at"].is_string() ? chat["last_message_at"]
                                                         : chat["created_at"];
    return {
        {"id", std::to_string(chat_id)},
        {"name", kind == "private" ? other_name : (chat["name"].is_string() ? chat["name"] : Json(""))},
        {"description", chat["description"]},
        {"type", kind},
        {"is_group", kind != "private"},
        {"is_public", kind != "private" && int_or(chat["is_private"]) == 0},
        {"case_id", id_text(chat["case_id"])},
        {"created_by", creator},
        {"storage_space_id", space ? id_text((*space)["id"]) : Json(nullptr)},
        {"participants", participants},
        {"online_participants", online_here},
        {"last_message", last},
        {"last_message_at", chat["last_message_at"]},
        {"created_at", chat["created_at"]},
        {"updated_at", updated},
        {"unread_count", (*unread)["n"]},
        {"un_read_mentions_count", (*mentions)["n"]},
        {"order", int_or(chat["position"])},
        {"chat_label", label},
        {"has_threads", threads},
    };
}

// The configured public URL wins. Otherwise a loopback URL uses the port actually bound, or the
// configured one when bound_port is 0.
std::string file_origin(const Services& s) {
    if (!s.config.public_url.empty()) return s.config.public_url;
    return "http://127.0.0.1:" + std::to_string(s.bound_port ? s.bound_port : s.config.port);
}

Json file_record(const Services& s, const Json& f) {
    const auto name = f["name"].get<std::string>();
    const auto mime = f["mime_type"].get<std::string>();
    // The stored token and URL-encoded name form the download path; any MIME type starting with
    // "image/" is reported as an image.
    return {{"id", id_text(f["id"])},
            {"name", name},
            {"path", file_origin(s) + "/v2/files/" + f["token"].get<std::string>() + "/" + http::url_encode(name)},
            {"mime_type", mime},
            {"file_type", mime.rfind("image/", 0) == 0 ? "image" : "file"},
            {"file_size", f["size"]},
            {"created_at", f["created_at"]},
            {"created_by_id", id_text(f["created_by_member_id"])}};
}

// Sums unread messages and unread mentions per chat type into the session. Types with no rows read
// as 0 through the map's default, and types other than private, group and case are counted but not
// reported.
void add_unread_counters(const Services& s, std::int64_t workspace_id, std::int64_t member_id, Json& session) {
    std::map<std::string, std::int64_t> unread, mentions;
    for (const auto& r : s.db.rows(
             "SELECT c.type, COUNT(m.id) AS n FROM chat_participants p JOIN chats c ON c.id = p.chat_id "
             "JOIN messages m ON m.chat_id = c.id AND m.id > COALESCE(p.last_read_message_id, 0) "
             "AND m.thread_id IS NULL AND m.deleted_at IS NULL AND m.kind <> 'system' AND m.sender_member_id <> p.member_id "
             "WHERE p.member_id = ? AND c.workspace_id = ? AND c.archived_at IS NULL GROUP BY c.type",
             {member_id, workspace_id}))
        unread[r["type"].get<std::string>()] = r["n"].get<std::int64_t>();
    for (const auto& r : s.db.rows(
             "SELECT c.type, COUNT(m.id) AS n FROM chat_participants p JOIN chats c ON c.id = p.chat_id "
             "JOIN messages m ON m.chat_id = c.id AND m.id > COALESCE(p.last_read_message_id, 0) "
             "AND m.thread_id IS NULL AND m.deleted_at IS NULL AND m.sender_member_id <> p.member_id "
             "JOIN message_mentions mm ON mm.message_id = m.id AND mm.member_id = p.member_id "
             "WHERE p.member_id = ? AND c.workspace_id = ? AND c.archived_at IS NULL GROUP BY c.type",
             {member_id, workspace_id}))
        mentions[r["type"].get<std::string>()] = r["n"].get<std::int64_t>();
    // Threads the member follows count in their parent's section.
    const std::string thread_join =
        "FROM thread_participants tp JOIN threads t ON t.id = tp.thread_id JOIN chats c ON c.id = t.chat_id "
        "JOIN chat_participants p ON p.chat_id = c.id AND p.member_id = tp.member_id "
        "JOIN messages m ON m.thread_id = t.id AND m.id > COALESCE(tp.last_read_message_id, 0) "
        "AND m.deleted_at IS NULL AND m.sender_member_id <> tp.member_id ";
    const std::string thread_where = "WHERE tp.member_id = ? AND c.workspace_id = ? AND c.archived_at IS NULL GROUP BY c.type";
    for (const auto& r : s.db.rows("SELECT c.type, COUNT(m.id) AS n " + thread_join + "AND m.kind <> 'system' " + thread_where,
                                   {member_id, workspace_id}))
        unread[r["type"].get<std::string>()] += r["n"].get<std::int64_t>();
    for (const auto& r : s.db.rows("SELECT c.type, COUNT(m.id) AS n " + thread_join +
                                       "JOIN message_mentions mm ON mm.message_id = m.id AND mm.member_id = tp.member_id " +
                                       thread_where,
                                   {member_id, workspace_id}))
        mentions[r["type"].get<std::string>()] += r["n"].get<std::int64_t>();
    session["unread_chats"] = {{"unread_private_chats", unread["private"]},
                               {"unread_group_chats", unread["group"]},
                               {"unread_group_cases", unread["case"]}};
    session["unread_mentions"] = {{"unread_private_mentions", mentions["private"]},
                                  {"unread_group_mentions", mentions["group"]},
                                  {"unread_group_case_mentions", mentions["case"]}};
}

// Workspace owners have every permission. Otherwise any one of the member's chat roles whose
// stored permissions map the name to true is enough; bad JSON in a role grants nothing.
bool has_chat_permission(const Services& s, const MemberScope& scope, const std::string& permission) {
    if (int_or(scope.member["is_owner"]) != 0) return true;
    for (const auto& r : s.db.rows("SELECT c.permissions FROM chat_roles c JOIN chat_role_members m "
                                   "ON m.chat_role_id = c.id WHERE m.member_id = ?",
                                   {scope.member_id})) {
        Json p = parse_json_text(r["permissions"]);
        if (p.is_object() && p.value(permission, false) == true) return true;
    }
    return false;
}

void require_chat_permission(const Services& s, const MemberScope& scope, const std::string& permission,
                             const char* field) {
    if (!has_chat_permission(s, scope, permission))
        throw ApiError(403, field, codes::PERMISSION_DENIED, "Permission denied");
}

// Finds every other active member of the workspace who shares no private chat with this member. It
// creates one two-member chat for each in a single transaction, and only after commit puts both
// members in the chat's room and announces it. Nothing happens when none are missing.
void ensure_private_chats(Services& s, std::int64_t workspace_id, std::int64_t member_id) {
    auto missing = s.db.rows(
        "SELECT mb.id FROM members mb WHERE mb.workspace_id = ? AND mb.status = 'active' AND mb.id <> ? "
        "AND NOT EXISTS (SELECT 1 FROM chats c JOIN chat_participants a ON a.chat_id = c.id AND a.member_id = ? "
        "JOIN chat_participants b ON b.chat_id = c.id AND b.member_id = mb.id "
        "WHERE c.type = 'private' AND c.workspace_id = ?)",
        {workspace_id, member_id, member_id, workspace_id});
    if (missing.empty()) return;
    std::vector<std::pair<std::int64_t, std::vector<std::int64_t>>> created;
    {
        store::Db::Transaction tx(s.db);
        auto now = store::now_iso();
        for (const auto& m : missing) {
            std::vector<std::int64_t> pair = {member_id, m["id"].get<std::int64_t>()};
            core::NewChat chat{.workspace_id = workspace_id,
                               .type = core::ChatType::Private,
                               .is_private = true,
                               .creator = member_id,
                               .members = pair,
                               .created_at = now};
            created.emplace_back(core::create_chat(s.db, chat), pair);
        }
        tx.commit();
    }
    if (s.live)
        for (const auto& [chat, pair] : created) {
            s.live->join_chat(chat, pair);
            s.live->emit_to_chat(chat, "chat:created", {{"chatId", std::to_string(chat)}});
        }
}

}  // namespace api
