// Groups made by members: creating, editing and their membership, and the
// realtime notices that keep every member's lists in step.
#pragma once

#include "api/services.h"

#include <vector>

namespace api {

// The ERCH codes of the group writes.
namespace group_codes {
inline constexpr const char* PARTICIPANT_NOT_IN_WORKSPACE = "ERCH_0002";
inline constexpr const char* CANNOT_CHANGE_PRIVATE_CHAT = "ERCH_0004";
inline constexpr const char* ROLE_NOT_FOUND = "ERCH_0009";
inline constexpr const char* ROLE_NAME_EXISTS = "ERCH_0010";
}  // namespace group_codes

// A member who joins the workspace takes part in all of its public groups from then on.
void join_public_groups(Services& s, std::int64_t workspace_id, std::int64_t member_id);

// Tells the members of a conversation who came and who went, and moves their sockets in or
// out of its room: the added hear of it once they are in, the removed before they leave.
void announce_membership(Services& s, std::int64_t chat_id, const std::vector<std::int64_t>& added,
                         const std::vector<std::int64_t>& removed);

void register_group_routes(http::Router& router, Services& s);
void register_chat_role_routes(http::Router& router, Services& s);
void register_member_dropdown_routes(http::Router& router, Services& s);

}  // namespace api
