// Internal types of the realtime library: one Connection per WebSocket, one
// SocketImpl per namespace joined over it, one NamespaceImpl holding rooms.
#pragma once

#include "socketio/packet.h"
#include "socketio/server.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

namespace socketio {

class Connection;
class NamespaceImpl;
struct ServerState;

std::string random_id();

class SocketImpl final : public Socket, public std::enable_shared_from_this<SocketImpl> {
public:
    SocketImpl(std::shared_ptr<Connection> connection, std::shared_ptr<NamespaceImpl> nsp, Json auth, Json data);

    const std::string& id() const override { return id_; }
    const std::string& nsp() const override;
    const Handshake& handshake() const override;
    const Json& auth() const override { return auth_; }
    const Json& data() const override { return data_; }
    bool connected() const override { return connected_; }

    void emit(const std::string& event, Json args) override;
    void emit_with_ack(const std::string& event, Json args, AckReply reply,
                       std::chrono::milliseconds timeout) override;
    void join(const std::string& room) override;
    void leave(const std::string& room) override;
    std::vector<std::string> rooms() const override;
    void on(const std::string& event, EventHandler handler) override;
    void on_any(std::function<void(const std::string&, const Json&, AckFn)> handler) override;
    void on_disconnect(std::function<void(const std::string&)> handler) override;
    void disconnect() override;

    void send_frames(const Frames& frames);

    // Called on the connection's strand.
    void handle_event(const Json& args, std::optional<std::uint64_t> ack_id);
    void handle_ack(std::uint64_t id, const Json& args);
    void closed(const std::string& reason);

private:
    std::weak_ptr<Connection> connection_;
    std::shared_ptr<NamespaceImpl> nsp_;
    std::string id_;
    Json auth_;
    Json data_;
    std::atomic<bool> connected_{true};
    std::map<std::string, EventHandler> handlers_;
    std::function<void(const std::string&, const Json&, AckFn)> any_handler_;
    std::vector<std::function<void(const std::string&)>> disconnect_handlers_;
    struct PendingAck {
        AckReply reply;
        std::shared_ptr<boost::asio::steady_timer> timer;
    };
    std::map<std::uint64_t, PendingAck> pending_;  // strand only
    std::uint64_t next_ack_ = 0;
};

class NamespaceImpl final : public Namespace {
public:
    explicit NamespaceImpl(std::string name) : name_(std::move(name)) {}
    const std::string& name() const override { return name_; }
    void set_auth(AuthHook hook) override;
    void on_connection(std::function<void(SocketPtr)> handler) override;
    void emit_to_room(const std::string& room, const std::string& event, Json args) override;
    void emit_to_room_except(const std::string& room, const std::string& except, const std::string& event,
                             Json args) override;
    std::vector<SocketPtr> sockets_in(const std::string& room) const override;

    AuthDecision authorize(const Handshake& hs, const Json& auth) const;
    void connected(const std::shared_ptr<SocketImpl>& socket);
    void removed(const std::string& socket_id);
    void join(const std::string& socket_id, const std::string& room);
    void leave(const std::string& socket_id, const std::string& room);
    std::vector<std::string> rooms_of(const std::string& socket_id) const;

private:
    std::string name_;
    mutable std::mutex mutex_;
    AuthHook auth_;
    std::vector<std::function<void(SocketPtr)>> connection_handlers_;
    std::unordered_map<std::string, std::weak_ptr<SocketImpl>> sockets_;
    std::unordered_map<std::string, std::set<std::string>> rooms_;         // room -> socket ids
    std::unordered_map<std::string, std::set<std::string>> socket_rooms_;  // socket id -> rooms
};

class Connection final : public std::enable_shared_from_this<Connection> {
public:
    Connection(std::shared_ptr<ServerState> server, boost::beast::tcp_stream stream, Handshake handshake);
    void start(HttpRequest request);
    void send(Frame frame);          // any thread
    void send(const Frames& frames);  // any thread; queued together, nothing comes between them
    void send(std::string text) { send(Frame{std::make_shared<const std::string>(std::move(text)), false}); }
    void close(const std::string& reason);                // any thread
    void namespace_disconnect(const std::string& nsp);    // any thread: server-side DISCONNECT
    const Handshake& handshake() const { return handshake_; }
    boost::asio::any_io_executor executor() { return ws_.get_executor(); }

private:
    void on_accept(boost::beast::error_code ec);
    void do_read();
    void on_read(boost::beast::error_code ec, std::size_t bytes);
    void do_write();
    void handle_message(std::string_view text);
    void handle_attachment(std::string bytes);
    void dispatch(SioPacket& packet);
    void handle_connect(SioPacket& packet);
    void schedule_ping(std::chrono::milliseconds after);
    void on_ping_timer(boost::beast::error_code ec);
    void teardown(const std::string& reason);

    std::shared_ptr<ServerState> server_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    boost::beast::flat_buffer buffer_;
    Handshake handshake_;
    std::string sid_;
    boost::asio::steady_timer ping_timer_;
    boost::asio::steady_timer connect_timer_;
    bool awaiting_pong_ = false;
    std::deque<Frame> queue_;
    // A BINARY_EVENT / BINARY_ACK waiting for its attachments, and those received so far.
    std::optional<SioPacket> partial_;
    std::vector<std::string> attachments_;
    std::size_t attachment_bytes_ = 0;
    bool writing_ = false;
    bool closing_ = false;
    bool corked_ = false;  // frames queue up but are not written yet (strand only)
    std::map<std::string, std::shared_ptr<SocketImpl>> sockets_;  // by namespace, strand only
};

// What connections share with the server: they hold it by shared_ptr, so a
// connection finishing after the server object is gone still finds it.
struct ServerState {
    explicit ServerState(Options o) : options(o) {}
    std::shared_ptr<NamespaceImpl> find(const std::string& name);
    void add(const std::shared_ptr<Connection>& c);
    void remove(const Connection* c);

    const Options options;
    mutable std::mutex mutex;
    std::map<std::string, std::shared_ptr<NamespaceImpl>> namespaces;
    std::map<const Connection*, std::weak_ptr<Connection>> connections;
    bool closed = false;
};

class ServerImpl final : public Server {
public:
    ServerImpl(boost::asio::any_io_executor executor, Options options);
    Namespace& of(const std::string& name) override;
    void accept_websocket(boost::beast::tcp_stream stream, HttpRequest request, Handshake handshake) override;
    HttpResponse make_http_response(const HttpRequest& request) const override;
    void close_all() override;
    std::size_t connection_count() const override;

private:
    boost::asio::any_io_executor executor_;
    std::shared_ptr<ServerState> state_;
};

}  // namespace socketio
