/*
 * Implements per-namespace client sockets and the namespaces with their rooms. A SocketImpl
 * reaches its Connection through a weak reference and sends through it. emit_with_ack moves its
 * ack bookkeeping onto the connection's executor, and connected_ is read and exchanged as a flag
 * that ends the socket once. NamespaceImpl keeps three maps under its mutex, all holding weak
 * socket references: id to socket, room to members, and socket to rooms as a reverse index. Hooks
 * and handlers are copied out under the lock and called after it is released. connected registers
 * a socket, after which join works; closed unregisters it through removed.
 */
#include "socketio/internal.h"

#include <boost/asio/dispatch.hpp>

#include <random>

namespace socketio {

std::string random_id() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    thread_local std::mt19937_64 rng{std::random_device{}()};
    std::string id(20, ' ');
    // 64 divides 2^64, so rng() % 64 picks every symbol equally often, and 20 symbols give 120
    // random bits. Each thread seeds its own generator once.
    for (auto& c : id) c = alphabet[rng() % 64];
    return id;
}

SocketImpl::SocketImpl(std::shared_ptr<Connection> connection, std::shared_ptr<NamespaceImpl> nsp, Json auth,
                       Json data)
    : connection_(connection), nsp_(std::move(nsp)), id_(random_id()), auth_(std::move(auth)), data_(std::move(data)) {}

const std::string& SocketImpl::nsp() const { return nsp_->name(); }

const Handshake& SocketImpl::handshake() const {
    // Once the connection is gone, an empty static Handshake keeps the returned reference valid.
    static const Handshake none;
    auto c = connection_.lock();
    return c ? c->handshake() : none;
}

void SocketImpl::emit(const std::string& event, Json args) {
    if (!connected_) return;
    if (auto c = connection_.lock()) c->send(encode_event(nsp_->name(), event, args));
}

void SocketImpl::send_frames(const Frames& frames) {
    // Nothing is sent after the socket has left its namespace, even while the transport stays
    // open.
    if (!connected_) return;
    if (auto c = connection_.lock()) {
        if (frames.size() == 1) c->send(frames.front());  // the common case: no vector copied per receiver
        else c->send(frames);
    }
}

void SocketImpl::emit_with_ack(const std::string& event, Json args, AckReply reply, std::chrono::milliseconds timeout) {
    auto c = connection_.lock();
    if (!c || !connected_) {
        if (reply) reply(std::nullopt);
        return;
    }
    // Dispatched like every other frame to this connection, so the frames keep the order they were sent in.
    boost::asio::dispatch(c->executor(), [self = shared_from_this(), c, event, args = std::move(args),
                                      reply = std::move(reply), timeout]() mutable {
        if (!self->connected_) {
            if (reply) reply(std::nullopt);
            return;
        }
        auto id = self->next_ack_++;
        // The timer keeps only a weak socket reference. A cancel from handle_ack or closed reaches
        // it with an error code and is ignored, so the reply runs once: with the answer, or with
        // nullopt on timeout.
        auto timer = std::make_shared<boost::asio::steady_timer>(c->executor(), timeout);
        self->pending_[id] = PendingAck{std::move(reply), timer};
        timer->async_wait([weak = std::weak_ptr<SocketImpl>(self), id](boost::system::error_code ec) {
            auto s = weak.lock();
            if (ec || !s) return;
            auto it = s->pending_.find(id);
            if (it == s->pending_.end()) return;
            auto r = std::move(it->second.reply);
            s->pending_.erase(it);
            if (r) r(std::nullopt);
        });
        // The pending entry exists before the frame leaves, so even an immediate reply finds it.
        c->send(encode_event(self->nsp_->name(), event, args, id));
    });
}

void SocketImpl::join(const std::string& room) { nsp_->join(id_, room); }
void SocketImpl::leave(const std::string& room) { nsp_->leave(id_, room); }
std::vector<std::string> SocketImpl::rooms() const { return nsp_->rooms_of(id_); }

void SocketImpl::on(const std::string& event, EventHandler handler) { handlers_[event] = std::move(handler); }
void SocketImpl::on_any(std::function<void(const std::string&, const Json&, AckFn)> handler) {
    any_handler_ = std::move(handler);
}
void SocketImpl::on_disconnect(std::function<void(const std::string&)> handler) {
    disconnect_handlers_.push_back(std::move(handler));
}

void SocketImpl::disconnect() {
    if (auto c = connection_.lock()) c->namespace_disconnect(nsp_->name());
}

void SocketImpl::handle_event(const Json& args, std::optional<std::uint64_t> ack_id) {
    // valid_payload guarantees a non-empty array led by a string. Example: ["move",1,2] gives
    // event "move" and rest [1,2].
    const std::string event = args[0].get<std::string>();
    Json rest = Json::array();
    for (std::size_t i = 1; i < args.size(); ++i) rest.push_back(args[i]);
    AckFn ack;
    if (ack_id) {
        // All copies of the callback share this flag, and exchanging it atomically lets only the
        // first call, from any thread, send. A non-array reply is wrapped, so "ok" goes out as
        // ["ok"]; binary values make it BINARY_ACK.
        auto used = std::make_shared<std::atomic<bool>>(false);
        ack = [weak = weak_from_this(), id = *ack_id, used](Json reply) {
            if (used->exchange(true)) return;
            auto s = weak.lock();
            if (!s || !s->connected_) return;
            SioPacket p;
            p.type = SioType::Ack;
            p.nsp = s->nsp_->name();
            p.id = id;
            p.data = reply.is_array() ? std::move(reply) : Json::array({std::move(reply)});
            if (auto c = s->connection_.lock()) c->send(encode_frames(std::move(p)));
        };
    }
    // A specific handler wins, and the catch-all sees only events without one. An event with
    // neither is dropped, and its ack is never sent.
    auto it = handlers_.find(event);
    if (it != handlers_.end()) it->second(rest, std::move(ack));
    else if (any_handler_) any_handler_(event, rest, std::move(ack));
}

void SocketImpl::handle_ack(std::uint64_t id, const Json& args) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;  // late or unknown: the emitter already gave up
    auto pending = std::move(it->second);
    pending_.erase(it);
    // The entry is already erased, so the timeout handler would find nothing even if it ran.
    pending.timer->cancel();
    if (pending.reply) pending.reply(args);
}

void SocketImpl::closed(const std::string& reason) {
    // The exchange lets only the first call proceed. Pending acks get nullopt, and disconnect
    // handlers are moved out before running. The handler maps are cleared, which releases their
    // closures.
    if (!connected_.exchange(false)) return;
    nsp_->removed(id_);
    for (auto& [id, pending] : pending_) {
        pending.timer->cancel();
        if (pending.reply) pending.reply(std::nullopt);
    }
    pending_.clear();
    auto handlers = std::move(disconnect_handlers_);
    for (auto& h : handlers) h(reason);
    handlers_.clear();
    any_handler_ = nullptr;
}

void NamespaceImpl::set_auth(AuthHook hook) {
    std::lock_guard lock(mutex_);
    auth_ = std::move(hook);
}

void NamespaceImpl::on_connection(std::function<void(SocketPtr)> handler) {
    std::lock_guard lock(mutex_);
    connection_handlers_.push_back(std::move(handler));
}

AuthDecision NamespaceImpl::authorize(const Handshake& hs, const Json& auth) const {
    AuthHook hook;
    {
        std::lock_guard lock(mutex_);
        // The hook is copied under the lock and run without it, so the call neither waits for nor
        // races with set_auth.
        hook = auth_;
    }
    return hook ? hook(hs, auth) : AuthDecision::accept();
}

void NamespaceImpl::connected(const std::shared_ptr<SocketImpl>& socket) {
    std::vector<std::function<void(SocketPtr)>> handlers;
    {
        std::lock_guard lock(mutex_);
        // The socket is registered before the handlers run, so they can already join rooms and see
        // it in sockets_in.
        sockets_[socket->id()] = socket;
        handlers = connection_handlers_;
    }
    for (auto& h : handlers) h(socket);
}

void NamespaceImpl::removed(const std::string& socket_id) {
    std::lock_guard lock(mutex_);
    sockets_.erase(socket_id);
    // The reverse index lists the rooms to clean, and rooms left empty are dropped.
    auto it = socket_rooms_.find(socket_id);
    if (it == socket_rooms_.end()) return;
    for (const auto& room : it->second) {
        auto r = rooms_.find(room);
        if (r == rooms_.end()) continue;
        r->second.erase(socket_id);
        if (r->second.empty()) rooms_.erase(r);
    }
    socket_rooms_.erase(it);
}

void NamespaceImpl::join(const std::string& socket_id, const std::string& room) {
    std::lock_guard lock(mutex_);
    auto socket = sockets_.find(socket_id);
    // A socket that is not registered, either not yet connected or already removed, cannot join.
    if (socket == sockets_.end()) return;
    rooms_[room].emplace(socket_id, socket->second);
    socket_rooms_[socket_id].insert(room);
}

void NamespaceImpl::leave(const std::string& socket_id, const std::string& room) {
    std::lock_guard lock(mutex_);
    auto r = rooms_.find(room);
    if (r != rooms_.end()) {
        r->second.erase(socket_id);
        if (r->second.empty()) rooms_.erase(r);
    }
    auto s = socket_rooms_.find(socket_id);
    if (s != socket_rooms_.end()) s->second.erase(room);
}

std::vector<std::string> NamespaceImpl::rooms_of(const std::string& socket_id) const {
    std::lock_guard lock(mutex_);
    auto s = socket_rooms_.find(socket_id);
    if (s == socket_rooms_.end()) return {};
    return {s->second.begin(), s->second.end()};
}

std::vector<SocketPtr> NamespaceImpl::sockets_in(const std::string& room) const {
    std::vector<SocketPtr> out;
    std::lock_guard lock(mutex_);
    // The empty name means the whole namespace. Expired weak references are skipped.
    if (room.empty()) {
        for (const auto& [id, weak] : sockets_)
            if (auto s = weak.lock()) out.push_back(s);
        return out;
    }
    auto r = rooms_.find(room);
    if (r == rooms_.end()) return out;
    out.reserve(r->second.size());
    for (const auto& [id, weak] : r->second)
        if (auto s = weak.lock()) out.push_back(std::move(s));
    return out;
}

void NamespaceImpl::emit_to_room(const std::string& room, const std::string& event, Json args) {
    emit_to_room_except(room, "", event, std::move(args));
}

void NamespaceImpl::emit_to_room_except(const std::string& room, const std::string& except, const std::string& event,
                                        Json args) {
    // Snapshot under the lock, send outside it, one shared encoded frame for all.
    auto targets = sockets_in(room);
    // Nothing is encoded for an empty or unknown room.
    if (targets.empty()) return;
    auto frames = encode_event(name_, event, args);
    // Framed once here rather than once per receiver: each receiver's write is then a single buffer.
    if (targets.size() > 1)
        for (auto& f : frames) f = with_header(std::move(f));
    for (const auto& s : targets) {
        // Ids are 20 characters long, so an empty except excludes nobody.
        if (s->id() == except) continue;
        auto impl = std::static_pointer_cast<SocketImpl>(s);
        impl->send_frames(frames);
    }
}

}  // namespace socketio
