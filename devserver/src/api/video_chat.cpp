// The "/video-chat" operations: join or start, leave, the active session of a
// conversation, history, rename, delete, recording and guest links. Every
// route checks that the member is in the call's conversation, and for a task's
// call the task rules (module access, membership, who may manage).
#include "api/video_chat.h"

#include "api/chat_records.h"
#include "api/media_api.h"
#include "api/media_tokens.h"
#include "api/task_records.h"
#include "api/thread_records.h"
#include "core/crypto.h"
#include "http/body.h"
#include "http/query.h"

#include <filesystem>

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;
using namespace calls;

namespace {

// Handles the call-session routes. Each handler resolves the member. It then either finds or
// creates the active session of a conversation (join), or loads a session by id through
// require_session, which checks conversation membership and, for a task's call, task access.
// Changes to participants, sessions and recordings go through the calls:: transitions, which the
// media webhooks also use. Join and active first stop recordings that have gone idle.
// kMaxNameChars bounds a renamed session's name in characters, not bytes.
constexpr std::size_t kMaxNameChars = 100;

// An id that does not parse answers the same 404 as an unknown session.
std::int64_t path_id(const Request& r) {
    auto id = http::parse_id_text(r.path_params.at("id"));
    if (!id) throw ApiError(404, "id", codes::RESOURCE_NOT_FOUND, "Call session not found");
    return *id;
}

// An unparsable id and a task outside the member's workspace both answer 404. Any access reason
// other than "ok" answers 403, with that reason as the message, e.g. "not_task_member".
Json require_task_for_call(const Services& s, const MemberScope& scope, const Json& id_value) {
    auto id = http::parse_id(id_value);
    auto task = id ? task_row(s, *id, scope.workspace_id) : std::nullopt;
    if (!task) throw ApiError(404, "taskId", codes::TASK_NOT_FOUND, "Task not found");
    auto access = task_access(s, scope, *task);
    if (access.reason != "ok") throw ApiError(403, "taskId", codes::PERMISSION_DENIED, access.reason);
    return *task;
}

// The session, when the member may take part in it: in its conversation, and allowed on its task.
Json require_session(const Services& s, const MemberScope& scope, std::int64_t id) {
    // session_row is scoped to the member's workspace, so another workspace's session answers 404
    // like a missing one.
    auto session = session_row(s, id, scope.workspace_id);
    if (!session) throw ApiError(404, "id", codes::RESOURCE_NOT_FOUND, "Call session not found");
    require_chat_member(s, (*session)["chat_id"].get<std::int64_t>(), scope);
    // Task rules apply only to sessions tied to a task; a plain conversation call needs membership
    // alone.
    if (!(*session)["task_id"].is_null()) require_task_for_call(s, scope, (*session)["task_id"]);
    return *session;
}

// Only an active participant row counts, so a member who joined and then left is not in the room.
bool is_in_room(const Services& s, const Json& session, std::int64_t member_id) {
    return s.db
        .row("SELECT 1 AS ok FROM video_participants WHERE session_id = ? AND member_id = ? AND is_active = 1",
             {session["id"], member_id})
        .has_value();
}

// Two queries are needed because task_id = NULL never matches in SQL. A conversation's plain call
// and each task's call are separate sessions, and the newest active one is taken.
std::optional<Json> active_session(const Services& s, std::int64_t chat_id, const Json& task_id) {
    if (task_id.is_null())
        return s.db.row("SELECT * FROM video_sessions WHERE chat_id = ? AND task_id IS NULL AND status = 'active' "
                        "AND deleted_at IS NULL ORDER BY id DESC LIMIT 1",
                        {chat_id});
    return s.db.row("SELECT * FROM video_sessions WHERE chat_id = ? AND task_id = ? AND status = 'active' "
                    "AND deleted_at IS NULL ORDER BY id DESC LIMIT 1",
                    {chat_id, task_id});
}

Response join(Services& s, Request& r) {
    auto scope = require_member(s, r);
    // Sweeps idle recordings before this request reads or reuses an active session.
    stop_idle_recordings(s);
    auto body = http::parse_object(r);
    // A missing or null chatId is 422 REQUIRED_FIELD; a present but unparsable one is 422
    // INVALID_DATA.
    if (!body.contains("chatId") || body["chatId"].is_null())
        throw ApiError(422, "chatId", codes::REQUIRED_FIELD, "chatId is required");
    auto chat_id = http::parse_id(body["chatId"]);
    if (!chat_id) throw ApiError(422, "chatId", codes::INVALID_DATA, "chatId must be an id");
    require_chat_member(s, *chat_id, scope);
    Json task_id = nullptr;
    if (body.contains("taskId") && !body["taskId"].is_null()) {
        auto task = require_task_for_call(s, scope, body["taskId"]);
        // A task's call belongs to the conversation its thread lives in.
        if (!task["thread_id"].is_null()) {
            // A task without a thread, or whose thread row no longer exists, is accepted in any
            // conversation the member belongs to.
            auto thread = thread_row(s, task["thread_id"].get<std::int64_t>());
            if (thread && (*thread)["chat_id"].get<std::int64_t>() != *chat_id)
                throw ApiError(422, "taskId", codes::INVALID_DATA, "The task belongs to another conversation");
        }
        task_id = task["id"];
    }
    std::optional<Json> session;
    bool started = false;
    {
        // Find-or-create runs in one transaction so that two members joining at once end up in one
        // session rather than two.
        store::Db::Transaction tx(s.db);
        session = active_session(s, *chat_id, task_id);
        if (!session) {
            // The room name is a fixed prefix plus the first 24 characters of a random token.
            auto id = s.db.insert("INSERT INTO video_sessions (workspace_id, chat_id, task_id, room_name, created_by_member_id, "
                                  "started_at) VALUES (?, ?, ?, ?, ?, ?)",
                                  {scope.workspace_id, *chat_id, task_id, "kelvora-" + core::random_token().substr(0, 24),
                                   scope.member_id, store::now_iso()});
            session = s.db.row("SELECT * FROM video_sessions WHERE id = ?", {id});
            started = true;
        }
        tx.commit();
    }
    // The start event is sent after commit, and only by the request that created the session.
    if (started)
        emit_call_event(s, *session, "video-chat:session:start", {{"roomName", (*session)["room_name"]}});
    const auto identity = identity_of(scope.member_id);
    const auto name = scope.member["display_name"].get<std::string>();
    // Joining while already active changes nothing and sends no event; joining again after leaving
    // reactivates the member's row.
    participant_joined(s, *session, identity, name, scope.member_id);
    const auto room = (*session)["room_name"].get<std::string>();
    // The token lets this identity join, publish and subscribe in this room only, for six hours,
    // and is signed with the configured media secret.
    media::Grant grant{.room = room, .room_join = true, .can_publish = true, .can_subscribe = true};
    auto token = media::sign_jwt(media::access_claims(s.config.media_api_key, identity, name, grant, std::chrono::hours(6)),
                                 s.config.media_api_secret);
    return http::ok({{"sessionId", id_text((*session)["id"])},
                     {"roomName", room},
                     {"token", token},
                     {"url", s.config.media_url},
                     {"participantIdentity", identity}},
                    started ? "Call started" : "Joined the call");
}

// Leaving a session the member is not in still answers success; participant_left then finds no
// active row and does nothing.
Response leave(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto session = session_row(s, path_id(r), scope.workspace_id);
    if (!session) throw ApiError(404, "id", codes::RESOURCE_NOT_FOUND, "Call session not found");
    // Leaving needs no task right: a member taken off the task must still be able to go.
    require_chat_member(s, (*session)["chat_id"].get<std::int64_t>(), scope);
    participant_left(s, *session, identity_of(scope.member_id));
    return http::ok(nullptr, "Left the call");
}

Response active(Services& s, Request& r) {
    auto scope = require_member(s, r);
    stop_idle_recordings(s);
    // An unparsable chatId answers 404, like a conversation the member cannot see.
    auto chat_id = http::parse_id_text(r.path_params.at("chatId"));
    if (!chat_id) throw ApiError(404, "chatId", codes::CHAT_NOT_FOUND, "Chat not found");
    require_chat_member(s, *chat_id, scope);
    // Unlike join, this ignores task_id: it answers the newest active session of the conversation
    // whether or not it belongs to a task, and null when there is none.
    auto session = s.db.row("SELECT * FROM video_sessions WHERE chat_id = ? AND status = 'active' AND deleted_at IS NULL "
                            "ORDER BY id DESC LIMIT 1",
                            {*chat_id});
    return http::ok(session ? session_record(s, *session) : Json(nullptr));
}

Response history(Services& s, Request& r) {
    auto scope = require_member(s, r);
    // Pages default to 20 rows, with at most 100 per page.
    auto page = http::page_request(r, 20, 100);
    auto status = r.query_value("status");
    if (!status.empty() && status != "active" && status != "ended")
        throw ApiError(422, "status", codes::INVALID_DATA, "status is active or ended");
    std::string where;
    store::Params params;
    // taskId wins when both are given. Each branch runs its own access check and yields one filter
    // column with its parameter.
    if (auto task_text = r.query_value("taskId"); !task_text.empty()) {
        auto task = require_task_for_call(s, scope, Json(task_text));
        where = "task_id = ?";
        params.emplace_back(task["id"]);
    } else if (auto chat_text = r.query_value("chatId"); !chat_text.empty()) {
        auto chat_id = http::parse_id_text(chat_text);
        if (!chat_id) throw ApiError(404, "chatId", codes::CHAT_NOT_FOUND, "Chat not found");
        require_chat_member(s, *chat_id, scope);
        where = "chat_id = ?";
        params.emplace_back(*chat_id);
    } else {
        throw ApiError(422, "taskId", codes::REQUIRED_FIELD, "taskId or chatId is required");
    }
    where += " AND workspace_id = ? AND deleted_at IS NULL";
    params.emplace_back(scope.workspace_id);
    if (!status.empty()) {
        where += " AND status = ?";
        params.emplace_back(status);
    }
    // The total is counted with the filter parameters alone. LIMIT and OFFSET values are appended
    // only afterwards, since the count query has no placeholders for them.
    auto total = (*s.db.row("SELECT COUNT(*) AS n FROM video_sessions WHERE " + where, params))["n"].get<std::int64_t>();
    params.emplace_back(page.per_page);
    params.emplace_back(page.offset());
    Json data = Json::array();
    // Newest start first, with id breaking ties so that pages do not overlap.
    for (const auto& v : s.db.rows("SELECT * FROM video_sessions WHERE " + where + " ORDER BY started_at DESC, id DESC "
                                   "LIMIT ? OFFSET ?",
                                   params))
        data.push_back(session_record(s, v));
    return http::ok(data, "", http::page_meta(page.page, page.per_page, total));
}

Response details(Services& s, Request& r) {
    auto scope = require_member(s, r);
    return http::ok(session_record(s, require_session(s, scope, path_id(r))));
}

Response rename(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto session = require_session(s, scope, path_id(r));
    // Permission is checked before the body is read, so a member without the right gets 403
    // whatever the body holds.
    if (!may_rename(s, scope, session)) throw ApiError(403, "id", codes::PERMISSION_DENIED, "Permission denied");
    auto body = http::parse_object(r);
    // The byte cap is four times the character limit, the most bytes a UTF-8 character can take.
    // The exact character count is checked after trimming.
    auto name = http::require_string(body, "display_name", 4 * kMaxNameChars);
    // Trims spaces, tabs and line breaks at both ends before counting.
    auto first = name.find_first_not_of(" \t\r\n");
    name = name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
    std::size_t chars = 0;
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx). A five-letter Arabic word
    // takes ten bytes, five of them lead bytes, so it counts as 5.
    for (unsigned char c : name) chars += (c & 0xC0) != 0x80;
    if (chars > kMaxNameChars) throw ApiError(422, "display_name", codes::INVALID_DATA, "The name is longer than 100 characters");
    s.db.exec("UPDATE video_sessions SET display_name = ? WHERE id = ?", {name, session["id"]});
    // Read again so the answer shows the stored name.
    return http::ok(session_record(s, *session_row(s, session["id"].get<std::int64_t>(), scope.workspace_id)), "Call renamed");
}

Response remove(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto session = require_session(s, scope, path_id(r));
    if (!may_delete(s, scope, session)) throw ApiError(403, "id", codes::PERMISSION_DENIED, "Permission denied");
    // Only ended sessions can be removed. The row stays, with deleted_at set, which hides it from
    // the active and history queries.
    if (session["status"] != "ended")
        throw ApiError(422, "status", codes::OPERATION_NOT_ALLOWED, "A call in progress cannot be deleted");
    s.db.exec("UPDATE video_sessions SET deleted_at = ? WHERE id = ?", {store::now_iso(), session["id"]});
    // Each recording file is removed by its token's path. The error_code overload keeps a missing
    // file from throwing, so the request still succeeds.
    for (const auto& rec : s.db.rows("SELECT token FROM video_recordings WHERE session_id = ?", {session["id"]})) {
        std::error_code ec;
        std::filesystem::remove(recording_path(s, rec["token"].get<std::string>()), ec);
    }
    // Share links are deleted outright here rather than marked revoked.
    s.db.exec("DELETE FROM video_share_links WHERE session_id = ?", {session["id"]});
    return http::ok(nullptr, "Recording deleted");
}

// Recording needs someone in the room: the creator while present, anyone present once the creator has gone.
void require_recorder(const Services& s, const MemberScope& scope, const Json& session, bool starting) {
    // The ended check and the presence check apply to both starting and stopping; only a start
    // also looks at the creator.
    if (session["status"] != "active") throw ApiError(422, "status", codes::OPERATION_NOT_ALLOWED, "The call has ended");
    if (!is_in_room(s, session, scope.member_id))
        throw ApiError(403, "id", codes::PERMISSION_DENIED, "Only participants in the call can record it");
    if (!starting) return;
    // For example, if the creator is in the room and another participant asks to start, the answer
    // is 403. Once the creator has left, the same request passes.
    auto creator = int_or(session["created_by_member_id"]);
    if (creator != scope.member_id && is_in_room(s, session, creator))
        throw ApiError(403, "id", codes::PERMISSION_DENIED, "The session creator records while they are in the call");
}

Response recording_start(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto session = require_session(s, scope, path_id(r));
    require_recorder(s, scope, session, true);
    // start_recording itself refuses a second recording and reports when the media service cannot
    // start one.
    start_recording(s, session);
    return http::ok(nullptr, "Recording started");
}

Response recording_stop(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto session = require_session(s, scope, path_id(r));
    require_recorder(s, scope, session, false);
    // A manual stop answers 422 when no recording is running.
    stop_recording(s, session, StopReason::Manual);
    return http::ok(nullptr, "Recording stopped");
}

Response share_link(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto session = require_session(s, scope, path_id(r));
    // Links are issued only while the call is running.
    if (session["status"] != "active") throw ApiError(422, "status", codes::OPERATION_NOT_ALLOWED, "The call has ended");
    // Only the token's hash is stored; the plain token appears once, in the returned URL.
    // expires_at is set call_link_seconds ahead.
    auto token = core::random_token();
    auto expires = store::iso_after(s.config.call_link_seconds);
    s.db.exec("INSERT INTO video_share_links (token_hash, session_id, created_by_member_id, expires_at) VALUES (?, ?, ?, ?)",
              {core::token_hash(token), session["id"], scope.member_id, expires});
    return http::ok({{"shareUrl", file_origin(s) + "/video-chat/share/session?token=" + token}, {"expiresAt", expires}},
                    "Link generated");
}

Response share_revoke(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto session = require_session(s, scope, path_id(r));
    // Revokes every link of the session not yet revoked and keeps earlier revocation times. There
    // is no status check, so links of an ended call can be revoked too, and repeating the request
    // changes nothing.
    s.db.exec("UPDATE video_share_links SET revoked_at = ? WHERE session_id = ? AND revoked_at IS NULL",
              {store::now_iso(), session["id"]});
    return http::ok(nullptr, "Links revoked");
}

}  // namespace

// The leave, recording and share-link routes all take the session id from the path.
void register_video_chat_routes(http::Router& router, Services& s) {
    router.add("POST", "/v2/video-chat/sessions/join", bind(s, join));
    router.add("GET", "/v2/video-chat/sessions", bind(s, history));
    router.add("GET", "/v2/video-chat/sessions/chat/{chatId}/active", bind(s, active));
    router.add("GET", "/v2/video-chat/sessions/{id}", bind(s, details));
    router.add("PATCH", "/v2/video-chat/sessions/{id}", bind(s, rename));
    router.add("DELETE", "/v2/video-chat/sessions/{id}", bind(s, remove));
    router.add("POST", "/v2/video-chat/sessions/{id}/leave", bind(s, leave));
    router.add("POST", "/v2/video-chat/sessions/{id}/recording/start", bind(s, recording_start));
    router.add("POST", "/v2/video-chat/sessions/{id}/recording/stop", bind(s, recording_stop));
    router.add("POST", "/v2/video-chat/sessions/{id}/share-link", bind(s, share_link));
    router.add("POST", "/v2/video-chat/sessions/{id}/share-link/revoke", bind(s, share_revoke));
}

}  // namespace api
