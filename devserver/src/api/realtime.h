// The application side of the realtime server: who may connect (the sign-in
// cookie plus the handshake's workspace), the rooms a socket joins, presence,
// and emitting to a workspace or one member.
#pragma once

#include "api/services.h"
#include "socketio/server.h"

#include <map>
#include <mutex>

namespace api {

std::string workspace_room(std::int64_t workspace_id);
std::string member_room(std::int64_t member_id);
std::string chat_room(std::int64_t chat_id);

class Realtime {
public:
    Realtime(Services& services, socketio::Server& server);

    struct EmitResult {
        std::size_t sockets = 0;
        Json acks = Json::array();  // one entry per socket: the reply arguments, or null when none came
    };
    // Emits to every socket of the workspace, or of one member in it. Module mutation events
    // ("...-mutation") are sent with an acknowledgement and this waits (bounded) for the replies.
    EmitResult emit(std::int64_t workspace_id, std::optional<std::int64_t> member_id, const std::string& event,
                    const Json& payload);
    // Emits a module mutation ({action, recordId, data}) to the workspace without waiting;
    // a reply other than {"ok": true} is logged.
    void notify_mutation(std::int64_t workspace_id, const std::string& event, const std::string& action,
                         const Json& record_id, const Json& data);
    // Emits to every socket of a workspace or of a conversation's members, without acknowledgement.
    void emit_to_workspace(std::int64_t workspace_id, const std::string& event, const Json& payload);
    void emit_to_chat(std::int64_t chat_id, const std::string& event, const Json& payload);
    // Puts the connected sockets of these members into (or out of) a conversation's room, so
    // conversations made after a socket connected reach it too.
    void join_chat(std::int64_t chat_id, const std::vector<std::int64_t>& member_ids);
    void leave_chat(std::int64_t chat_id, const std::vector<std::int64_t>& member_ids);
    // Presence entries {memberId, memberName, userId} (text) of the members connected to the workspace.
    Json online(std::int64_t workspace_id);
    // Disconnects the sockets opened with a session that has just ended.
    void end_session(const std::string& session_hash);

private:
    socketio::AuthDecision authorize(const socketio::Handshake& hs, const Json& auth);
    void connected(const socketio::SocketPtr& socket);
    void disconnected(const Json& data);

    Services& services_;
    socketio::Server& server_;
    std::mutex mutex_;
    struct Presence {
        int sockets = 0;
        std::string user_id;
        std::string name;
    };
    std::map<std::pair<std::int64_t, std::int64_t>, Presence> online_;  // (workspace, member)
};

}  // namespace api
