// Thread records as the client reads them, who may see and manage a thread,
// and the thread side of the realtime connection.
#pragma once

#include "api/chat_events.h"
#include "api/chat_records.h"
#include "core/tasks.h"
#include "rules/thread_rules.h"

namespace api {

// Thread ids start far above conversation ids: clients key conversations and threads alike by id.
using core::kThreadIdBase;

// The threads row joined with its parent (workspace_id, chat_type, chat_name, case_id, is_private).
std::optional<Json> thread_row(const Services& s, std::int64_t thread_id);
// The thread when the member takes part in its parent: 404 THREAD_NOT_FOUND for unknown ids or
// threads of other workspaces, 403 when the member is not in the parent conversation.
Json require_thread_reader(const Services& s, std::int64_t thread_id, const MemberScope& scope);
rules::ThreadActor thread_actor(const Services& s, const MemberScope& scope, const Json& thread);
bool is_thread_participant(const Services& s, std::int64_t thread_id, std::int64_t member_id);

std::vector<Participant> thread_participants(const Services& s, std::int64_t thread_id);
// Adds members to the thread; answers those who were not in it yet. Newcomers have read everything
// before `unread_from` (a message id; 0 for everything so far).
std::vector<std::int64_t> add_thread_participants(Services& s, std::int64_t thread_id,
                                                  const std::vector<std::int64_t>& members, const std::string& at,
                                                  std::int64_t unread_from = 0);
// The Conversation record of a thread seen by member `me`.
Json thread_record(const Services& s, const Json& thread, std::int64_t me, const Json& online);
// The newest activity of a thread: its last message, else its creation.
std::string thread_activity(const Json& thread);

// The thread started from a message ({id, name, created_by}), or null.
Json thread_of_message(const Services& s, std::int64_t message_id);
// A message of a thread as the client reads it (receipts from the thread's read positions).
Json thread_message_record(const Services& s, std::int64_t message_id);

// Moves the member's read position in the thread forward; answers how many messages it read.
std::size_t mark_thread_read(Services& s, std::int64_t thread_id, std::int64_t member_id, std::int64_t up_to);
// Emits to the members of the thread's parent conversation (everyone who may read the thread).
void emit_thread_event(Services& s, const Json& thread, const std::string& event, Json payload);
// "thread:participant:joined" / "thread:participant:left" for these members.
void emit_thread_members(Services& s, const Json& thread, const std::string& event,
                         const std::vector<std::int64_t>& members);
// Writes a server notice into a thread (or, with thread_id 0, into the conversation) and sends it.
std::int64_t post_notice(Services& s, const Json& thread, bool in_thread, const std::string& content,
                         const Json& metadata);

// "thread:message:send": slowmode, membership and checklists on top of the common message path.
Json send_thread_message(Services& s, const Sender& who, const Json& payload);

}  // namespace api

namespace api {
void register_thread_action_routes(http::Router& router, Services& s);
}  // namespace api
