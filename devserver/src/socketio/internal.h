// Internal types of the realtime library: one Connection per WebSocket, one
// SocketImpl per namespace joined over it, one NamespaceImpl holding rooms.
#pragma once

#include "socketio/packet.h"
#include "socketio/server.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

namespace socketio {

class Connection;
class NamespaceImpl;
struct ServerState;

std::string random_id();
// The frame with its WebSocket header written in front of a copy of its payload (see Frame::framed).
Frame with_header(Frame frame);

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
    // room -> its sockets by id: a broadcast reaches them without looking each one up
    std::unordered_map<std::string, std::map<std::string, std::weak_ptr<SocketImpl>>> rooms_;
    std::unordered_map<std::string, std::set<std::string>> socket_rooms_;  // socket id -> rooms
};

// The WebSocket's transport. Beast reads through it and writes its own frames through it (the
// handshake answer, pongs, close frames); the connection writes its data frames straight to the
// socket, several in one system call. The gate keeps the two writers from interleaving: a write of
// one side starts only once the other side's write has gone out whole. Strand only.
class WriteGate {
public:
    using executor_type = boost::beast::tcp_stream::executor_type;
    explicit WriteGate(boost::beast::tcp_stream&& stream) : stream_(std::move(stream)) {}
    WriteGate(WriteGate&&) = default;
    ~WriteGate() {
        if (alive_) *alive_ = false;
    }
    executor_type get_executor() noexcept { return stream_.get_executor(); }
    boost::beast::tcp_stream& next_layer() noexcept { return stream_; }

    template <class MutableBuffers, class Handler>
    auto async_read_some(const MutableBuffers& buffers, Handler&& handler) {
        return stream_.async_read_some(buffers, std::forward<Handler>(handler));
    }

    // Beast's writes. One that arrives while the connection's write is on the wire waits for it.
    template <class ConstBuffers, class Handler>
    void async_write_some(const ConstBuffers& buffers, Handler&& handler) {
        auto op = std::make_shared<BeastWrite<ConstBuffers, std::decay_t<Handler>>>(this, buffers,
                                                                                   std::forward<Handler>(handler));
        if (raw_writing_) {
            deferred_beast_ = [op] { op->start(); };
            return;
        }
        op->start();
    }

    // The connection's side: it may write while beast is not; otherwise `resume` runs once beast's
    // write has gone out.
    bool beast_writing() const noexcept { return beast_writing_; }
    void resume_when_free(std::function<void()> resume) { resume_raw_ = std::move(resume); }
    void raw_started() { raw_writing_ = true; }
    void raw_finished() {
        raw_writing_ = false;
        if (auto deferred = std::move(deferred_beast_)) {
            deferred_beast_ = nullptr;
            deferred();
        }
    }

private:
    template <class ConstBuffers, class Handler>
    struct BeastWrite : std::enable_shared_from_this<BeastWrite<ConstBuffers, Handler>> {
        BeastWrite(WriteGate* g, const ConstBuffers& b, Handler&& h) : gate(g), buffers(b), handler(std::move(h)) {}
        void start() {
            gate->beast_writing_ = true;
            gate->stream_.async_write_some(buffers, Done{this->shared_from_this()});
        }
        struct Done {
            std::shared_ptr<BeastWrite> op;
            using executor_type = boost::asio::associated_executor_t<Handler, WriteGate::executor_type>;
            executor_type get_executor() const noexcept {
                return boost::asio::get_associated_executor(op->handler, op->gate->get_executor());
            }
            void operator()(boost::beast::error_code ec, std::size_t n) {
                WriteGate* gate = op->gate;
                gate->beast_writing_ = false;
                auto handler = std::move(op->handler);
                auto alive = gate->alive_;  // the handler may end the connection
                op.reset();
                // A composed write of beast continues from inside its handler; only once it has
                // not, its frame is whole and the connection may write.
                handler(ec, n);
                if (!*alive) return;
                if (!gate->beast_writing_ && gate->resume_raw_) {
                    auto resume = std::move(gate->resume_raw_);
                    gate->resume_raw_ = nullptr;
                    resume();
                }
            }
        };
        WriteGate* gate;
        ConstBuffers buffers;
        Handler handler;
    };

    boost::beast::tcp_stream stream_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool beast_writing_ = false;
    bool raw_writing_ = false;
    std::function<void()> deferred_beast_;
    std::function<void()> resume_raw_;
};

inline void teardown(boost::beast::role_type role, WriteGate& gate, boost::beast::error_code& ec) {
    using boost::beast::websocket::teardown;
    teardown(role, gate.next_layer(), ec);
}

template <class TeardownHandler>
void async_teardown(boost::beast::role_type role, WriteGate& gate, TeardownHandler&& handler) {
    using boost::beast::websocket::async_teardown;
    async_teardown(role, gate.next_layer(), std::forward<TeardownHandler>(handler));
}

class Connection final : public std::enable_shared_from_this<Connection> {
public:
    using Owner = boost::asio::strand<boost::asio::any_io_executor>;
    // The stream's socket runs on `owner`, the strand this connection shares with others.
    Connection(std::shared_ptr<ServerState> server, Owner owner, boost::beast::tcp_stream stream, Handshake handshake);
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
    void enqueue(Frame frame);
    void enqueue(const Frames& frames);
    void do_write();
    void on_written(boost::beast::error_code ec, std::size_t bytes);
    void handle_message(std::string_view text);
    void handle_attachment(std::string bytes);
    void dispatch(SioPacket& packet);
    void handle_connect(SioPacket& packet);
    void schedule_ping(std::chrono::milliseconds after);
    void on_ping_timer(boost::beast::error_code ec);
    void teardown(const std::string& reason);

    std::shared_ptr<ServerState> server_;
    Owner owner_;
    boost::beast::websocket::stream<WriteGate> ws_;
    boost::beast::flat_buffer buffer_;
    Handshake handshake_;
    std::string sid_;
    boost::asio::steady_timer ping_timer_;
    boost::asio::steady_timer connect_timer_;
    bool awaiting_pong_ = false;
    std::deque<Frame> queue_;
    // Frames of the write on the wire, their WebSocket headers and the buffers naming both.
    std::vector<Frame> inflight_;
    std::vector<std::array<unsigned char, 10>> headers_;
    std::vector<boost::asio::const_buffer> buffers_;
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
    std::vector<boost::asio::strand<boost::asio::any_io_executor>> owners_;
    std::atomic<std::size_t> next_owner_{0};
};

}  // namespace socketio
