// Conversation and message records as the client reads them, and the rules
// that decide who may see a conversation.
#pragma once

#include "api/services.h"

#include <optional>
#include <vector>

namespace api {

// Ids travel as text on the chat records: a number and its decimal text are the same id.
Json id_text(const Json& value);
// An integer column or field, or the fallback when it is null or not an integer.
std::int64_t int_or(const Json& v, std::int64_t fallback = 0);

// The chats row when the member takes part in that conversation of the workspace; nullopt otherwise.
std::optional<Json> chat_for_member(const Services& s, std::int64_t chat_id, std::int64_t workspace_id,
                                    std::int64_t member_id);
// Same, but answers 404 for an unknown conversation and 403 for one the member is not in.
Json require_chat_member(const Services& s, std::int64_t chat_id, const MemberScope& scope);

// "private", "group" or "case" of a chats row.
std::string chat_kind(const Json& chat);

struct Participant {
    std::int64_t member_id = 0;
    std::string name;
    std::int64_t last_read = 0;  // newest message id read; 0 for none
    Json last_read_at;           // time text or null
};
std::vector<Participant> participants_of(const Services& s, std::int64_t chat_id);

// The Conversation record seen by member `me`; `online` is the workspace's presence list.
Json chat_record(const Services& s, const Json& chat, std::int64_t me, const Json& online);
// Presence entries {memberId, memberName, userId} of the workspace (empty without a realtime server).
Json online_entries(const Services& s, std::int64_t workspace_id);

// Message rows joined with their sender: the SELECT list and FROM clause for message queries.
extern const char* const kMessageSelect;
// The ChatMessage record; receipts are derived from the participants' read positions.
Json message_record(const Services& s, const Json& row, const std::vector<Participant>& participants);
std::optional<Json> message_row(const Services& s, std::int64_t message_id);
// One page of a message timeline (newest first; "direction" and "messageId" from the query).
// `timeline` is a condition on messages m with one parameter, `owner`.
http::Response message_cursor(Services& s, const http::Request& r, const std::string& timeline, std::int64_t owner,
                              const std::vector<Participant>& participants);

// The public address of stored files: the configured origin, else this server's own.
std::string file_origin(const Services& s);
Json file_record(const Services& s, const Json& file);

// The member's unread message and mention counters per conversation kind (Session fields).
void add_unread_counters(const Services& s, std::int64_t workspace_id, std::int64_t member_id, Json& session);

// Whether a chat role of the member (or ownership) grants the chat permission.
bool has_chat_permission(const Services& s, const MemberScope& scope, const std::string& permission);
// Same, but answers 403 on `field` without it.
void require_chat_permission(const Services& s, const MemberScope& scope, const std::string& permission,
                             const char* field);

// Makes sure the member has a private conversation with every other active member of the workspace.
void ensure_private_chats(Services& s, std::int64_t workspace_id, std::int64_t member_id);

}  // namespace api
