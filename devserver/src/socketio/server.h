// Engine.IO v4 / Socket.IO v5 over WebSocket: the public face of the realtime
// library. The HTTP layer owns the port; it hands every request under
// "/socket.io/" to Server, which upgrades it or answers it. Everything above
// the protocol (who may connect, rooms by workspace, presence) is decided by
// the callbacks registered here.
//
// Threading: the server runs on the io_context's thread pool. Each connection
// is serialised on its own strand; every callback for one socket runs on that
// socket's strand, never concurrently with another callback of the same socket.
// All public methods are thread-safe and may be called from any thread
// (including from HTTP handlers and other sockets' callbacks).
#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace socketio {

using Json = nlohmann::json;
using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

struct Options {
    std::chrono::milliseconds ping_interval{25000};
    std::chrono::milliseconds ping_timeout{20000};
    // Largest Engine.IO message accepted (and the WebSocket read limit); bigger frames close the connection.
    std::size_t max_payload = 1'000'000;
    // Time between the Engine.IO open and the first namespace CONNECT before the connection is dropped.
    std::chrono::milliseconds connect_timeout{45000};
    // Binary attachments one packet may announce; together they count against max_payload.
    std::size_t max_attachments = 64;
    // Outgoing frames queued per connection before the connection is considered dead and closed.
    std::size_t max_send_queue = 4096;
    // Strands the connections are spread over, each connection's handlers running on its owner's.
    // A frame sent to a connection of the sender's own owner is written at once instead of being
    // posted to a strand of its own; one owner per thread of the io_context keeps them all busy.
    std::size_t owners = 1;
};

// What the upgrade request carried; the auth hook decides membership from it.
struct Handshake {
    std::string target;          // request target including the query
    std::string cookie_header;   // raw "Cookie" header, may be empty
    std::string origin;          // raw "Origin" header, may be empty
    std::string remote_address;  // peer IP as text
    std::string issued_at;       // ISO 8601 time of the handshake
};

// Result of the namespace's auth hook for one CONNECT packet.
struct AuthDecision {
    bool accepted = false;
    // On refusal: the CONNECT_ERROR payload, e.g. {"message":"Unauthorized"}.
    Json error = Json::object();
    // On acceptance: application data kept on the socket (e.g. user, member, workspace ids).
    Json data = Json::object();

    static AuthDecision accept(Json data = Json::object()) { return {true, Json::object(), std::move(data)}; }
    static AuthDecision refuse(std::string message, Json extra = nullptr) {
        Json e = {{"message", std::move(message)}};
        if (!extra.is_null()) e["data"] = std::move(extra);
        return {false, std::move(e), Json::object()};
    }
};

// An acknowledgement callback handed to an event handler: call it at most once
// with the reply arguments (a JSON array). Calls after the first are ignored.
using AckFn = std::function<void(Json args)>;

// Reply to an emit that asked for an acknowledgement. nullopt means the
// acknowledgement timed out or the socket went away first.
using AckReply = std::function<void(std::optional<Json> args)>;

class Socket {
public:
    virtual ~Socket() = default;

    virtual const std::string& id() const = 0;         // Socket.IO session id ("sid" of CONNECT)
    virtual const std::string& nsp() const = 0;        // namespace, e.g. "/"
    virtual const Handshake& handshake() const = 0;
    virtual const Json& auth() const = 0;               // the CONNECT packet's payload ({} when none)
    virtual const Json& data() const = 0;               // AuthDecision::data
    virtual bool connected() const = 0;

    // args is a JSON array of the event's arguments (may be empty).
    virtual void emit(const std::string& event, Json args) = 0;
    virtual void emit_with_ack(const std::string& event, Json args, AckReply reply,
                               std::chrono::milliseconds timeout = std::chrono::seconds(10)) = 0;

    virtual void join(const std::string& room) = 0;
    virtual void leave(const std::string& room) = 0;
    virtual std::vector<std::string> rooms() const = 0;

    // Register before returning from the connection callback; handlers added
    // later still apply to later packets. ack is empty when the client asked for none.
    using EventHandler = std::function<void(const Json& args, AckFn ack)>;
    virtual void on(const std::string& event, EventHandler handler) = 0;
    // Fallback for events without their own handler.
    virtual void on_any(std::function<void(const std::string& event, const Json& args, AckFn ack)> handler) = 0;
    // Reason texts follow socket.io: "client namespace disconnect", "server namespace disconnect",
    // "transport close", "transport error", "ping timeout", "parse error".
    virtual void on_disconnect(std::function<void(const std::string& reason)> handler) = 0;

    // Sends DISCONNECT for this namespace; the transport stays for other namespaces.
    virtual void disconnect() = 0;
};
using SocketPtr = std::shared_ptr<Socket>;

class Namespace {
public:
    virtual ~Namespace() = default;
    virtual const std::string& name() const = 0;

    // Called on the connection's strand for each CONNECT to this namespace.
    // Without a hook every CONNECT is accepted.
    using AuthHook = std::function<AuthDecision(const Handshake&, const Json& auth)>;
    virtual void set_auth(AuthHook hook) = 0;
    // Called after CONNECT was answered; register event handlers here.
    virtual void on_connection(std::function<void(SocketPtr)> handler) = 0;

    // Broadcast to every socket of this namespace in the room ("" = all sockets of the namespace).
    // The packet is encoded once and the same buffer is shared by all receivers.
    virtual void emit_to_room(const std::string& room, const std::string& event, Json args) = 0;
    // Same, but excluding one socket id (the sender).
    virtual void emit_to_room_except(const std::string& room, const std::string& except_socket_id,
                                     const std::string& event, Json args) = 0;
    // Snapshot of the connected sockets in a room ("" = all).
    virtual std::vector<SocketPtr> sockets_in(const std::string& room) const = 0;
};

class Server {
public:
    virtual ~Server() = default;

    // Namespace "/" exists from the start; of() creates others on first use.
    // CONNECT to a namespace never created answers CONNECT_ERROR {"message":"Invalid namespace"}.
    virtual Namespace& of(const std::string& name) = 0;

    // True for a target whose path is "/socket.io" or starts with "/socket.io/".
    static bool owns_target(std::string_view target);
    // True when the target's query asks for EIO=4 over transport=websocket without a prior sid.
    static bool websocket_target(std::string_view target);

    // A request for an owned target that is a WebSocket upgrade with transport=websocket and EIO=4:
    // takes over the stream and runs the connection. Anything else under the path (long-polling,
    // wrong EIO, missing transport): answered by make_http_response instead.
    virtual void accept_websocket(boost::beast::tcp_stream stream, HttpRequest request, Handshake handshake) = 0;
    // The answer for an owned target that is not a valid WebSocket upgrade: 400 with an
    // Engine.IO-style JSON body, e.g. {"code":3,"message":"Bad request: only the websocket transport is served"}.
    virtual HttpResponse make_http_response(const HttpRequest& request) const = 0;

    // Closes every connection (server shutdown); later upgrades are refused.
    virtual void close_all() = 0;

    virtual std::size_t connection_count() const = 0;
};

std::unique_ptr<Server> make_server(boost::asio::any_io_executor executor, Options options);

}  // namespace socketio
