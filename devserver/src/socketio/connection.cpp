#include "socketio/internal.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

#include <iostream>

namespace socketio {
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;

Connection::Connection(std::shared_ptr<ServerState> server, Owner owner, beast::tcp_stream stream,
                       Handshake handshake)
    : server_(std::move(server)), owner_(std::move(owner)), ws_(std::move(stream)), handshake_(std::move(handshake)), sid_(random_id()),
      ping_timer_(ws_.get_executor()), connect_timer_(ws_.get_executor()) {}

void Connection::start(HttpRequest request) {
    const auto& o = server_->options;
    ws_.read_message_max(o.max_payload);
    beast::error_code ignored;
    ws_.next_layer().next_layer().socket().non_blocking(true, ignored);
    websocket::stream_base::timeout t{};
    t.handshake_timeout = std::chrono::seconds(10);
    t.idle_timeout = websocket::stream_base::none();  // Engine.IO pings decide liveness
    t.keep_alive_pings = false;
    ws_.set_option(t);
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(beast::http::field::server, "kelvora-devserver"); }));
    auto req = std::make_shared<HttpRequest>(std::move(request));
    ws_.async_accept(*req, [self = shared_from_this(), req](beast::error_code ec) { self->on_accept(ec); });
}

void Connection::on_accept(beast::error_code ec) {
    if (ec) return teardown("transport error");
    const auto& o = server_->options;
    Json open = {{"sid", sid_},
                 {"upgrades", Json::array()},
                 {"pingInterval", o.ping_interval.count()},
                 {"pingTimeout", o.ping_timeout.count()},
                 {"maxPayload", o.max_payload}};
    send("0" + open.dump());
    schedule_ping(o.ping_interval);
    connect_timer_.expires_after(o.connect_timeout);
    connect_timer_.async_wait([self = shared_from_this()](beast::error_code e) {
        if (!e && self->sockets_.empty()) self->close("connect timeout");
    });
    do_read();
}

void Connection::schedule_ping(std::chrono::milliseconds after) {
    ping_timer_.expires_after(after);
    ping_timer_.async_wait(beast::bind_front_handler(&Connection::on_ping_timer, shared_from_this()));
}

void Connection::on_ping_timer(beast::error_code ec) {
    if (ec || closing_) return;
    if (awaiting_pong_) return close("ping timeout");
    awaiting_pong_ = true;
    send("2");
    schedule_ping(server_->options.ping_timeout);
}

void Connection::do_read() {
    ws_.async_read(buffer_, beast::bind_front_handler(&Connection::on_read, shared_from_this()));
}

void Connection::on_read(beast::error_code ec, std::size_t) {
    if (ec == websocket::error::closed) return teardown("transport close");
    if (ec == websocket::error::message_too_big) return close("parse error");
    if (ec) return teardown(closing_ ? "server shutting down" : "transport close");
    std::string data = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    // Engine.IO v4 over WebSocket: a binary frame is a message holding one attachment.
    if (ws_.got_text()) handle_message(data);
    else handle_attachment(std::move(data));
    if (!closing_) do_read();
}

void Connection::handle_attachment(std::string bytes) {
    if (!partial_) return close("parse error");  // binary data with no packet announcing it
    attachment_bytes_ += bytes.size();
    if (attachment_bytes_ > server_->options.max_payload) return close("parse error");
    attachments_.push_back(std::move(bytes));
    if (attachments_.size() < partial_->attachments) return;
    auto packet = std::move(*partial_);
    auto attachments = std::move(attachments_);
    partial_.reset();
    attachments_.clear();
    attachment_bytes_ = 0;
    if (!attach_binaries(packet.data, attachments).empty()) return close("parse error");
    dispatch(packet);
}

void Connection::handle_message(std::string_view text) {
    auto eio = decode_eio(text);
    if (!eio) return close("parse error");
    switch (eio->type) {
        case EioType::Pong:
            if (awaiting_pong_) {
                awaiting_pong_ = false;
                schedule_ping(server_->options.ping_interval);
            }
            return;
        case EioType::Ping:  // a probe from an older client; answer in kind
            send("3" + std::string(eio->data));
            return;
        case EioType::Noop:
            return;
        case EioType::Close:
            return close("transport close");
        case EioType::Message:
            break;
        default:
            return close("parse error");
    }
    // A packet still waiting for attachments takes nothing but binary frames.
    if (partial_) return close("parse error");
    auto decoded = decode_sio(eio->data);
    if (!decoded.packet) return close("parse error");
    auto& packet = *decoded.packet;
    if (packet.type == SioType::BinaryEvent || packet.type == SioType::BinaryAck) {
        if (packet.attachments > server_->options.max_attachments) return close("parse error");
        if (packet.attachments > 0) {
            partial_ = std::move(packet);
            return;
        }
    }
    dispatch(packet);
}

void Connection::dispatch(SioPacket& packet) {
    if (packet.type == SioType::Connect) return handle_connect(packet);
    auto it = sockets_.find(packet.nsp);
    if (it == sockets_.end()) return;  // a packet for a namespace not joined is dropped
    auto socket = it->second;
    switch (packet.type) {
        case SioType::Event:
        case SioType::BinaryEvent:
            socket->handle_event(packet.data, packet.id);
            break;
        case SioType::Ack:
        case SioType::BinaryAck:
            socket->handle_ack(*packet.id, packet.data);
            break;
        case SioType::Disconnect:
            sockets_.erase(it);
            socket->closed("client namespace disconnect");
            break;
        default:
            break;
    }
}

void Connection::handle_connect(SioPacket& packet) {
    SioPacket answer;
    answer.nsp = packet.nsp;
    auto nsp = server_->find(packet.nsp);
    if (!nsp) {
        answer.type = SioType::ConnectError;
        answer.data = {{"message", "Invalid namespace"}};
        return send(encode_message(answer));
    }
    if (sockets_.count(packet.nsp)) return close("parse error");  // CONNECT twice to one namespace
    Json auth = packet.data.is_object() ? packet.data : Json::object();
    AuthDecision decision;
    try {
        decision = nsp->authorize(handshake_, auth);
    } catch (const std::exception& e) {
        std::cerr << "WARN realtime auth hook failed: " << e.what() << '\n';
        decision = AuthDecision::refuse("Internal error");
    }
    if (!decision.accepted) {
        answer.type = SioType::ConnectError;
        answer.data = decision.error.is_object() ? decision.error : Json{{"message", "Unauthorized"}};
        return send(encode_message(answer));
    }
    auto socket = std::make_shared<SocketImpl>(shared_from_this(), nsp, std::move(auth), std::move(decision.data));
    sockets_[packet.nsp] = socket;
    connect_timer_.cancel();
    answer.type = SioType::Connect;
    answer.data = {{"sid", socket->id()}};
    // The client learns of the connection only once the connection handlers have run (rooms joined,
    // presence counted): it may act on it at once, e.g. close another tab's socket.
    corked_ = true;
    send(encode_message(answer));
    try {
        nsp->connected(socket);
    } catch (...) {
        corked_ = false;
        throw;
    }
    corked_ = false;
    if (!writing_ && !closing_ && !queue_.empty()) do_write();
}

// From a handler on this connection's owner (a broadcast by a neighbour, an answer to its own
// event) a frame is queued and written at once; from anywhere else it goes through the owner.
void Connection::send(Frame frame) {
    if (owner_.running_in_this_thread()) return enqueue(std::move(frame));
    net::post(owner_, [self = shared_from_this(), frame = std::move(frame)]() mutable { self->enqueue(std::move(frame)); });
}

void Connection::send(const Frames& frames) {
    if (owner_.running_in_this_thread()) return enqueue(frames);
    net::post(owner_, [self = shared_from_this(), frames] { self->enqueue(frames); });
}

void Connection::enqueue(Frame frame) {
    if (closing_) return;
    if (queue_.size() >= server_->options.max_send_queue) return close("send queue full");
    queue_.push_back(std::move(frame));
    if (!writing_ && !corked_) do_write();
}

void Connection::enqueue(const Frames& frames) {
    if (closing_) return;
    if (queue_.size() + frames.size() > server_->options.max_send_queue) return close("send queue full");
    queue_.insert(queue_.end(), frames.begin(), frames.end());
    if (!writing_ && !corked_) do_write();
}

// A server frame: FIN, the opcode, the payload length; never masked.
static std::size_t frame_header(std::array<unsigned char, 10>& h, const Frame& frame) {
    const std::uint64_t n = frame.data->size();
    h[0] = 0x80 | (frame.binary ? 0x2 : 0x1);
    if (n < 126) {
        h[1] = static_cast<unsigned char>(n);
        return 2;
    }
    if (n <= 0xFFFF) {
        h[1] = 126;
        h[2] = static_cast<unsigned char>(n >> 8);
        h[3] = static_cast<unsigned char>(n);
        return 4;
    }
    h[1] = 127;
    for (int i = 0; i < 8; ++i) h[2 + i] = static_cast<unsigned char>(n >> (56 - 8 * i));
    return 10;
}

Frame with_header(Frame frame) {
    std::array<unsigned char, 10> header;
    const auto n = frame_header(header, frame);
    auto framed = std::make_shared<std::string>();
    framed->reserve(n + frame.data->size());
    framed->append(reinterpret_cast<const char*>(header.data()), n);
    framed->append(*frame.data);
    frame.framed = std::move(framed);
    return frame;
}

// Writes what is queued straight to the socket: each frame's small header beside the shared
// encoded payload, as many frames as one system call takes (Asio hands at most 64 buffers to one
// call). The kernel usually takes it all at once; only what it leaves waits for writability.
void Connection::do_write() {
    if (!ws_.is_open()) {  // beast has a close frame out or on its way: nothing may follow it
        queue_.clear();
        writing_ = false;
        return;
    }
    writing_ = true;
    if (ws_.next_layer().beast_writing()) {
        return ws_.next_layer().resume_when_free([self = shared_from_this()] { self->do_write(); });
    }
    if (queue_.empty()) return on_written({}, 0);  // emptied by a close while waiting for beast
    constexpr std::size_t kMaxFrames = 32;
    inflight_.clear();
    buffers_.clear();
    while (!queue_.empty() && inflight_.size() < kMaxFrames) {
        inflight_.push_back(std::move(queue_.front()));
        queue_.pop_front();
    }
    headers_.resize(inflight_.size());
    std::size_t total = 0;
    for (std::size_t i = 0; i < inflight_.size(); ++i) {
        if (const auto& framed = inflight_[i].framed) {
            buffers_.emplace_back(framed->data(), framed->size());
            continue;
        }
        const auto& payload = *inflight_[i].data;
        buffers_.emplace_back(headers_[i].data(), frame_header(headers_[i], inflight_[i]));
        if (!payload.empty()) buffers_.emplace_back(payload.data(), payload.size());
    }
    for (const auto& b : buffers_) total += b.size();
    auto& socket = ws_.next_layer().next_layer().socket();
    beast::error_code ec;
    std::size_t sent = socket.send(buffers_, 0, ec);  // the socket is non-blocking: never waits
    if (ec && ec != net::error::would_block && ec != net::error::try_again) {
        // Reported from the strand's queue, not from inside whoever queued the frame.
        return net::post(ws_.get_executor(), [self = shared_from_this(), ec] { self->on_written(ec, 0); });
    }
    if (ec) sent = 0;
    if (sent == total) return on_written({}, sent);
    // The rest goes out when the socket can take it; beast's own writes wait for it meanwhile.
    while (sent >= buffers_.front().size()) {
        sent -= buffers_.front().size();
        buffers_.erase(buffers_.begin());
    }
    buffers_.front() += sent;
    ws_.next_layer().raw_started();
    net::async_write(socket, buffers_, [self = shared_from_this()](beast::error_code e, std::size_t n) {
        self->ws_.next_layer().raw_finished();
        self->on_written(e, n);
    });
}

void Connection::on_written(beast::error_code ec, std::size_t) {
    inflight_.clear();
    if (ec) {
        writing_ = false;
        return teardown("transport error");
    }
    if (!queue_.empty()) return do_write();
    writing_ = false;
    if (closing_) ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
}

void Connection::namespace_disconnect(const std::string& nsp) {
    net::dispatch(ws_.get_executor(), [self = shared_from_this(), nsp] {
        auto it = self->sockets_.find(nsp);
        if (it == self->sockets_.end()) return;
        auto socket = it->second;
        self->sockets_.erase(it);
        SioPacket p;
        p.type = SioType::Disconnect;
        p.nsp = nsp;
        self->send(encode_message(p));
        socket->closed("server namespace disconnect");
    });
}

void Connection::close(const std::string& reason) {
    net::dispatch(ws_.get_executor(), [self = shared_from_this(), reason] {
        if (self->closing_) return;
        self->teardown(reason);
        if (!self->writing_) {
            self->ws_.async_close(websocket::close_code::normal, [self](beast::error_code) {});
        }
    });
}

void Connection::teardown(const std::string& reason) {
    if (closing_ && sockets_.empty()) return;
    closing_ = true;
    queue_.clear();  // frames on the wire stay owned by inflight_ until their write completes
    ping_timer_.cancel();
    connect_timer_.cancel();
    auto sockets = std::move(sockets_);
    sockets_.clear();
    for (auto& [nsp, socket] : sockets) socket->closed(reason);
    server_->remove(this);
}

}  // namespace socketio
