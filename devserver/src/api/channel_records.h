// External channels of the shared inbox: records as the client reads them, who may do
// what, and the one path a contact's message takes into a conversation (the simulated
// networks and the demo both use it).
#pragma once

#include "api/services.h"

#include <optional>
#include <string>

namespace api {

inline constexpr const char* kChannelsTab = "Channels";

// Whether the kind is one the platform knows (telegram, whatsapp_cloud, ...).
bool known_channel_kind(const std::string& kind);
// Owners use every kind; others those listed in their channel_kinds.
bool may_use_channel_kind(const MemberScope& scope, const std::string& kind);
// 403 with a "channel_kind" field, which the client words as a kind refusal.
void require_channel_kind(const MemberScope& scope, const std::string& kind);
// The member of the request's workspace, when their role may read the Channels module (or
// they own the workspace); 403 otherwise.
MemberScope require_channels_reader(const Services& s, const http::Request& r);

Json channel_record(const Json& channel);
Json conversation_record(const Json& row);  // row of channel_conversations joined with its channel's kind
Json channel_message_record(const Json& row);

// The channels row of the workspace named by a path parameter; 404 otherwise.
Json require_channel(const Services& s, const std::string& id_text, std::int64_t workspace_id);
// The conversation row (with `channel_kind`) of the workspace; 404 otherwise.
Json require_conversation(const Services& s, const std::string& id_text, std::int64_t workspace_id);
extern const char* const kConversationSelect;  // SELECT ... FROM channel_conversations cc JOIN channels ch

// Unread messages of the workspace's inbox (archived conversations left out), for members who read it.
std::int64_t channels_unread(const Services& s, const MemberScope& scope);

// "channel:conversation:mutation" to the workspace, or to every member but one (who has
// already applied the change locally).
void announce_conversation(Services& s, std::int64_t workspace_id, const std::string& action, const Json& conversation_id,
                           std::int64_t unread_delta, std::optional<std::int64_t> except_member = std::nullopt);

struct ContactMessage {
    std::int64_t channel_id = 0;
    std::string contact_id;    // the network's id of the contact (chat id, address, phone)
    std::string contact_name;  // empty: unknown
    std::string content;
    std::string content_html;  // e-mail bodies
    Json attachments = Json::array();
    std::string created_at;    // empty: now
};
struct Received {
    std::int64_t conversation_id = 0;
    std::int64_t unread_delta = 0;  // change of the inbox's unread total
};
// Stores the message in the contact's conversation (opening one when needed, bringing an
// archived one back) and raises its unread count.
Received receive_contact_message(store::Db& db, const ContactMessage& message);

}  // namespace api
