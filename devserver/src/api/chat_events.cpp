/*
 * Handles the conversation events of one realtime socket: sending a message, marking messages
 * read, and adding or removing a reaction, plus the shared message write and read marking. Each
 * event is bound in attach_chat_events and runs through handle, which validates the payload shape,
 * calls the event function and answers through the acknowledgement. write_message checks and
 * stores a message without emitting anything, so the plain send path and the thread path share it
 * and do their own broadcasting. mark_read moves a member's read position inside a transaction,
 * then tells the chat room which messages became read and which is now read by everyone.
 */
#include "api/chat_events.h"

#include "api/chat_records.h"
#include "api/realtime.h"
#include "api/thread_records.h"
#include "http/body.h"

#include <iostream>
#include <set>

namespace api {
using http::ApiError;
namespace codes = http::codes;

namespace {

// Limit on message text, counted in bytes of the string, not characters.
constexpr std::size_t kMaxContentBytes = 200'000;
// Upper bound on the length of any id list in a payload (attachments, mentioned members, mentioned
// roles).
constexpr std::size_t kMaxListItems = 500;

// Resolves the chat named by `field` for the sender. A missing or unparseable id gives 422. A chat
// that does not exist, is archived, is in another workspace or lacks the sender as an active
// participant gives 403, so a client cannot tell these cases apart.
Json chat_of(const Services& s, const Sender& who, const Json& payload, const char* field) {
    auto id = payload.contains(field) ? http::parse_id(payload[field]) : std::nullopt;
    if (!id) throw ApiError(422, field, codes::REQUIRED_FIELD, std::string(field) + " is required");
    auto chat = chat_for_member(s, *id, who.workspace_id, who.member_id);
    if (!chat) throw ApiError(403, field, codes::CHAT_NOT_FOUND, "Chat not found");
    return *chat;
}

// An absent or null field gives an empty list. A non-array, a list longer than kMaxListItems, or
// any element that is not an id fails the whole field with 422. Duplicates and order are kept as
// sent.
std::vector<std::int64_t> id_list(const Json& payload, const char* field) {
    std::vector<std::int64_t> out;
    if (!payload.contains(field) || payload[field].is_null()) return out;
    if (!payload[field].is_array() || payload[field].size() > kMaxListItems)
        throw ApiError(422, field, codes::INVALID_DATA, std::string(field) + " must be a list of ids");
    for (const auto& v : payload[field]) {
        auto id = http::parse_id(v);
        if (!id) throw ApiError(422, field, codes::INVALID_DATA, std::string(field) + " must be a list of ids");
        out.push_back(*id);
    }
    return out;
}

// Absent, null and the empty string all mean "not given"; any other value must parse as an id or
// the call throws 422.
std::optional<std::int64_t> optional_id(const Json& payload, const char* field) {
    if (!payload.contains(field) || payload[field].is_null() || payload[field] == "") return std::nullopt;
    auto id = http::parse_id(payload[field]);
    if (!id) throw ApiError(422, field, codes::INVALID_DATA, std::string(field) + " must be an id");
    return id;
}

// True for the empty string and for text made only of spaces, tabs and line breaks.
bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

// Checks run in payload order: content, temp id, attachments, reply, forward, then the emptiness
// rule. Only after all pass does one transaction write the message, its attachments and mentions,
// and either the thread hook or the chat's timestamps. A throw before the transaction leaves the
// database untouched.
Written write_message(Services& s, const Sender& who, const Json& chat, const Json& p, const ThreadTarget* thread) {
    const auto chat_id = chat["id"].get<std::int64_t>();
    std::string content;
    // Content is optional because a message may consist only of files or a forward. It is stored
    // exactly as sent, whitespace included.
    if (p.contains("content") && !p["content"].is_null()) {
        if (!p["content"].is_string()) throw ApiError(422, "content", codes::INVALID_DATA, "content must be text");
        content = p["content"].get<std::string>();
        if (content.size() > kMaxContentBytes) throw ApiError(422, "content", codes::INVALID_DATA, "content is too long");
    }
    // A temp id that is not a string or is over 100 bytes is dropped silently instead of rejected,
    // and the message is still written.
    Json temp_id = nullptr;
    if (p.contains("tempMessageId") && p["tempMessageId"].is_string() && p["tempMessageId"].get<std::string>().size() <= 100)
        temp_id = p["tempMessageId"];
    // Each attachment must be a file the sender created in this workspace that no message uses
    // yet, so one upload can be attached only once.
    auto attachments = id_list(p, "attachmentsIds");
    for (auto f : attachments)
        if (!s.db.row("SELECT 1 AS ok FROM files f WHERE f.id = ? AND f.workspace_id = ? AND f.created_by_member_id = ? "
                      "AND NOT EXISTS (SELECT 1 FROM message_attachments a WHERE a.file_id = f.id)",
                      {f, who.workspace_id, who.member_id}))
            throw ApiError(422, "attachmentsIds", codes::FILE_NOT_FOUND, "Unknown attachment");
    // `thread_id IS ?` matches a NULL parameter against NULL, so outside a thread only top-level
    // messages of the chat can be replied to.
    auto reply_to = optional_id(p, "replyToId");
    // A reply quotes a message of the same timeline: the conversation itself, or the same thread.
    if (reply_to && !s.db.row("SELECT 1 AS ok FROM messages WHERE id = ? AND chat_id = ? AND deleted_at IS NULL "
                              "AND thread_id IS ?",
                              {*reply_to, chat_id, thread ? store::Value(thread->id) : store::Value(nullptr)}))
        throw ApiError(422, "replyToId", codes::MESSAGE_CHAT_NOT_FOUND, "Message not found");
    // The forwarded message may be in any chat where the sender is an active participant; deleted
    // and system messages cannot be forwarded.
    auto forwarded = optional_id(p, "forwardedFromMessageId");
    if (forwarded) {
        auto origin = s.db.row("SELECT chat_id FROM messages WHERE id = ? AND deleted_at IS NULL AND kind <> 'system'",
                               {*forwarded});
        // Only what the sender may read can be forwarded: thread messages are read through their parent.
        if (!origin || !chat_for_member(s, (*origin)["chat_id"].get<std::int64_t>(), who.workspace_id, who.member_id))
            throw ApiError(422, "forwardedFromMessageId", codes::MESSAGE_CHAT_NOT_FOUND, "Message not found");
    }
    // Whitespace-only text counts as empty, so "  " with no files and no forward is rejected.
    if (blank(content) && attachments.empty() && !forwarded)
        throw ApiError(422, "content", codes::REQUIRED_FIELD, "A message needs text, files or a forwarded message");

    // Mentions name participants only: members by id, the members of mentioned roles, or everyone.
    // In a thread the thread decides who may be named (and so brought in) and who "everyone" is.
    auto people = participants_of(s, chat_id);
    // Set of the chat's active participants; a mention of anyone outside it is dropped quietly,
    // not rejected.
    std::set<std::int64_t> present;
    for (const auto& x : people) present.insert(x.member_id);
    std::vector<std::int64_t> mentioned;
    // Adds a member once, in first-seen order, and only if they take part in the chat and, in a
    // thread, may_mention allows it.
    auto mention = [&](std::int64_t m) {
        if (!present.count(m) || std::find(mentioned.begin(), mentioned.end(), m) != mentioned.end()) return;
        if (thread && !thread->may_mention(m)) return;
        mentioned.push_back(m);
    };
    for (auto m : id_list(p, "mentionedWorkspaceMembers")) mention(m);
    // A role counts only if it belongs to the sender's workspace; its members who are not
    // participants are skipped by mention.
    for (auto role : id_list(p, "mentionedRoleIds"))
        for (const auto& m : s.db.rows("SELECT rm.member_id FROM chat_role_members rm JOIN chat_roles r "
                                       "ON r.id = rm.chat_role_id WHERE r.id = ? AND r.workspace_id = ?",
                                       {role, who.workspace_id}))
            mention(m["member_id"].get<std::int64_t>());
    // Only a JSON true enables it; "true" as a string or 1 does not.
    bool everyone = p.contains("mentionEveryone") && p["mentionEveryone"] == true;
    // In a thread, everyone means the thread's own list, minus the sender.
    if (everyone)
        for (auto m : thread ? thread->everyone : std::vector<std::int64_t>())
            if (m != who.member_id) mention(m);
    // Outside a thread, everyone means every active participant but the sender. mention_everyone
    // is stored regardless of how many were added.
    if (everyone && !thread)
        for (const auto& x : people)
            if (x.member_id != who.member_id) mention(x.member_id);

    Written out;
    out.temp_id = temp_id;
    out.mentioned = mentioned;
    {
        // One transaction, so a message never exists without its attachments and mentions.
        store::Db::Transaction tx(s.db);
        auto now = store::now_iso();
        out.id = s.db.insert("INSERT INTO messages (chat_id, thread_id, sender_member_id, content, reply_to_id, forwarded_from_id, "
                  "kind, created_at, mention_everyone, temp_id) VALUES (?, ?, ?, ?, ?, ?, 'text', ?, ?, ?)",
                  {chat_id, thread ? store::Value(thread->id) : store::Value(nullptr), who.member_id, content,
                   reply_to ? store::Value(*reply_to) : store::Value(nullptr),
                   forwarded ? store::Value(*forwarded) : store::Value(nullptr), now,
                   static_cast<std::int64_t>(everyone),
                   temp_id.is_string() ? store::Value(temp_id.get<std::string>()) : store::Value(nullptr)});
        // The position column records the order of attachmentsIds; attachments_of reads it back in
        // that order.
        for (std::size_t i = 0; i < attachments.size(); ++i)
            s.db.exec("INSERT INTO message_attachments (message_id, file_id, position) VALUES (?, ?, ?)",
                      {out.id, attachments[i], static_cast<std::int64_t>(i)});
        for (auto m : mentioned)
            s.db.exec("INSERT INTO message_mentions (message_id, member_id) VALUES (?, ?)", {out.id, m});
        // Thread messages leave the chat's last_message_at alone; the thread hook runs inside the
        // same transaction with the same timestamp.
        if (thread) {
            if (thread->within) thread->within(out.id, now);
        } else {
            s.db.exec("UPDATE chats SET last_message_at = ?, updated_at = ? WHERE id = ?", {now, now, chat_id});
        }
        tx.commit();
    }
    return out;
}

namespace {

// Writes a top-level message, then rebuilds its full record so the broadcast carries receipts,
// attachments and the temp id. The acknowledgement returns only the new id and temp id, and the
// sender sees the full message through the room event.
Json send_message(Services& s, const Sender& who, const Json& p) {
    auto chat = chat_of(s, who, p, "chatId");
    const auto chat_id = chat["id"].get<std::int64_t>();
    auto written = write_message(s, who, chat, p, nullptr);
    auto message = message_record(s, *message_row(s, written.id), participants_of(s, chat_id));
    // Every chat type except private is reported as a group.
    const bool group = chat_kind(chat) != "private";
    if (s.live)
        s.live->emit_to_chat(chat_id, "chat:message:new",
                             {{"chatId", std::to_string(chat_id)},
                              {"isGroup", group},
                              {"caseId", id_text(chat["case_id"])},
                              {"tempMessageId", written.temp_id},
                              {"message", message}});
    return {{"id", message["id"]}, {"tempMessageId", written.temp_id}};
}

// The message must belong to the given chat; a missing messageId ends in the same 422 as an
// unknown one. The reply's `read` is the count of messages that became read, and 0 when the
// position did not move forward.
Json read_all(Services& s, const Sender& who, const Json& p) {
    auto chat = chat_of(s, who, p, "chatId");
    auto message = optional_id(p, "messageId");
    auto row = message ? s.db.row("SELECT thread_id FROM messages WHERE id = ? AND chat_id = ?", {*message, chat["id"]})
                       : std::nullopt;
    if (!row) throw ApiError(422, "messageId", codes::MESSAGE_CHAT_NOT_FOUND, "Message not found");
    // Thread messages are read against the parent's id but move the thread's own read position.
    if (!(*row)["thread_id"].is_null())
        return {{"read", mark_thread_read(s, (*row)["thread_id"].get<std::int64_t>(), who.member_id, *message)}};
    auto mark = mark_read(s, chat["id"].get<std::int64_t>(), who.member_id, *message);
    return {{"read", mark.message_ids.size()}};
}

// Shared by reacted and unreacted, with `add` choosing the direction. The target must be a live
// message of the chat, in a thread or not.
Json react(Services& s, const Sender& who, const Json& p, bool add) {
    auto chat = chat_of(s, who, p, "chatId");
    auto message = optional_id(p, "messageId");
    auto target = message ? s.db.row("SELECT thread_id FROM messages WHERE id = ? AND chat_id = ? AND deleted_at IS NULL",
                                     {*message, chat["id"]})
                          : std::nullopt;
    if (!target) throw ApiError(422, "messageId", codes::MESSAGE_CHAT_NOT_FOUND, "Message not found");
    if (!p.contains("react") || !p["react"].is_string()) throw ApiError(422, "react", codes::REQUIRED_FIELD, "react is required");
    auto emoji = p["react"].get<std::string>();
    // Accepts 1 to 32 bytes with no control bytes or DEL. Bytes of 0x80 and above pass, so
    // multi-byte UTF-8 emoji are allowed.
    bool printable = !emoji.empty() && emoji.size() <= 32;
    for (unsigned char c : emoji) printable = printable && c >= 0x20 && c != 0x7f;
    if (!printable) throw ApiError(422, "react", codes::INVALID_DATA, "react must be one emoji");
    // INSERT OR IGNORE means a repeated identical reaction changes nothing. Removing an absent one
    // also changes nothing, and in both cases no event goes out.
    auto changed = add ? s.db.exec("INSERT OR IGNORE INTO message_reactions (message_id, member_id, react, created_at) "
                                   "VALUES (?, ?, ?, ?)",
                                   {*message, who.member_id, emoji, store::now_iso()})
                       : s.db.exec("DELETE FROM message_reactions WHERE message_id = ? AND member_id = ? AND react = ?",
                                   {*message, who.member_id, emoji});
    if (changed && s.live) {
        // The display name goes in the event so clients can show who reacted without another
        // lookup; a missing member row gives "".
        auto name = s.db.row("SELECT display_name FROM members WHERE id = ?", {who.member_id});
        s.live->emit_to_chat(chat["id"].get<std::int64_t>(), add ? "chat:message:reacted" : "chat:message:unreacted",
                             {{"messageId", std::to_string(*message)},
                              {"react", emoji},
                              {"workspaceMemberId", std::to_string(who.member_id)},
                              {"name", name ? (*name)["display_name"] : Json("")},
                              {"chatId", id_text(chat["id"])},
                              {"threadId", id_text((*target)["thread_id"])}});
    }
    return {{"changed", changed > 0}};
}

// Runs one event; a client mistake is answered through the acknowledgement (when asked for) and never
// reaches other members.
void handle(Services& s, const Sender& who, const std::string& event, const Json& args, const socketio::AckFn& ack,
            const std::function<Json(const Json&)>& fn) {
    Json reply;
    try {
        // Socket arguments arrive as an array, and only the first element is used as the payload.
        if (!args.is_array() || args.empty() || !args[0].is_object())
            throw ApiError(422, "payload", codes::INVALID_DATA, "The payload must be an object");
        reply = {{"ok", true}, {"data", fn(args[0])}};
    } catch (const ApiError& e) {
        // The error code is taken from the first field error, or "" when the error has none.
        reply = {{"ok", false}, {"message", e.what()}, {"code", e.fields.empty() ? "" : e.fields[0].code}};
    } catch (const std::exception& e) {
        std::cerr << "ERROR " << event << " from member " << who.member_id << ": " << e.what() << '\n';
        reply = {{"ok", false}, {"message", "Internal server error"}, {"code", codes::INTERNAL_SERVER_ERROR}};
    }
    // The answer is sent only when the client asked for an acknowledgement, wrapped as a
    // one-element array.
    if (ack) ack(Json::array({reply}));
}

}  // namespace

// Only forward moves count: a member who is not a participant, or an up_to at or below the stored
// position, returns an empty mark and emits nothing. The update, the newly read messages and the
// refreshed participants are read inside one transaction.
ReadMark mark_read(Services& s, std::int64_t chat_id, std::int64_t member_id, std::int64_t up_to) {
    ReadMark mark;
    std::vector<Participant> people;
    {
        store::Db::Transaction tx(s.db);
        auto me = s.db.row("SELECT last_read_message_id FROM chat_participants WHERE chat_id = ? AND member_id = ?",
                           {chat_id, member_id});
        if (!me) return mark;
        // A NULL or non-integer stored position counts as 0, so the first mark covers everything
        // up to up_to.
        auto old = (*me)["last_read_message_id"].is_number_integer() ? (*me)["last_read_message_id"].get<std::int64_t>() : 0;
        if (up_to <= old) return mark;
        mark.read_at = store::now_iso();
        s.db.exec("UPDATE chat_participants SET last_read_message_id = ?, last_read_at = ? WHERE chat_id = ? "
                  "AND member_id = ?",
                  {up_to, mark.read_at, chat_id, member_id});
        // Newly read are the other members' visible top-level messages in (old, up_to], newest
        // first, so the scan below meets the newest candidate first.
        auto rows = s.db.rows("SELECT id, sender_member_id FROM messages WHERE chat_id = ? AND id > ? AND id <= ? "
                              "AND thread_id IS NULL AND deleted_at IS NULL AND kind <> 'system' "
                              "AND sender_member_id <> ? ORDER BY id DESC",
                              {chat_id, old, up_to, member_id});
        // Participants are read after the update, so this member's last_read already equals up_to
        // in the check below.
        people = participants_of(s, chat_id);
        tx.commit();
        // newest_all_read is the first id, going newest to oldest, that every participant but its
        // sender has read. For example, old 5, up_to 9, others' messages 8 and 6: if all others
        // have last_read of at least 8, it is 8 and 6 is not checked.
        for (const auto& r : rows) {
            auto id = r["id"].get<std::int64_t>();
            mark.message_ids.push_back(id);
            if (mark.newest_all_read) continue;
            auto sender = r["sender_member_id"].get<std::int64_t>();
            bool all = true;
            for (const auto& x : people) all = all && (x.member_id == sender || x.last_read >= id);
            if (all) mark.newest_all_read = id;
        }
        // Puts the ids back in ascending order for the reply and the event.
        std::reverse(mark.message_ids.begin(), mark.message_ids.end());
    }
    // Events go out after the transaction has ended and only when something became read.
    if (s.live && !mark.message_ids.empty()) {
        Json ids = Json::array();
        for (auto id : mark.message_ids) ids.push_back(std::to_string(id));
        s.live->emit_to_chat(chat_id, "chat:read:bulk-update",
                             {{"chat_id", std::to_string(chat_id)},
                              {"message_ids", ids},
                              {"member_id", std::to_string(member_id)},
                              {"read_at", mark.read_at}});
        if (mark.newest_all_read)
            s.live->emit_to_chat(chat_id, "chat:read:update",
                                 {{"chat_id", std::to_string(chat_id)},
                                  {"message_id", std::to_string(*mark.newest_all_read)}});
    }
    return mark;
}

// Reads the workspace and member ids from the socket's data once. Every handler captures them by
// value and `s` by reference, so Services must outlive the socket's handlers.
void attach_chat_events(Services& s, const socketio::SocketPtr& socket) {
    const Sender who{socket->data()["workspaceId"].get<std::int64_t>(), socket->data()["memberId"].get<std::int64_t>()};
    // The event name is captured so that handle can log which event failed.
    auto bind_event = [&s, &socket, who](const std::string& event, std::function<Json(const Json&)> fn) {
        socket->on(event, [&s, who, event, fn](const Json& args, socketio::AckFn ack) {
            handle(s, who, event, args, ack, fn);
        });
    };
    bind_event("chat:message:send", [&s, who](const Json& p) { return send_message(s, who, p); });
    bind_event("chat:messages:read-all", [&s, who](const Json& p) { return read_all(s, who, p); });
    bind_event("chat:message:reacted", [&s, who](const Json& p) { return react(s, who, p, true); });
    bind_event("chat:message:unreacted", [&s, who](const Json& p) { return react(s, who, p, false); });
    // Thread sends share handle and the error format but are implemented by send_thread_message.
    bind_event("thread:message:send", [&s, who](const Json& p) { return send_thread_message(s, who, p); });
}

}  // namespace api
