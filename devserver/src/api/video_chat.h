// Call sessions: who may call about a task, the session record the client
// reads, and the transitions every route and webhook shares (participants
// coming and going, the session's end, the recording machine).
#pragma once

#include "api/services.h"

#include <filesystem>
#include <optional>
#include <string>

namespace api::calls {

// Why a member may or may not call about a task ("no_tab_access", "not_task_member", "ok"),
// and whether they may rename and delete its sessions.
struct TaskAccess {
    std::string reason;
    bool may_manage = false;
};
TaskAccess task_access(const Services& s, const MemberScope& scope, const Json& task);

std::string identity_of(std::int64_t member_id);

std::optional<Json> session_row(const Services& s, std::int64_t id, std::int64_t workspace_id);
std::optional<Json> session_by_room(const Services& s, const std::string& room);
Json session_record(const Services& s, const Json& session);

// Whether the member may rename / delete this session.
bool may_rename(const Services& s, const MemberScope& scope, const Json& session);
bool may_delete(const Services& s, const MemberScope& scope, const Json& session);

// The member's participant row joins (or rejoins) the session; "participant:joined" when new.
void participant_joined(Services& s, const Json& session, const std::string& identity, const std::string& name,
                        std::optional<std::int64_t> member_id);
// The participant leaves; when nobody is left the session ends (and a running recording stops).
void participant_left(Services& s, const Json& session, const std::string& identity);
void microphone_changed(Services& s, const Json& session, const std::string& identity, bool enabled);
void end_session(Services& s, const Json& session);

// The recording machine: idle → recording → stopping → uploading → completed (or failed).
enum class StopReason { Manual, AllLeft, Idle };
void start_recording(Services& s, const Json& session);
void stop_recording(Services& s, const Json& session, StopReason reason);
// The media service reports the end of an egress: the file is checked and the recording completes or fails.
void egress_ended(Services& s, const std::string& egress_id);
// Recordings with no open microphone for the idle period stop themselves (checked on each call request).
void stop_idle_recordings(Services& s);

std::filesystem::path recording_path(const Services& s, const std::string& token);
void emit_call_event(Services& s, const Json& session, const std::string& event, Json payload);

}  // namespace api::calls

namespace api {
void register_video_chat_routes(http::Router& router, Services& s);
void register_media_webhook_routes(http::Router& router, Services& s);
}  // namespace api
