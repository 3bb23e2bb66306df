/*
 * Reads, checks and publishes thread state for the thread action and message handlers. thread_row
 * loads a thread joined with its unarchived parent chat, and require_thread_reader adds the
 * workspace and chat-membership checks every handler relies on. Membership lives in
 * thread_participants rows whose last_read_message_id drives both unread badges in thread_record
 * and the count from mark_thread_read. Every write that others should see is followed by
 * emit_thread_event or emit_thread_members, which do nothing when s.live is unset, and post_notice
 * stores a sender-less system message before sending it the same way.
 */
#include "api/thread_records.h"

#include "api/realtime.h"
#include "api/task_records.h"
#include "http/body.h"

#include <set>

namespace api {
using http::ApiError;
namespace codes = http::codes;

namespace {

// System notices have no sender, so the sender is null rather than an object with empty fields.
Json brief_sender(const Json& row) {
    if (row["sender_member_id"].is_null()) return nullptr;
    return {{"id", id_text(row["sender_member_id"])},
            {"name", row["sender_name"].is_string() ? row["sender_name"] : Json("")},
            {"email", row["sender_email"].is_string() ? row["sender_email"] : Json("")}};
}

}  // namespace

std::optional<Json> thread_row(const Services& s, std::int64_t thread_id) {
    // Threads of archived chats are not found, so every action on them ends in 404.
    return s.db.row("SELECT t.*, c.workspace_id, c.type AS chat_type, c.name AS chat_name, c.case_id, c.is_private "
                    "FROM threads t JOIN chats c ON c.id = t.chat_id WHERE t.id = ? AND c.archived_at IS NULL",
                    {thread_id});
}

Json require_thread_reader(const Services& s, std::int64_t thread_id, const MemberScope& scope) {
    auto thread = thread_row(s, thread_id);
    // A thread in another workspace answers the same 404 as one that does not exist.
    if (!thread || (*thread)["workspace_id"].get<std::int64_t>() != scope.workspace_id)
        throw ApiError(404, "thread", codes::THREAD_NOT_FOUND, "Thread not found");
    if (!chat_for_member(s, (*thread)["chat_id"].get<std::int64_t>(), scope.workspace_id, scope.member_id))
        throw ApiError(403, "thread", codes::PERMISSION_DENIED, "You are not a member of this chat");
    return *thread;
}

rules::ThreadActor thread_actor(const Services& s, const MemberScope& scope, const Json& thread) {
    // Three flags in order: the caller created the thread, holds manage_threads, holds
    // edit_delete_others_threads.
    return {int_or(thread["created_by_member_id"]) == scope.member_id, has_chat_permission(s, scope, "manage_threads"),
            has_chat_permission(s, scope, "edit_delete_others_threads")};
}

bool is_thread_participant(const Services& s, std::int64_t thread_id, std::int64_t member_id) {
    return s.db.row("SELECT 1 AS ok FROM thread_participants WHERE thread_id = ? AND member_id = ?", {thread_id, member_id})
        .has_value();
}

std::vector<Participant> thread_participants(const Services& s, std::int64_t thread_id) {
    std::vector<Participant> out;
    // Only active members are listed, ordered by join time with member id breaking ties.
    for (const auto& p : s.db.rows("SELECT p.member_id, p.last_read_message_id, p.last_read_at, mb.display_name "
                                   "FROM thread_participants p JOIN members mb ON mb.id = p.member_id "
                                   "WHERE p.thread_id = ? AND mb.status = 'active' ORDER BY p.joined_at, p.member_id",
                                   {thread_id}))
        out.push_back({p["member_id"].get<std::int64_t>(), p["display_name"].get<std::string>(),
                       int_or(p["last_read_message_id"]), p["last_read_at"]});
    return out;
}

std::vector<std::int64_t> add_thread_participants(Services& s, std::int64_t thread_id,
                                                  const std::vector<std::int64_t>& members, const std::string& at,
                                                  std::int64_t unread_from) {
    std::vector<std::int64_t> added;
    // A newcomer has read what was written before it joined, so its badge counts only what follows.
    auto newest = unread_from > 0 ? s.db.row("SELECT MAX(id) AS id FROM messages WHERE thread_id = ? AND id < ?",
                                             {thread_id, unread_from})
                                  : s.db.row("SELECT MAX(id) AS id FROM messages WHERE thread_id = ?", {thread_id});
    Json read_up_to = newest ? (*newest)["id"] : Json(nullptr);
    for (auto m : members)
        if (s.db.exec("INSERT OR IGNORE INTO thread_participants (thread_id, member_id, last_read_message_id, joined_at) "
                      "VALUES (?, ?, ?, ?)",
                      {thread_id, m, read_up_to, at}) > 0)
            added.push_back(m);
    return added;
}

std::string thread_activity(const Json& thread) {
    // Threads without messages fall back to created_at.
    return thread["last_message_at"].is_string() ? thread["last_message_at"].get<std::string>()
                                                 : thread["created_at"].get<std::string>();
}

Json thread_of_message(const Services& s, std::int64_t message_id) {
    // Looks the thread up by its root message; a message that started no thread gives null.
    auto t = s.db.row("SELECT id, title, created_by_member_id FROM threads WHERE root_message_id = ?", {message_id});
    if (!t) return nullptr;
    return {{"id", id_text((*t)["id"])}, {"name", (*t)["title"]}, {"created_by", {{"id", id_text((*t)["created_by_member_id"])}}}};
}

Json thread_message_record(const Services& s, std::int64_t message_id) {
    auto row = message_row(s, message_id);
    if (!row) return nullptr;
    auto thread = (*row)["thread_id"];
    // Read receipts come from the thread's participants when the message is in a thread, otherwise
    // from the chat's participants.
    return message_record(s, *row, thread.is_number_integer() ? thread_participants(s, thread.get<std::int64_t>())
                                                              : participants_of(s, (*row)["chat_id"].get<std::int64_t>()));
}

Json thread_record(const Services& s, const Json& thread, std::int64_t me, const Json& online) {
    const auto id = thread["id"].get<std::int64_t>();
    auto people = thread_participants(s, id);
    Json participants = Json::array();
    // Ids are kept as strings because the online entries carry memberId as a string.
    std::set<std::string> ids;
    std::int64_t my_last_read = 0;
    bool joined = false;
    for (const auto& p : people) {
        participants.push_back({{"workspace_member",
                                 {{"id", std::to_string(p.member_id)},
                                  {"user", {{"name", p.name}}},
                                  {"parent_workspace_member_id", nullptr}}},
                                {"chat_id", std::to_string(id)}});
        ids.insert(std::to_string(p.member_id));
        if (p.member_id == me) {
            my_last_read = p.last_read;
            joined = true;
        }
    }
    Json online_here = Json::array();
    // Online entries are kept only for members who take part in this thread.
    for (const auto& e : online)
        if (ids.count(e["memberId"].get<std::string>())) online_here.push_back(e);

    Json last = nullptr;
    if (auto m = s.db.row(std::string(kMessageSelect) +
                              "WHERE m.thread_id = ? AND m.deleted_at IS NULL ORDER BY m.id DESC LIMIT 1",
                          {id}))
        last = {{"id", id_text((*m)["id"])},
                {"content", (*m)["content"]},
                {"created_at", (*m)["created_at"]},
                {"sender_id", id_text((*m)["sender_member_id"])},
                {"sender", brief_sender(*m)},
                {"message_type", (*m)["kind"] == "system" ? "system" : "text"},
                {"metadata", nullptr}};
    // Counts stay 0 for a caller who has not joined, since only participants have a read position.
    std::int64_t unread = 0, mentions = 0;
    if (joined) {
        // Unread counts messages after the caller's read position that are not deleted, not system
        // and not the caller's own; with read position 10 and later messages 11 and 12 from others
        // and 13 from the caller, it is 2.
        unread = (*s.db.row("SELECT COUNT(*) AS n FROM messages WHERE thread_id = ? AND id > ? AND deleted_at IS NULL "
                            "AND kind <> 'system' AND sender_member_id <> ?",
                            {id, my_last_read, me}))["n"]
                     .get<std::int64_t>();
        mentions = (*s.db.row("SELECT COUNT(*) AS n FROM message_mentions mm JOIN messages m ON m.id = mm.message_id "
                              "WHERE mm.member_id = ? AND m.thread_id = ? AND m.id > ? AND m.deleted_at IS NULL "
                              "AND m.sender_member_id <> ?",
                              {me, id, my_last_read, me}))["n"]
                       .get<std::int64_t>();
    }
    Json creator = nullptr;
    if (!thread["created_by_member_id"].is_null())
        if (auto c = s.db.row("SELECT id, display_name FROM members WHERE id = ?", {thread["created_by_member_id"]}))
            creator = {{"id", id_text((*c)["id"])}, {"name", (*c)["display_name"]}};
    Json parent = nullptr;
    // The parent is the root message, rendered with its own receipts, or null when the thread has
    // no root message.
    if (!thread["root_message_id"].is_null()) parent = thread_message_record(s, thread["root_message_id"].get<std::int64_t>());
    auto task = s.db.row("SELECT id FROM tasks WHERE thread_id = ? ORDER BY id LIMIT 1", {id});
    auto space = s.db.row("SELECT id FROM storage_spaces WHERE chat_id = ? ORDER BY id LIMIT 1", {thread["chat_id"]});
    auto slowmode = int_or(thread["slowmode_seconds"]);
    return {
        {"id", std::to_string(id)},
        {"chat_id", id_text(thread["chat_id"])},
        {"chat_name", thread["chat_name"].is_string() ? thread["chat_name"] : Json("")},
        {"case_id", id_text(thread["case_id"])},
        {"task_id", task ? id_text((*task)["id"]) : Json(nullptr)},
        {"task", task ? task_brief(s, (*task)["id"]) : Json(nullptr)},
        {"name", thread["title"]},
        {"type", thread["chat_type"]},
        {"is_group", true},
        {"is_public", int_or(thread["is_private"]) == 0},
        {"status", thread["status"]},
        {"is_closed", thread["status"] == "closed"},
        {"parent_message", parent},
        {"created_by", creator},
        {"created_at", thread["created_at"]},
        {"updated_at", thread["updated_at"].is_string() ? thread["updated_at"] : Json(thread_activity(thread))},
        {"storage_space_id", space ? id_text((*space)["id"]) : Json(nullptr)},
        {"participants", participants},
        {"online_participants", online_here},
        {"unread_count", unread},
        {"un_read_mentions_count", mentions},
        {"last_message", last},
        {"last_message_at", Json(thread_activity(thread))},
        {"active_period_hours", int_or(thread["active_period_hours"], 72)},
        {"slowmode_seconds", slowmode > 0 ? Json(slowmode) : Json(nullptr)},
        {"allow_mentions", int_or(thread["allow_mentions"], 1) != 0},
        {"has_threads", false},
    };
}

std::size_t mark_thread_read(Services& s, std::int64_t thread_id, std::int64_t member_id, std::int64_t up_to) {
    store::Db::Transaction tx(s.db);
    auto me = s.db.row("SELECT last_read_message_id FROM thread_participants WHERE thread_id = ? AND member_id = ?",
                       {thread_id, member_id});
    // Reading a thread one has not joined leaves no trace: its badge only counts for participants.
    if (!me) return 0;
    auto old = int_or((*me)["last_read_message_id"]);
    // A position at or behind the stored one is ignored, so read positions only move forward.
    if (up_to <= old) return 0;
    // Counted with the same filters as unread_count, so the answer is how far the caller's badge
    // drops.
    auto read = s.db.row("SELECT COUNT(*) AS n FROM messages WHERE thread_id = ? AND id > ? AND id <= ? "
                         "AND deleted_at IS NULL AND kind <> 'system' AND sender_member_id <> ?",
                         {thread_id, old, up_to, member_id});
    s.db.exec("UPDATE thread_participants SET last_read_message_id = ?, last_read_at = ? WHERE thread_id = ? "
              "AND member_id = ?",
              {up_to, store::now_iso(), thread_id, member_id});
    tx.commit();
    return static_cast<std::size_t>((*read)["n"].get<std::int64_t>());
}

void emit_thread_event(Services& s, const Json& thread, const std::string& event, Json payload) {
    if (!s.live) return;
    // The ids are added to the caller's payload, overwriting any chatId or threadId it held, and
    // the event goes to the whole parent chat.
    payload["chatId"] = id_text(thread["chat_id"]);
    payload["threadId"] = id_text(thread["id"]);
    s.live->emit_to_chat(thread["chat_id"].get<std::int64_t>(), event, payload);
}

void emit_thread_members(Services& s, const Json& thread, const std::string& event,
                         const std::vector<std::int64_t>& members) {
    // An empty list sends nothing, which lets callers pass the result of add_thread_participants
    // unchecked.
    if (members.empty()) return;
    Json list = Json::array();
    for (auto m : members) {
        auto row = s.db.row("SELECT display_name FROM members WHERE id = ?", {m});
        // A member without a row is still listed, with an empty name.
        list.push_back({{"workspace_member_id", std::to_string(m)}, {"name", row ? (*row)["display_name"] : Json("")}});
    }
    emit_thread_event(s, thread, event, {{"members", list}});
}

std::int64_t post_notice(Services& s, const Json& thread, bool in_thread, const std::string& content,
                         const Json& metadata) {
    const auto chat_id = thread["chat_id"].get<std::int64_t>();
    std::int64_t id;
    {
        store::Db::Transaction tx(s.db);
        auto now = store::now_iso();
        // The notice has no sender and kind 'system', so it stays out of slowmode, unread counts
        // and read counts.
        id = s.db.insert("INSERT INTO messages (chat_id, thread_id, sender_member_id, content, kind, created_at, metadata) "
                         "VALUES (?, ?, NULL, ?, 'system', ?, ?)",
                         {chat_id, in_thread ? Json(thread["id"]) : Json(nullptr), content, now, metadata.dump()});
        // Only the timestamp of the place the notice went to is moved forward; thread status is
        // not touched.
        if (in_thread) s.db.exec("UPDATE threads SET last_message_at = ? WHERE id = ?", {now, thread["id"]});
        else s.db.exec("UPDATE chats SET last_message_at = ?, updated_at = ? WHERE id = ?", {now, now, chat_id});
        tx.commit();
    }
    // The message is stored and its id returned even when there is no live connection to send it
    // on.
    if (!s.live) return id;
    auto message = thread_message_record(s, id);
    Json payload = {{"chatId", std::to_string(chat_id)},
                    {"isGroup", true},
                    {"caseId", id_text(thread["case_id"])},
                    {"tempMessageId", nullptr},
                    {"message", message}};
    if (in_thread) payload["threadId"] = id_text(thread["id"]);
    // The event name follows the destination, so thread and chat listeners each receive the event
    // they already handle.
    s.live->emit_to_chat(chat_id, in_thread ? "thread:message:new" : "chat:message:new", payload);
    return id;
}

}  // namespace api
