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

Connection::Connection(std::shared_ptr<ServerState> server, beast::tcp_stream stream, Handshake handshake)
    : server_(std::move(server)), ws_(std::move(stream)), handshake_(std::move(handshake)), sid_(random_id()),
      ping_timer_(ws_.get_executor()), connect_timer_(ws_.get_executor()) {}

void Connection::start(HttpRequest request) {
    const auto& o = server_->options;
    ws_.read_message_max(o.max_payload);
    ws_.auto_fragment(false);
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

void Connection::send(Frame frame) {
    net::dispatch(ws_.get_executor(), [self = shared_from_this(), frame = std::move(frame)]() mutable {
        if (self->closing_) return;
        if (self->queue_.size() >= self->server_->options.max_send_queue) return self->close("send queue full");
        self->queue_.push_back(std::move(frame));
        if (!self->writing_ && !self->corked_) self->do_write();
    });
}

void Connection::send(const Frames& frames) {
    net::dispatch(ws_.get_executor(), [self = shared_from_this(), frames]() {
        if (self->closing_) return;
        if (self->queue_.size() + frames.size() > self->server_->options.max_send_queue)
            return self->close("send queue full");
        self->queue_.insert(self->queue_.end(), frames.begin(), frames.end());
        if (!self->writing_ && !self->corked_) self->do_write();
    });
}

void Connection::do_write() {
    writing_ = true;
    auto frame = queue_.front().data;
    ws_.binary(queue_.front().binary);
    ws_.async_write(net::buffer(*frame), [self = shared_from_this(), frame](beast::error_code ec, std::size_t) {
        self->queue_.pop_front();
        if (ec) {
            self->writing_ = false;
            return self->teardown("transport error");
        }
        if (!self->queue_.empty()) return self->do_write();
        self->writing_ = false;
        if (self->closing_) {
            self->ws_.async_close(websocket::close_code::normal, [self](beast::error_code) {});
        }
    });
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
    queue_.clear();
    if (writing_) queue_.push_back(Frame{std::make_shared<const std::string>()});  // the frame in flight stays owned
    ping_timer_.cancel();
    connect_timer_.cancel();
    auto sockets = std::move(sockets_);
    sockets_.clear();
    for (auto& [nsp, socket] : sockets) socket->closed(reason);
    server_->remove(this);
}

}  // namespace socketio
