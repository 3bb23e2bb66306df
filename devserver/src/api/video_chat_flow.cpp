// Transitions shared by the routes and the media service's webhooks. State
// changes happen under the store's lock; calls to the media service happen
// outside it (the service may post a webhook back before it answers).
#include "api/video_chat.h"

#include "api/chat_records.h"
#include "api/media_api.h"
#include "core/crypto.h"
#include "http/envelope.h"

#include <filesystem>
#include <iostream>

namespace api::calls {
namespace fs = std::filesystem;
using http::ApiError;
namespace codes = http::codes;

namespace {

// Holds the state machines of a call. Participants join and leave, the session ends when the room
// empties, and a recording moves through idle, recording, stopping, uploading, then completed or
// failed. Each transition claims its step with a conditional UPDATE and acts only when that UPDATE
// changed a row, so a route and a webhook reporting the same event do not both act. Events go out
// after the transaction that made the change. An ending session stops its recording, and
// egress_ended finishes it from either the stop answer or the webhook.
const char* reason_text(StopReason r) {
    switch (r) {
        case StopReason::AllLeft: return "all_left";
        case StopReason::Idle: return "idle";
        case StopReason::Manual: break;
    }
    return "manual";
}

// Reads the session again, since the caller's copy may predate changes made by other requests.
std::optional<Json> fresh(const Services& s, const Json& session) {
    return s.db.row("SELECT * FROM video_sessions WHERE id = ?", {session["id"]});
}

// Moves the session's recording from one of `from` to `to`; false when another request got there first.
bool move_recording(Services& s, std::int64_t session_id, std::initializer_list<const char*> from, const char* to) {
    // Builds a compare-and-set. For example, from {"idle", "completed", "failed"} gives IN (?, ?,
    // ?). The parameters are ordered target, id, then each source, to match the placeholders. It
    // returns true only when exactly one row moved.
    std::string in;
    store::Params params{std::string(to), session_id};
    for (auto f : from) {
        in += in.empty() ? "?" : ", ?";
        params.emplace_back(std::string(f));
    }
    return s.db.exec("UPDATE video_sessions SET recording_status = ? WHERE id = ? AND recording_status IN (" + in + ")",
                     params) == 1;
}

void fail_recording(Services& s, const Json& session, const std::string& egress_id) {
    // Fails every recording of the session still in flight, not only the one named by egress_id;
    // that id is used in the log line alone.
    s.db.exec("UPDATE video_recordings SET status = 'failed', ended_at = ? WHERE session_id = ? AND status IN "
              "('recording', 'stopping', 'uploading')",
              {store::now_iso(), session["id"]});
    s.db.exec("UPDATE video_sessions SET recording_status = 'failed' WHERE id = ?", {session["id"]});
    std::cerr << "WARN recording of session " << session["id"] << " failed (egress " << egress_id << ")\n";
    emit_call_event(s, session, "video-chat:recording:failed", Json::object());
}

}  // namespace

void participant_joined(Services& s, const Json& session, const std::string& identity, const std::string& name,
                        std::optional<std::int64_t> member_id) {
    // newly records whether this call activated the participant, so the joined event is sent once
    // per arrival.
    bool newly = false;
    {
        store::Db::Transaction tx(s.db);
        auto row = s.db.row("SELECT * FROM video_participants WHERE session_id = ? AND identity = ?", {session["id"], identity});
        const auto now = store::now_iso();
        // A first join inserts the row; without a member id, the identity is stored with a null
        // member_id.
        if (!row) {
            s.db.exec("INSERT INTO video_participants (session_id, member_id, identity, display_name, is_active, joined_at) "
                      "VALUES (?, ?, ?, ?, 1, ?)",
                      {session["id"], member_id ? store::Value(*member_id) : store::Value(nullptr), identity, name, now});
            newly = true;
        } else if (int_or((*row)["is_active"]) == 0) {
            s.db.exec("UPDATE video_participants SET is_active = 1, is_microphone_enabled = 0, joined_at = ?, left_at = NULL "
                      "WHERE id = ?",
                      {now, (*row)["id"]});
            newly = true;
        }
        tx.commit();
    }
    if (newly)
        emit_call_event(s, session, "video-chat:participant:joined",
                        {{"participant", {{"identity", identity}, {"name", name}}}});
}

void participant_left(Services& s, const Json& session, const std::string& identity) {
    bool was_active = false, nobody_left = false;
    {
        store::Db::Transaction tx(s.db);
        // The is_active = 1 condition makes only the first leave count. The emptiness check runs
        // in the same transaction, so it sees that change.
        was_active = s.db.exec("UPDATE video_participants SET is_active = 0, is_microphone_enabled = 0, left_at = ? "
                               "WHERE session_id = ? AND identity = ? AND is_active = 1",
                               {store::now_iso(), session["id"], identity}) == 1;
        nobody_left = !s.db.row("SELECT 1 AS ok FROM video_participants WHERE session_id = ? AND is_active = 1", {session["id"]});
        tx.commit();
    }
    if (was_active) emit_call_event(s, session, "video-chat:participant:left", {{"participant", {{"identity", identity}}}});
    // The session ends only after a leave that actually changed a row, and after the transaction,
    // so end_session can call the media service outside it.
    if (was_active && nobody_left) end_session(s, session);
}

void microphone_changed(Services& s, const Json& session, const std::string& identity, bool enabled) {
    // Only a real change counts: a repeated report of the same state updates nothing and sends no
    // event.
    auto changed = s.db.exec("UPDATE video_participants SET is_microphone_enabled = ? WHERE session_id = ? AND identity = ? "
                             "AND is_microphone_enabled != ?",
                             {static_cast<std::int64_t>(enabled), session["id"], identity, static_cast<std::int64_t>(enabled)});
    // Every enabled report, changed or not, moves last_voice_at forward and restarts the idle
    // clock.
    if (enabled) s.db.exec("UPDATE video_sessions SET last_voice_at = ? WHERE id = ?", {store::now_iso(), session["id"]});
    if (changed == 1)
        emit_call_event(s, session, "video-chat:microphone:toggled",
                        {{"participant", {{"identity", identity}}}, {"enabled", enabled}});
}

void end_session(Services& s, const Json& session) {
    bool ended = false;
    {
        store::Db::Transaction tx(s.db);
        const auto now = store::now_iso();
        // Only the request that moves the session from active to ended does the rest. All
        // participants are closed, and a left_at already set is kept.
        ended = s.db.exec("UPDATE video_sessions SET status = 'ended', ended_at = ? WHERE id = ? AND status = 'active'",
                          {now, session["id"]}) == 1;
        if (ended)
            s.db.exec("UPDATE video_participants SET is_active = 0, is_microphone_enabled = 0, left_at = COALESCE(left_at, ?) "
                      "WHERE session_id = ?",
                      {now, session["id"]});
        tx.commit();
    }
    if (!ended) return;
    // The status is read again after the transaction. AllLeft keeps the stop quiet if another
    // request has already moved the recording on.
    auto now_row = fresh(s, session);
    if (now_row && (*now_row)["recording_status"] == "recording") stop_recording(s, *now_row, StopReason::AllLeft);
    emit_call_event(s, session, "video-chat:session:end", Json::object());
}

void start_recording(Services& s, const Json& session) {
    // The recording status is claimed first, so a second start gets 422. A new recording may
    // follow one that completed or failed.
    if (!move_recording(s, session["id"].get<std::int64_t>(), {"idle", "completed", "failed"}, "recording"))
        throw ApiError(422, "recording_status", codes::OPERATION_NOT_ALLOWED, "A recording is already running or finishing");
    auto token = core::random_token();
    auto path = recording_path(s, token);
    std::error_code ec;
    // Directory creation errors are ignored here; a file that never appears is caught when the
    // egress ends.
    fs::create_directories(path.parent_path(), ec);
    Json request = {{"room_name", session["room_name"]},
                    {"audio_only", true},
                    {"file_outputs", Json::array({{{"filepath", fs::absolute(path).string()}}})}};
    auto answer = media::call(s.config, "livekit.Egress", "StartRoomCompositeEgress", request,
                              session["room_name"].get<std::string>(), true);
    std::string egress_id;
    if (answer.ok && answer.body.is_object())
        egress_id = answer.body.value("egressId", answer.body.value("egress_id", Json(""))).get<std::string>();
    if (egress_id.empty()) {
        move_recording(s, session["id"].get<std::int64_t>(), {"recording"}, "idle");
        throw ApiError(503, "recording", codes::OPERATION_NOT_ALLOWED, "The media service could not start the recording");
    }
    const auto now = store::now_iso();
    s.db.exec("INSERT INTO video_recordings (session_id, token, egress_id, status, created_at) VALUES (?, ?, ?, 'recording', ?)",
              {session["id"], token, egress_id, now});
    // The idle period of a recording counts from its start.
    s.db.exec("UPDATE video_sessions SET last_voice_at = ? WHERE id = ?", {now, session["id"]});
    emit_call_event(s, session, "video-chat:recording:started", Json::object());
}

void stop_recording(Services& s, const Json& session, StopReason reason) {
    const auto id = session["id"].get<std::int64_t>();
    // Moving recording to stopping decides who stops. A manual stop with nothing running is
    // refused, while the idle sweep and the session end give up quietly.
    if (!move_recording(s, id, {"recording"}, "stopping")) {
        if (reason == StopReason::Manual)
            throw ApiError(422, "recording_status", codes::OPERATION_NOT_ALLOWED, "No recording is running");
        return;
    }
    // The recording row is read before its status changes, because the query looks for status
    // 'recording'.
    auto rec = s.db.row("SELECT * FROM video_recordings WHERE session_id = ? AND status = 'recording' ORDER BY id DESC LIMIT 1",
                        {id});
    s.db.exec("UPDATE video_recordings SET status = 'stopping' WHERE session_id = ? AND status = 'recording'", {id});
    Json payload = Json::object();
    // Only automatic stops give a reason, as "all_left" or "idle".
    if (reason != StopReason::Manual) payload["reason"] = reason_text(reason);
    emit_call_event(s, session, "video-chat:recording:stopping", payload);
    std::string egress_id = rec ? (*rec)["egress_id"].get<std::string>() : "";
    auto answer = media::call(s.config, "livekit.Egress", "StopEgress", {{"egress_id", egress_id}},
                              session["room_name"].get<std::string>(), true);
    // A room that has just finished ends its egress by itself; the service then answers that it is gone.
    if (answer.ok || reason != StopReason::Manual) egress_ended(s, egress_id);
    else fail_recording(s, session, egress_id);
}

void egress_ended(Services& s, const std::string& egress_id) {
    // An empty or unknown egress id, or a recording whose session is gone, is ignored.
    if (egress_id.empty()) return;
    auto rec = s.db.row("SELECT * FROM video_recordings WHERE egress_id = ?", {egress_id});
    if (!rec) return;
    auto session = s.db.row("SELECT * FROM video_sessions WHERE id = ?", {(*rec)["session_id"]});
    if (!session) return;
    // Only one of the stop answer and the webhook finishes the recording.
    if (s.db.exec("UPDATE video_recordings SET status = 'uploading' WHERE id = ? AND status IN ('recording', 'stopping')",
                  {(*rec)["id"]}) != 1)
        return;
    // The session is marked uploading before the file is checked.
    s.db.exec("UPDATE video_sessions SET recording_status = 'uploading' WHERE id = ?", {(*session)["id"]});
    std::error_code ec;
    auto path = recording_path(s, (*rec)["token"].get<std::string>());
    auto size = fs::file_size(path, ec);
    // A missing file or one of zero bytes fails the recording. Otherwise its byte size is stored
    // and it completes.
    if (ec || size == 0) return fail_recording(s, *session, egress_id);
    s.db.exec("UPDATE video_recordings SET status = 'completed', size = ?, ended_at = ? WHERE id = ?",
              {static_cast<std::int64_t>(size), store::now_iso(), (*rec)["id"]});
    s.db.exec("UPDATE video_sessions SET recording_status = 'completed' WHERE id = ?", {(*session)["id"]});
    emit_call_event(s, *session, "video-chat:recording:completed", Json::object());
}

void stop_idle_recordings(Services& s) {
    // limit is now minus the idle period. With 300 seconds, a session whose last voice (or start,
    // if there was none) was 301 seconds ago qualifies and one at 299 does not. It also qualifies
    // only when no active participant has a microphone open.
    auto limit = store::iso_after(-s.config.media_idle_seconds);
    auto idle = s.db.rows("SELECT * FROM video_sessions v WHERE recording_status = 'recording' AND deleted_at IS NULL "
                          "AND COALESCE(last_voice_at, started_at) < ? AND NOT EXISTS (SELECT 1 FROM video_participants p "
                          "WHERE p.session_id = v.id AND p.is_active = 1 AND p.is_microphone_enabled = 1)",
                          {limit});
    // Each stop uses Idle, so a session that another request stopped in the meantime is skipped
    // without an error.
    for (const auto& session : idle) stop_recording(s, session, StopReason::Idle);
}

}  // namespace api::calls
