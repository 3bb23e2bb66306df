/*
 * Holds what the call endpoints share: permission checks on sessions and their tasks, lookups of
 * session rows, the JSON record of one session, and the realtime event sent to a session's chat.
 * Permission answers come from the member's role rows in role_permissions for the tab named Task,
 * so task_access, may_rename and may_delete all build on role_flag and is_admin. session_record
 * reads participant, recording and member rows for one session row. emit_call_event stamps the
 * session's ids onto a payload before sending it to the chat.
 */
#include "api/video_chat.h"

#include "api/chat_records.h"
#include "api/realtime.h"
#include "http/message.h"

namespace api::calls {

namespace {

// True when the member's role has a role_permissions row for the Task tab with the named column
// set to 1. A member whose role_id is null finds no row and gets false, which is why callers test
// for a null role first.
bool role_flag(const Services& s, const MemberScope& scope, const char* column) {
    // The column comes from a fixed choice in this file, never from input.
    return s.db
        .row(std::string("SELECT 1 AS ok FROM role_permissions rp JOIN tabs t ON t.id = rp.tab_id "
                         "WHERE rp.role_id = ? AND t.name = 'Task' AND rp.") + column + " = 1",
             {scope.member["role_id"]})
        .has_value();
}

// Reads the owner flag through int_or, so a missing or null is_owner counts as not owner.
bool is_owner(const MemberScope& scope) { return int_or(scope.member["is_owner"]) != 0; }

// The client's "admin": anyone whose role does not deny reading tasks (no role at all counts as admin).
bool is_admin(const Services& s, const MemberScope& scope) {
    return is_owner(scope) || scope.member["role_id"].is_null() || role_flag(s, scope, "can_get");
}

}  // namespace

// Builds the media-service participant identity for a member, e.g. 42 gives member-42.
// member_of_identity in the webhook file reverses it by stripping the seven-character prefix.
std::string identity_of(std::int64_t member_id) { return "member-" + std::to_string(member_id); }

// Answers a reason code and whether the member may manage the task. Tab access is checked first,
// so a member without it gets no_tab_access even when assigned; after that only admins and
// assignees pass. Example: a non-admin assignee who neither owns nor created the task gets {ok,
// false}, and the same member as creator gets {ok, true}.
TaskAccess task_access(const Services& s, const MemberScope& scope, const Json& task) {
    const bool reads_tasks = is_owner(scope) || scope.member["role_id"].is_null() || role_flag(s, scope, "can_get") ||
                             role_flag(s, scope, "can_get_private");
    if (!reads_tasks) return {"no_tab_access", false};
    const bool admin = is_admin(s, scope);
    const auto me = scope.member_id;
    bool assignee = s.db.row("SELECT 1 AS ok FROM task_assignees WHERE task_id = ? AND member_id = ?", {task["id"], me})
                        .has_value();
    if (!admin && !assignee) return {"not_task_member", false};
    // Managing needs admin rights, task ownership or authorship; being an assignee alone only
    // grants access.
    bool manage = admin || int_or(task["owner_member_id"]) == me || int_or(task["created_by_member_id"]) == me;
    return {"ok", manage};
}

// Scoped by workspace and hidden once deleted_at is set, so a session of another workspace reads
// as missing.
std::optional<Json> session_row(const Services& s, std::int64_t id, std::int64_t workspace_id) {
    return s.db.row("SELECT * FROM video_sessions WHERE id = ? AND workspace_id = ? AND deleted_at IS NULL",
                    {id, workspace_id});
}

// Looks up the room name across all workspaces, for callers such as the webhook that know only the
// room.
std::optional<Json> session_by_room(const Services& s, const std::string& room) {
    return s.db.row("SELECT * FROM video_sessions WHERE room_name = ? AND deleted_at IS NULL", {room});
}

// Rename is allowed first to admins and the session's creator, then to holders of the
// manage_groups chat permission, and otherwise to anyone may_delete allows, so task managers can
// rename task calls.
bool may_rename(const Services& s, const MemberScope& scope, const Json& session) {
    if (is_admin(s, scope) || int_or(session["created_by_member_id"]) == scope.member_id) return true;
    if (has_chat_permission(s, scope, "manage_groups")) return true;
    return may_delete(s, scope, session);
}

bool may_delete(const Services& s, const MemberScope& scope, const Json& session) {
    // A task call follows task rights: when the task row exists, its may_manage decides alone,
    // even against the session's creator. If the task row is gone, the check falls through to
    // admin or creator.
    if (!session["task_id"].is_null()) {
        if (auto task = s.db.row("SELECT * FROM tasks WHERE id = ?", {session["task_id"]}))
            return task_access(s, scope, *task).may_manage;
    }
    return is_admin(s, scope) || int_or(session["created_by_member_id"]) == scope.member_id;
}

// recording_file passes only tokens that passed is_token, so there the file is a plain hex name
// under data_dir/recordings.
std::filesystem::path recording_path(const Services& s, const std::string& token) {
    return s.config.data_dir / "recordings" / (token + ".ogg");
}

Json session_record(const Services& s, const Json& v) {
    const auto id = v["id"].get<std::int64_t>();
    // Every participant row is listed, active or not, so participant_count counts rows rather than
    // people present.
    Json participants = Json::array();
    for (const auto& p : s.db.rows("SELECT p.*, m.display_name AS member_name FROM video_participants p LEFT JOIN members m "
                                   "ON m.id = p.member_id WHERE p.session_id = ? ORDER BY p.id",
                                   {id})) {
        // Guests have a null member_id, so workspaceMember is null for them; the member name comes
        // from the LEFT JOIN only for members.
        participants.push_back({{"id", id_text(p["id"])},
                                {"is_active", int_or(p["is_active"]) != 0},
                                {"livekit_participant_identity", p["identity"]},
                                {"display_name", p["display_name"]},
                                {"workspace_member_id", id_text(p["member_id"])},
                                {"workspaceMember", p["member_id"].is_null()
                                                        ? Json(nullptr)
                                                        : Json{{"id", id_text(p["member_id"])}, {"name", p["member_name"]}}},
                                {"is_microphone_enabled", int_or(p["is_microphone_enabled"]) != 0},
                                {"joined_at", p["joined_at"]},
                                {"left_at", p["left_at"]}});
    }
    auto started = store::parse_iso(v["started_at"].get<std::string>());
    // An open call is measured up to now, and the max clamps a negative difference to 0. Example:
    // started 10:00:00 and ended 10:05:30 gives 330 seconds.
    auto until = v["ended_at"].is_string() ? store::parse_iso(v["ended_at"].get<std::string>()) : std::chrono::system_clock::now();
    auto duration = std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(until - started).count());

    Json recording_url = nullptr, recording_path_text = nullptr;
    // Only the newest completed recording, the one with the highest id, is linked; with none, both
    // recording fields stay null.
    if (auto done = s.db.row("SELECT token FROM video_recordings WHERE session_id = ? AND status = 'completed' "
                             "ORDER BY id DESC LIMIT 1",
                             {id})) {
        auto token = (*done)["token"].get<std::string>();
        // The trailing call-<id>.ogg only names the download; recording_file finds the file by
        // token alone.
        recording_url = file_origin(s) + "/v2/video-chat/recordings/" + token + "/call-" + std::to_string(id) + ".ogg";
        recording_path_text = "recordings/" + token + ".ogg";
    }
    // A creator whose members row is gone yields created_by null, while created_by_id keeps the
    // stored id.
    auto creator = s.db.row("SELECT id, display_name FROM members WHERE id = ?", {v["created_by_member_id"]});
    return {{"id", id_text(v["id"])},
            {"chat_id", id_text(v["chat_id"])},
            {"task_id", id_text(v["task_id"])},
            {"display_name", v["display_name"]},
            {"created_by_id", id_text(v["created_by_member_id"])},
            {"created_by", creator ? Json{{"id", id_text((*creator)["id"])}, {"name", (*creator)["display_name"]}} : Json(nullptr)},
            {"started_at", v["started_at"]},
            {"ended_at", v["ended_at"]},
            {"livekit_room_name", v["room_name"]},
            {"status", v["status"]},
            {"recording_status", v["recording_status"]},
            {"duration_seconds", duration},
            {"participant_count", participants.size()},
            {"recording_url", recording_url},
            {"recording_file_path", recording_path_text},
            // The development media service records audio only.
            {"video_recording_url", nullptr},
            {"video_recording_file_path", nullptr},
            {"video_recording_status", nullptr},
            {"participants", participants}};
}

// Does nothing when the server runs without a realtime service. The three id fields are written
// last, so they override any same-named keys the caller put in the payload. The event goes to
// everyone listening on the session's chat.
void emit_call_event(Services& s, const Json& session, const std::string& event, Json payload) {
    if (!s.live) return;
    payload["chatId"] = id_text(session["chat_id"]);
    payload["sessionId"] = id_text(session["id"]);
    payload["taskId"] = id_text(session["task_id"]);
    s.live->emit_to_chat(session["chat_id"].get<std::int64_t>(), event, payload);
}

}  // namespace api::calls
