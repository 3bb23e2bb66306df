// Editing and deleting one's own message, in a conversation or a thread.
// A deleted message keeps only its row (so replies and read positions stay
// consistent); its text, files, mentions, reactions and checklist items go.
#include "api/realtime.h"
#include "api/thread_records.h"
#include "http/body.h"

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// The limit is in bytes, not characters, so multibyte text reaches it sooner.
constexpr std::size_t kMaxContentBytes = 200'000;

// Holds what own_message hands to edit and delete: the caller's scope plus the rows they act on.
struct Own {
    MemberScope scope;
    Json message;  // messages row
    Json chat;     // chats row of the conversation (the parent, for thread messages)
    // Set only when the message belongs to a thread; it decides whether events go to the thread or
    // to the chat.
    std::optional<Json> thread;
};

// The member's own message: unknown or unreadable ones answer 404, others' 403.
Own own_message(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto id = http::parse_id_text(r.path_params.at("id"));
    // Deleted messages are filtered out here, so editing or deleting one answers 404.
    auto row = id ? s.db.row("SELECT * FROM messages WHERE id = ? AND deleted_at IS NULL", {*id}) : std::nullopt;
    auto chat = row ? chat_for_member(s, (*row)["chat_id"].get<std::int64_t>(), scope.workspace_id, scope.member_id)
                    : std::nullopt;
    if (!chat) throw ApiError(404, "id", codes::MESSAGE_CHAT_NOT_FOUND, "Message not found");
    // A sender that is not an integer counts as someone else's message.
    if (!(*row)["sender_member_id"].is_number_integer() ||
        (*row)["sender_member_id"].get<std::int64_t>() != scope.member_id)
        throw ApiError(403, "id", codes::PERMISSION_DENIED, "Only the sender may change this message");
    std::optional<Json> thread;
    if (!(*row)["thread_id"].is_null()) thread = thread_row(s, (*row)["thread_id"].get<std::int64_t>());
    return {scope, *row, *chat, thread};
}

Response edit_message(Services& s, Request& r) {
    auto own = own_message(s, r);
    auto body = http::parse_object(r);
    if (!body.contains("content") || !body["content"].is_string())
        throw ApiError(422, "content", codes::REQUIRED_FIELD, "content is required");
    auto content = body["content"].get<std::string>();
    if (content.size() > kMaxContentBytes) throw ApiError(422, "content", codes::INVALID_DATA, "content is too long");
    const auto id = own.message["id"].get<std::int64_t>();
    // Whitespace-only text is allowed only if the message still shows a forwarded message or at
    // least one attachment, so "  \n" on a plain message answers 422.
    bool keeps_something = !own.message["forwarded_from_id"].is_null() ||
                           s.db.row("SELECT 1 AS ok FROM message_attachments WHERE message_id = ?", {id});
    if (content.find_first_not_of(" \t\r\n") == std::string::npos && !keeps_something)
        throw ApiError(422, "content", codes::REQUIRED_FIELD, "A message needs text, files or a forwarded message");
    // The record is read again afterwards, so the answer and the event carry the stored state.
    s.db.exec("UPDATE messages SET content = ?, updated_at = ? WHERE id = ?", {content, store::now_iso(), id});
    auto message = thread_message_record(s, id);
    if (s.live) {
        if (own.thread)
            emit_thread_event(s, *own.thread, "thread:message:updated", {{"message", message}});
        else
            s.live->emit_to_chat(own.chat["id"].get<std::int64_t>(), "chat:message:updated",
                                 {{"message", message}, {"chatId", id_text(own.chat["id"])}});
    }
    return http::ok(message, "Message updated successfully!");
}

Response delete_message(Services& s, Request& r) {
    auto own = own_message(s, r);
    const auto id = own.message["id"].get<std::int64_t>();
    const auto chat_id = own.chat["id"].get<std::int64_t>();
    {
        // The soft delete, the cleanup of dependent rows and the new last_message_at are stored
        // together or not at all.
        store::Db::Transaction tx(s.db);
        s.db.exec("UPDATE messages SET deleted_at = ?, content = '', metadata = NULL WHERE id = ?", {store::now_iso(), id});
        for (const char* table : {"message_mentions", "message_reactions", "message_attachments", "checklist_items"})
            s.db.exec(std::string("DELETE FROM ") + table + " WHERE message_id = ?", {id});  // our own table names
        // Runs after this message's items are gone and removes only its groups left empty; a group
        // still holding items is kept.
        s.db.exec("DELETE FROM checklist_groups WHERE message_id = ? AND NOT EXISTS "
                  "(SELECT 1 FROM checklist_items i WHERE i.group_id = checklist_groups.id)",
                  {id});
        // The lists order by the newest message left.
        if (own.thread) {
            s.db.exec("UPDATE threads SET last_message_at = (SELECT MAX(created_at) FROM messages WHERE thread_id = ? "
                      "AND deleted_at IS NULL) WHERE id = ?",
                      {(*own.thread)["id"], (*own.thread)["id"]});
        } else {
            // Only top-level messages count for the chat. With none left, MAX gives NULL, so
            // last_message_at becomes NULL.
            s.db.exec("UPDATE chats SET last_message_at = (SELECT MAX(created_at) FROM messages WHERE chat_id = ? "
                      "AND thread_id IS NULL AND deleted_at IS NULL) WHERE id = ?",
                      {chat_id, chat_id});
        }
        tx.commit();
    }
    // Events go out after commit, so clients that fetch again see the deletion.
    if (s.live) {
        if (own.thread) {
            // Thread events go through emit_thread_event with the thread row, and chat events go
            // straight to the chat by its id.
            emit_thread_event(s, *own.thread, "thread:message:deleted", {{"messageId", std::to_string(id)}});
            // The thread rows show the last message: let them fetch the one that now comes last.
            emit_thread_event(s, *own.thread, "thread:updated", Json::object());
        } else {
            s.live->emit_to_chat(chat_id, "chat:message:deleted",
                                 {{"messageId", std::to_string(id)}, {"chatId", std::to_string(chat_id)}});
            s.live->emit_to_chat(chat_id, "chat:updated", Json::object());
        }
    }
    return http::ok(nullptr, "Message deleted successfully!");
}

}  // namespace

void register_message_action_routes(http::Router& router, Services& s) {
    // Both routes take the message id as text in the path, and own_message resolves it.
    router.add("PATCH", "/v2/chats/messages/{id}", bind(s, edit_message));
    router.add("DELETE", "/v2/chats/messages/{id}", bind(s, delete_message));
}

}  // namespace api
