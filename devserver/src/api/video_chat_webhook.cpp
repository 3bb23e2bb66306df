// What reaches call sessions from outside the client's REST calls: the media
// service's signed webhooks, the leave beacon of a closing page, the recorded
// files, and the guest link's page (the guest client is not ours).
#include "api/video_chat.h"

#include "api/chat_records.h"
#include "api/media_tokens.h"
#include "core/crypto.h"
#include "http/body.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;
using namespace calls;

namespace {

// Counts a track as a microphone when its source is the enum name MICROPHONE or the number 2; a
// missing source compares as null and is not a microphone.
bool is_microphone(const Json& track) {
    const auto& source = track.contains("source") ? track["source"] : Json(nullptr);
    // Protobuf JSON gives the enum's name; a numeric encoding gives 2.
    return source == "MICROPHONE" || source == 2;
}

// Reverses identity_of. Only identities that start with member- and continue with valid id text
// give a member id; guests and other identities give nullopt.
std::optional<std::int64_t> member_of_identity(const std::string& identity) {
    if (identity.rfind("member-", 0) != 0) return std::nullopt;
    return http::parse_id_text(identity.substr(7));
}

// Handles one media-service event. The signature over the raw body is checked before anything is
// parsed, so an unsigned request gets 401 and changes nothing.
Response webhook(Services& s, Request& r) {
    if (!media::webhook_genuine(r.header("authorization"), r.body, s.config.media_api_key, s.config.media_api_secret))
        throw ApiError(401, "authorization", codes::INVALID_TOKEN, "Webhook signature is not valid");
    // The service labels its body application/webhook+json.
    auto event = http::parse_object_text(r.body, false);
    // A missing or non-string event field becomes an empty kind, which matches none of the
    // branches below.
    auto kind = event.value("event", Json("")).is_string() ? event.value("event", std::string()) : std::string();
    // Reads a string field by its first name, then by the optional second name, so camelCase and
    // snake_case spellings both work; a non-object or non-string gives empty text.
    auto text = [](const Json& j, const char* a, const char* b = nullptr) -> std::string {
        if (!j.is_object()) return "";
        if (j.contains(a) && j[a].is_string()) return j[a].get<std::string>();
        if (b && j.contains(b) && j[b].is_string()) return j[b].get<std::string>();
        return "";
    };
    // Recording-finished events are handled before the room lookup and return at once, so they
    // skip stop_idle_recordings.
    if (kind == "egress_ended") {
        auto info = event.contains("egressInfo") ? event["egressInfo"] : event.value("egress_info", Json::object());
        egress_ended(s, text(info, "egressId", "egress_id"));
        return http::ok(nullptr);
    }
    auto room = text(event.value("room", Json::object()), "name");
    // An empty room name skips the lookup; otherwise the session is found by room name alone,
    // across workspaces.
    auto session = room.empty() ? std::nullopt : session_by_room(s, room);
    if (!session) return http::ok(nullptr);  // rooms that are not our calls, or calls already deleted
    const auto participant = event.value("participant", Json::object());
    const auto identity = text(participant, "identity");
    if (kind == "participant_joined" && !identity.empty()) {
        auto member = member_of_identity(identity);
        // Only members of the session's workspace count as themselves; anyone else is a guest.
        if (member && !s.db.row("SELECT 1 AS ok FROM members WHERE id = ? AND workspace_id = ?", {*member, (*session)["workspace_id"]}))
            member.reset();
        // Joins are recorded only while the session is active, so a late join to an ended call
        // changes nothing.
        if ((*session)["status"] == "active") participant_joined(s, *session, identity, text(participant, "name"), member);
    } else if (kind == "participant_left" && !identity.empty()) {
        participant_left(s, *session, identity);
    } else if (kind == "room_finished") {
        end_session(s, *session);
    } else if (!identity.empty() && event.contains("track") && is_microphone(event["track"])) {
        const auto& track = event["track"];
        // muted is true only for a JSON true. A published or unmuted track turns the microphone on
        // unless it is marked muted, while unpublished or muted tracks always turn it off.
        bool muted = track.value("muted", Json(false)) == true;
        if (kind == "track_published" || kind == "track_unmuted") microphone_changed(s, *session, identity, !muted);
        else if (kind == "track_unpublished" || kind == "track_muted") microphone_changed(s, *session, identity, false);
    }
    // Runs after each event that matched a live session, whatever its kind.
    stop_idle_recordings(s);
    return http::ok(nullptr);
}

// navigator.sendBeacon carries the cookie but no workspace header: the session names its workspace.
Response leave_beacon(Services& s, Request& r) {
    // Sign-in comes from the cookie; the workspace is then taken from the session row rather than
    // from a header.
    auto who = require_signed_in(s, r);
    auto id = http::parse_id_text(r.path_params.at("id"));
    auto session = id ? s.db.row("SELECT * FROM video_sessions WHERE id = ? AND deleted_at IS NULL", {*id}) : std::nullopt;
    if (!session) throw ApiError(404, "id", codes::RESOURCE_NOT_FOUND, "Call session not found");
    auto member = active_member(s, who.user_id, (*session)["workspace_id"].get<std::int64_t>());
    // An unknown session and a session in a workspace where the caller is not an active member
    // give the same 404, so the answer does not show whether the session exists.
    if (!member) throw ApiError(404, "id", codes::RESOURCE_NOT_FOUND, "Call session not found");
    // The identity is rebuilt from the caller's member id, so a caller can only leave as
    // themselves.
    participant_left(s, *session, identity_of((*member)["id"].get<std::int64_t>()));
    return http::ok(nullptr, "Left the call");
}

// Exactly 64 lowercase hex characters. The check runs before any database or file lookup, so
// tokens with slashes, dots or upper case never reach recording_path.
bool is_token(const std::string& t) {
    return t.size() == 64 && t.find_first_not_of("0123456789abcdef") == std::string::npos;
}

Response recording_file(Services& s, Request& r) {
    const auto& token = r.path_params.at("token");
    // The token must belong to a completed recording of a session that is not deleted; the {name}
    // part of the path is never read.
    auto rec = is_token(token) ? s.db.row("SELECT r.* FROM video_recordings r JOIN video_sessions v ON v.id = r.session_id "
                                          "WHERE r.token = ? AND r.status = 'completed' AND v.deleted_at IS NULL",
                                          {token})
                               : std::nullopt;
    std::ifstream in;
    if (rec) in.open(recording_path(s, token), std::ios::binary);
    // An unknown token and a missing file on disk both answer the same 404.
    if (!rec || !in) throw ApiError(404, "token", codes::FILE_NOT_FOUND, "Recording not found");
    std::ostringstream bytes;
    // Reads the whole file into memory before sending it.
    bytes << in.rdbuf();
    Response res;
    res.content_type = "audio/ogg";
    res.body = bytes.str();
    // The download name comes from the stored session id, e.g. call-7.ogg, not from the requested
    // name.
    res.add_header("Content-Disposition", "attachment; filename=\"call-" + http::dump((*rec)["session_id"]) + ".ogg\"");
    res.add_header("Cache-Control", "private, max-age=3600");
    return res;
}

// Builds a minimal HTML page. Title and text are inserted without escaping, and the callers here
// pass only fixed text. The policy blocks every load and allows only the inline style.
Response page(int status, const std::string& title, const std::string& text) {
    Response res;
    res.status = status;
    res.content_type = "text/html; charset=utf-8";
    res.body = "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + title +
               "</title></head><body style=\"font-family:sans-serif;max-width:36rem;margin:4rem auto\"><h1>" + title +
               "</h1><p>" + text + "</p></body></html>";
    res.add_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    return res;
}

Response share_page(Services& s, Request& r) {
    auto token = r.query_value("token");
    // Only the token's hash is stored and compared, and links to deleted sessions are not found.
    auto link = is_token(token) ? s.db.row("SELECT l.*, v.status AS session_status FROM video_share_links l JOIN video_sessions v "
                                           "ON v.id = l.session_id WHERE l.token_hash = ? AND v.deleted_at IS NULL",
                                           {core::token_hash(token)})
                                : std::nullopt;
    // Unknown, revoked and expired links share one 410 page. Expiry compares ISO stamps as text,
    // which orders them by time only when both use the same layout.
    if (!link || !(*link)["revoked_at"].is_null() || (*link)["expires_at"].get<std::string>() <= store::now_iso())
        return page(410, "Link expired", "This call link has expired or was revoked.");
    return page(200, "Guest call link",
                "This link is valid. Guests join calls from the platform's guest page, which is not part of this client.");
}

}  // namespace

// The webhook sits under /__media, outside the client's v2 paths; the recording route accepts any
// file name after the token.
void register_media_webhook_routes(http::Router& router, Services& s) {
    router.add("POST", "/__media/webhook", bind(s, webhook));
    router.add("POST", "/video-chat/sessions/{id}/leave", bind(s, leave_beacon));
    router.add("GET", "/v2/video-chat/recordings/{token}/{name}", bind(s, recording_file));
    router.add("GET", "/video-chat/share/session", bind(s, share_page));
}

}  // namespace api
