// The conversation side of the realtime connection: sending, reading and
// reacting, plus the read marking that REST routes share with it.
#pragma once

#include "api/services.h"
#include "socketio/server.h"

namespace api {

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
