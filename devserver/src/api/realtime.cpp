/*
 * Connects the application to the socket.io root namespace. A handshake is accepted only with a
 * live session cookie and an active membership in the workspace named in the auth object. The
 * accepted socket's data then carries the user, member, workspace, display name and session hash.
 * On connecting, a socket joins its workspace, member and conversation rooms, and a
 * per-(workspace, member) counter kept under mutex_ makes the online and offline events fire only
 * for a member's first socket and after the last one closes. Route handlers push events through
 * emit, notify_mutation and the room helpers, and end_session finds sockets by the stored session
 * hash.
 */
#include "api/realtime.h"

#include "api/chat_events.h"
#include "api/sms.h"
#include "core/crypto.h"
#include "http/body.h"
#include "http/cookies.h"

#include <condition_variable>
#include <iostream>

namespace api {

// Each room name carries a prefix for its kind, so ids that are equal still name different rooms:
// id 7 gives "workspace:7", "member:7" and "chat:7".
std::string workspace_room(std::int64_t id) { return "workspace:" + std::to_string(id); }
std::string member_room(std::int64_t id) { return "member:" + std::to_string(id); }
std::string chat_room(std::int64_t id) { return "chat:" + std::to_string(id); }

Realtime::Realtime(Services& services, socketio::Server& server) : services_(services), server_(server) {
    auto& root = server_.of("/");
    root.set_auth([this](const socketio::Handshake& hs, const Json& auth) { return authorize(hs, auth); });
    root.on_connection([this](socketio::SocketPtr socket) { connected(socket); });
}

socketio::AuthDecision Realtime::authorize(const socketio::Handshake& hs, const Json& auth) {
    // The bare request holds only the handshake's cookie header, so sockets are signed in by the
    // same signed_in lookup that HTTP routes use.
    http::Request r;
    r.headers["cookie"] = hs.cookie_header;
    auto who = signed_in(services_, r);
    if (!who) return socketio::AuthDecision::refuse("Unauthorized", {{"code", http::codes::SESSION_NOT_FOUND}});
    // The workspace comes from the handshake auth object, not from a header; a missing key and an
    // unparsable value both give nullopt and the same refusal.
    auto id = auth.contains("x-workspace-id") ? http::parse_id(auth["x-workspace-id"]) : std::nullopt;
    if (!id)
        return socketio::AuthDecision::refuse("Workspace ID not provided",
                                              {{"code", http::codes::WORKSPACE_ID_NOT_PROVIDED}});
    // active_member only matches rows whose status is 'active', so a member who is not active is
    // refused here as well.
    auto member = active_member(services_, who->user_id, *id);
    if (!member)
        return socketio::AuthDecision::refuse("User is not a workspace member",
                                              {{"code", http::codes::USER_NOT_WORKSPACE_MEMBER}});
    // These fields become the socket's data, which connected, disconnected and end_session read
    // back; the session hash is kept so that ending a session can find its sockets.
    return socketio::AuthDecision::accept({{"userId", who->user_id},
                                           {"memberId", (*member)["id"]},
                                           {"workspaceId", *id},
                                           {"name", (*member)["display_name"]},
                                           {"session", who->session_hash}});
}

void Realtime::connected(const socketio::SocketPtr& socket) {
    const auto& d = socket->data();
    auto workspace_id = d["workspaceId"].get<std::int64_t>();
    auto member_id = d["memberId"].get<std::int64_t>();
    socket->join(workspace_room(workspace_id));
    socket->join(member_room(member_id));
    // The join on chats limits the rooms to conversations of this workspace; conversations created
    // after this point are added through join_chat.
    for (const auto& c : services_.db.rows(
             "SELECT p.chat_id FROM chat_participants p JOIN chats c ON c.id = p.chat_id "
             "WHERE p.member_id = ? AND c.workspace_id = ?",
             {member_id, workspace_id}))
        socket->join(chat_room(c["chat_id"].get<std::int64_t>()));

    // Presence counts sockets, so a member with several tabs stays online until the last one
    // closes; for a second tab the count goes from 1 to 2, first is false and no event is sent.
    bool first;
    {
        std::lock_guard lock(mutex_);
        // operator[] creates the entry with zero sockets on a member's first connection.
        auto& p = online_[{workspace_id, member_id}];
        p.user_id = std::to_string(d["userId"].get<std::int64_t>());
        p.name = d["name"].is_string() ? d["name"].get<std::string>() : "";
        first = ++p.sockets == 1;
    }
    // The event is sent after the lock is released and skips the connecting socket itself; its ids
    // are sent as text.
    if (first)
        server_.of("/").emit_to_room_except(
            workspace_room(workspace_id), socket->id(), "chat:member:online",
            Json::array({{{"userId", std::to_string(d["userId"].get<std::int64_t>())},
                          {"memberId", std::to_string(member_id)},
                          {"name", d["name"]}}}));
    // The data is copied into the handler so that disconnected gets the ids without reading the
    // socket.
    Json data = d;
    socket->on_disconnect([this, data](const std::string&) { disconnected(data); });
    attach_chat_events(services_, socket);
    attach_sms_events(services_, socket);
    // Other events are ignored; an acknowledgement asked for is answered so the caller does not wait.
    socket->on_any([](const std::string&, const Json&, socketio::AckFn ack) {
        if (ack) ack(Json::array({{{"ok", false}, {"message", "Unknown event"}}}));
    });
}

// Reverses connected: an entry that was never counted leaves last false, so nothing is emitted for
// it.
void Realtime::disconnected(const Json& d) {
    auto workspace_id = d["workspaceId"].get<std::int64_t>();
    auto member_id = d["memberId"].get<std::int64_t>();
    bool last;
    {
        std::lock_guard lock(mutex_);
        auto it = online_.find({workspace_id, member_id});
        last = it != online_.end() && --it->second.sockets == 0;
        // Erasing the entry at zero drops the member from online().
        if (last) online_.erase(it);
    }
    // The offline payload has no name, unlike the online one.
    if (last)
        server_.of("/").emit_to_room(workspace_room(workspace_id), "chat:member:offline",
                                     Json::array({{{"userId", std::to_string(d["userId"].get<std::int64_t>())},
                                                   {"memberId", std::to_string(member_id)}}}));
}

Realtime::EmitResult Realtime::emit(std::int64_t workspace_id, std::optional<std::int64_t> member_id,
                                    const std::string& event, const Json& payload) {
    EmitResult result;
    auto& root = server_.of("/");
    // When a member id is given, the workspace id plays no part in choosing the room.
    auto sockets = root.sockets_in(member_id ? member_room(*member_id) : workspace_room(workspace_id));
    // A member room spans workspaces only through the member id, which is unique per workspace.
    result.sockets = sockets.size();
    Json args = Json::array({payload});
    // Only names longer than the nine-character suffix qualify: "task-mutation" waits for acks,
    // while "-mutation" on its own is sent without them.
    bool wants_ack = event.size() > 9 && event.compare(event.size() - 9, 9, "-mutation") == 0;
    if (!wants_ack) {
        for (auto& s : sockets) s->emit(event, args);
        return result;
    }
    struct Shared {
        std::mutex m;
        std::condition_variable cv;
        std::size_t pending;
        Json acks;
    };
    // The shared state lives on the heap and every callback holds a reference to it, so an ack
    // that arrives after the wait below has ended still writes to live memory.
    auto shared = std::make_shared<Shared>();
    shared->pending = sockets.size();
    shared->acks = Json::array();
    for (auto& s : sockets) {
        s->emit_with_ack(event, args, [shared](std::optional<Json> reply) {
            std::lock_guard lock(shared->m);
            // An absent reply is stored as null, and entries follow the order in which replies
            // arrive, not the order of the sockets.
            shared->acks.push_back(reply ? *reply : Json(nullptr));
            if (--shared->pending == 0) shared->cv.notify_all();
        }, std::chrono::seconds(2));
    }
    std::unique_lock lock(shared->m);
    // The wait lasts at most 3 s, one second more than the per-socket timeout, and returns with
    // whatever acks have come in; with no sockets, pending is already 0 and it returns at once.
    shared->cv.wait_for(lock, std::chrono::seconds(3), [&] { return shared->pending == 0; });
    result.acks = shared->acks;
    return result;
}

void Realtime::notify_mutation(std::int64_t workspace_id, const std::string& event, const std::string& action,
                               const Json& record_id, const Json& data) {
    // The event carries one argument: the object {action, recordId, data}.
    Json args = Json::array({{{"action", action}, {"recordId", record_id}, {"data", data}}});
    for (auto& s : server_.of("/").sockets_in(workspace_room(workspace_id))) {
        // The callback runs after this method has returned, so it copies the event name and socket
        // id by value.
        s->emit_with_ack(event, args, [event, id = s->id()](std::optional<Json> reply) {
            // The reply counts as acknowledged only when it is a non-empty array whose first
            // element is an object with "ok" exactly true; a missing reply or anything else is
            // logged.
            bool ok = reply && reply->is_array() && !reply->empty() && (*reply)[0].is_object() &&
                      (*reply)[0].value("ok", false) == true;
            if (!ok)
                std::cerr << "WARN " << event << " not acknowledged with {\"ok\": true} by socket " << id << '\n';
        });
    }
}

void Realtime::emit_to_workspace(std::int64_t workspace_id, const std::string& event, const Json& payload) {
    server_.of("/").emit_to_room(workspace_room(workspace_id), event, Json::array({payload}));
}

void Realtime::emit_to_chat(std::int64_t chat_id, const std::string& event, const Json& payload) {
    server_.of("/").emit_to_room(chat_room(chat_id), event, Json::array({payload}));
}

// Only sockets connected right now are moved; members who connect later get the room from the
// participants query in connected.
void Realtime::join_chat(std::int64_t chat_id, const std::vector<std::int64_t>& member_ids) {
    auto& root = server_.of("/");
    for (auto m : member_ids)
        for (auto& s : root.sockets_in(member_room(m))) s->join(chat_room(chat_id));
}

void Realtime::leave_chat(std::int64_t chat_id, const std::vector<std::int64_t>& member_ids) {
    auto& root = server_.of("/");
    for (auto m : member_ids)
        for (auto& s : root.sockets_in(member_room(m))) s->leave(chat_room(chat_id));
}

Json Realtime::online(std::int64_t workspace_id) {
    Json out = Json::array();
    std::lock_guard lock(mutex_);
    // online_ is ordered by (workspace, member), so the scan starts at the workspace's first entry
    // and stops at the next workspace; with entries (3,5), (4,2), (4,9) and (5,1), workspace 4
    // yields members 2 and 9.
    for (auto it = online_.lower_bound({workspace_id, 0}); it != online_.end() && it->first.first == workspace_id; ++it)
        out.push_back({{"memberId", std::to_string(it->first.second)},
                       {"memberName", it->second.name},
                       {"userId", it->second.user_id}});
    return out;
}

void Realtime::end_session(const std::string& session_hash) {
    // Each socket is matched on the session hash that authorize stored in its data.
    for (auto& s : server_.of("/").sockets_in(""))
        if (s->data().value("session", "") == session_hash) s->disconnect();
}

}  // namespace api
