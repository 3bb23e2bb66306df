// The SMS relay on the realtime connection: link tokens for the QR code, the
// temporary pause of one phone, and read marks up to a message.
#include "api/chat_records.h"
#include "api/realtime.h"
#include "api/sms.h"
#include "core/crypto.h"
#include "http/body.h"

#include <iostream>

namespace api {
using http::ApiError;
namespace codes = http::codes;

namespace {

// A link token lives as long as two QR turns; the client asks for a new one every 35 seconds.
constexpr std::int64_t kLinkTokenSeconds = 120;

// Reloads the member and workspace rows on every event, so permission changes take effect without
// reconnecting.
MemberScope scope_of(const Services& s, std::int64_t workspace_id, std::int64_t member_id) {
    MemberScope scope;
    scope.workspace_id = workspace_id;
    scope.member_id = member_id;
    scope.member = *s.db.row("SELECT * FROM members WHERE id = ?", {member_id});
    scope.workspace = *s.db.row("SELECT * FROM workspaces WHERE id = ?", {workspace_id});
    return scope;
}

Json generate(Services& s, const MemberScope& scope, const socketio::SocketPtr& socket) {
    // Only members of the "ALL" group may create link tokens.
    require_sms_group(s, scope, "ALL");
    auto token = core::random_token();
    // Clears expired tokens before adding the new one, so the table keeps only live tokens and the
    // ones still waiting to be used.
    s.db.exec("DELETE FROM sms_link_tokens WHERE expires_at < ?", {store::now_iso()});
    // Only the hash is stored; the raw token goes out once, on this socket.
    s.db.exec("INSERT INTO sms_link_tokens (token_hash, workspace_id, member_id, expires_at) VALUES (?, ?, ?, ?)",
              {core::token_hash(token), scope.workspace_id, scope.member_id, store::iso_after(kLinkTokenSeconds)});
    // Only the asking window shows this code.
    socket->emit("sms:mobile-link:generated", Json::array({{{"mobileLinkToken", token}}}));
    return {{"generated", true}};
}

Json pause_device(Services& s, const MemberScope& scope, const Json& p) {
    require_sms_group(s, scope, "ALL");
    if (!p.contains("device_id") || !p["device_id"].is_string())
        throw ApiError(422, "device_id", codes::REQUIRED_FIELD, "device_id is required");
    // Pauses only a phone that has not stopped syncing. Zero changed rows covers both an unknown
    // device and a stopped one, and both become 404 NOT_LINKED.
    auto changed = s.db.exec("UPDATE sms_phones SET paused_at = ? WHERE workspace_id = ? AND device_id = ? AND stopped_sync_at IS NULL",
                             {store::now_iso(), scope.workspace_id, p["device_id"].get<std::string>()});
    if (changed == 0) throw ApiError(404, "device_id", sms_codes::NOT_LINKED, "This mobile number is not linked to an account.");
    return {{"paused", true}};
}

Json read_up_to(Services& s, const MemberScope& scope, const Json& p) {
    auto access = sms_access(s, scope);
    // With no category the whole inbox is meant. A category that is not a group the member holds,
    // such as "CASE", is refused with 403.
    std::string group = p.contains("category") && p["category"].is_string() ? p["category"].get<std::string>() : "ALL";
    if (!access.allowed || !access.has(group)) throw ApiError(403, "category", codes::PERMISSION_DENIED, "Permission denied");
    auto up_to = p.contains("smsMessageId") ? http::parse_id(p["smsMessageId"]) : std::nullopt;
    if (!up_to) throw ApiError(422, "smsMessageId", codes::REQUIRED_FIELD, "smsMessageId is required");
    // INSERT OR IGNORE skips messages already marked, so "marked" counts only new marks. For
    // "ALL", the bound `? = 'ALL'` is always true and takes the place of the category filter while
    // keeping four parameters. Every message with an id up to smsMessageId is covered.
    auto marked = s.db.exec(std::string("INSERT OR IGNORE INTO sms_reads (message_id, member_id) SELECT id, ? FROM sms_inbox "
                                        "WHERE workspace_id = ? AND id <= ?") +
                                (group == "ALL" ? " AND ? = 'ALL'" : " AND category = ?"),
                            {scope.member_id, scope.workspace_id, *up_to, group});
    return {{"marked", marked}};
}

}  // namespace

void attach_sms_events(Services& s, const socketio::SocketPtr& socket) {
    const auto workspace_id = socket->data()["workspaceId"].get<std::int64_t>();
    const auto member_id = socket->data()["memberId"].get<std::int64_t>();
    // The generate handler keeps only a weak pointer, so the socket's own handler does not hold
    // the socket alive. If it is gone, the handler answers generated=false.
    std::weak_ptr<socketio::Socket> weak = socket;
    // Wraps each handler so the client always gets an ack of the form {ok, data} or {ok:false,
    // message, code}.
    auto on = [&s, &socket, workspace_id, member_id](const std::string& event,
                                                     std::function<Json(const MemberScope&, const Json&)> fn) {
        socket->on(event, [&s, workspace_id, member_id, event, fn](const Json& args, socketio::AckFn ack) {
            Json reply;
            try {
                // Handlers see the first argument only when it is an object; anything else becomes
                // an empty object.
                Json payload = args.is_array() && !args.empty() && args[0].is_object() ? args[0] : Json::object();
                reply = {{"ok", true}, {"data", fn(scope_of(s, workspace_id, member_id), payload)}};
            } catch (const ApiError& e) {
                // The code comes from the error's first field and is empty when there are no
                // fields.
                reply = {{"ok", false}, {"message", e.what()}, {"code", e.fields.empty() ? "" : e.fields[0].code}};
            } catch (const std::exception& e) {
                // Unexpected failures are logged with the event and member, and the client sees
                // only a generic message.
                std::cerr << "ERROR " << event << " from member " << member_id << ": " << e.what() << '\n';
                reply = {{"ok", false}, {"message", "Internal server error"}, {"code", codes::INTERNAL_SERVER_ERROR}};
            }
            // Clients that send no ack callback get no reply at all.
            if (ack) ack(Json::array({reply}));
        });
    };
    on("sms:mobile-link:generate", [&s, weak](const MemberScope& scope, const Json&) {
        auto socket = weak.lock();
        if (!socket) return Json{{"generated", false}};
        return generate(s, scope, socket);
    });
    on("sms:mobile-link:stop-temp-socket-sync-new-message",
       [&s](const MemberScope& scope, const Json& p) { return pause_device(s, scope, p); });
    on("sms:messages:read-all-by-category", [&s](const MemberScope& scope, const Json& p) { return read_up_to(s, scope, p); });
}

}  // namespace api
