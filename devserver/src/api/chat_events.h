// The conversation side of the realtime connection: sending, reading and
// reacting, plus the read marking that REST routes share with it.
#pragma once

#include "api/services.h"
#include "socketio/server.h"

#include <functional>

namespace api {

struct Sender {
    std::int64_t workspace_id;
    std::int64_t member_id;
};

// What a thread adds to the common message path.
struct ThreadTarget {
    std::int64_t id = 0;
    std::function<bool(std::int64_t member_id)> may_mention;  // parent participants the sender may name
    std::vector<std::int64_t> everyone;                       // who "everyone" reaches in this thread
    std::function<void(std::int64_t message_id, const std::string& now)> within;  // runs inside the insert's transaction
};
struct Written {
    std::int64_t id = 0;
    Json temp_id;
    std::vector<std::int64_t> mentioned;
};
// Checks and stores one message of the chats row `chat` (a thread message when `thread` is given);
// emits nothing. Throws ApiError for every client mistake.
Written write_message(Services& s, const Sender& who, const Json& chat, const Json& payload, const ThreadTarget* thread);

// Registers the chat event handlers of one connected socket.
void attach_chat_events(Services& s, const socketio::SocketPtr& socket);

struct ReadMark {
    std::vector<std::int64_t> message_ids;  // messages of others that became read by this mark
    std::string read_at;
    std::optional<std::int64_t> newest_all_read;  // newest of them that every recipient has now read
};
// Moves the member's read position forward to `up_to` (never back) and tells the conversation.
ReadMark mark_read(Services& s, std::int64_t chat_id, std::int64_t member_id, std::int64_t up_to);

}  // namespace api
