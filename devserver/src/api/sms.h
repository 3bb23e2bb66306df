// The SMS inbox mirrored from the office's linked phones: who may see which
// group, the records the client reads, and the registration of its routes,
// realtime events and phone simulator.
#pragma once

#include "api/services.h"
#include "socketio/server.h"

#include <string>
#include <vector>

namespace api {

// Error codes of the SMS relay.
namespace sms_codes {
inline constexpr const char* LINK_INVALID = "SMSMLI_0001";
inline constexpr const char* NOT_LINKED = "SMSMLI_0002";
inline constexpr const char* MESSAGE_NOT_FOUND = "SMSMLI_0004";
inline constexpr const char* CATEGORY_ALREADY_UPDATED = "SMSMLI_0005";
inline constexpr const char* CATEGORY_NOT_VALID = "SMSMLI_0007";
inline constexpr const char* WORKFLOW_NOT_FOUND = "ERWF_0001";
}  // namespace sms_codes

// Groups a member can be given ("ALL" is the whole inbox).
inline const std::vector<std::string> kSmsGroups = {"ALL", "TASK", "APPOINTMENT", "CODE_OTP"};
// Categories a message can carry.
inline const std::vector<std::string> kSmsCategories = {"CASE", "TASK", "APPOINTMENT", "CODE_OTP", "UNCLASSIFIED"};

struct SmsAccess {
    bool allowed = false;             // legal office and the "SMS Mobile Link" permission (or the owner)
    std::vector<std::string> groups;  // of kSmsGroups
    bool has(const std::string& group) const;
    bool everything() const { return has("ALL"); }
    // May read messages of this category (the "ALL" group sees every category).
    bool reads(const std::string& category) const { return everything() || has(category); }
};
SmsAccess sms_access(const Services& s, const MemberScope& scope);
// Same, but refuses (403) a member without the inbox or without `group`.
SmsAccess require_sms_group(const Services& s, const MemberScope& scope, const std::string& group);

// One stored message as the client reads it, for the member `member_id`.
Json sms_message_record(const Json& row);
// The SELECT that message records come from (rows named m, senders s; "is_read" for the member bound first).
inline constexpr const char* kSmsMessageSelect =
    "SELECT m.*, s.name AS sender_name, "
    "EXISTS (SELECT 1 FROM sms_reads r WHERE r.message_id = m.id AND r.member_id = ?) AS is_read "
    "FROM sms_inbox m JOIN sms_senders s ON s.id = m.sender_id ";

// Adds `sms_is_mobile_linked`, `sms_categories`, `sms_workflow` and `unread_sms_by_category`.
void add_sms_session_fields(const Services& s, const MemberScope& scope, Json& session);

// Members who may read a message of `category` in the workspace (the owner, the "ALL" group, that group).
std::vector<std::int64_t> sms_readers(const Services& s, std::int64_t workspace_id, const std::string& category);
// Emits to those members only.
void emit_to_sms_readers(Services& s, std::int64_t workspace_id, const std::string& category, const std::string& event,
                         const Json& payload);

void register_sms_routes(http::Router& router, Services& s);
void register_sms_record_routes(http::Router& router, Services& s);
void register_sms_simulator_routes(http::Router& router, Services& s);
void attach_sms_events(Services& s, const socketio::SocketPtr& socket);

}  // namespace api
