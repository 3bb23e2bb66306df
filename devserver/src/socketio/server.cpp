/*
 * Recognises socket.io targets, turns valid WebSocket upgrades into Connection objects spread
 * round-robin over owner strands, and answers other requests with a 400 JSON error. It also keeps
 * the shared registry of namespaces and live connections. ServerState holds the namespaces, the
 * connection map and the closed flag behind one mutex, which each method here takes before
 * touching them. An upgrade runs in this order: check the target, check closed, move the socket to
 * its owner strand, register the Connection, then start it on that strand.
 */
#include "socketio/internal.h"

#include <boost/asio/dispatch.hpp>
#include <boost/beast/http.hpp>

#include <unistd.h>

#include <algorithm>

namespace socketio {
namespace http = boost::beast::http;

static std::string_view path_of(std::string_view target) { return target.substr(0, target.find('?')); }

// Only the path is compared, so the query cannot affect the match. The prefix test needs the
// trailing slash, which rejects "/socket.iox".
bool Server::owns_target(std::string_view target) {
    auto path = path_of(target);
    return path == "/socket.io" || path.rfind("/socket.io/", 0) == 0;
}

// Returns the raw value of the first pair whose key equals name. A key without '=' and a missing
// key both yield an empty string.
static std::string query_param(std::string_view target, std::string_view name) {
    auto q = target.find('?');
    if (q == std::string_view::npos) return {};
    std::string_view rest = target.substr(q + 1);
    while (!rest.empty()) {
        auto amp = rest.find('&');
        auto pair = rest.substr(0, amp);
        auto eq = pair.find('=');
        if (pair.substr(0, eq) == name) return std::string(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return {};
}

// A sid in the query would name a polling session to upgrade, which is refused here.
bool Server::websocket_target(std::string_view target) {
    return owns_target(target) && query_param(target, "EIO") == "4" && query_param(target, "transport") == "websocket" &&
           query_param(target, "sid").empty();
}

ServerImpl::ServerImpl(boost::asio::any_io_executor executor, Options options)
    : executor_(std::move(executor)), state_(std::make_shared<ServerState>(options)) {
    state_->namespaces["/"] = std::make_shared<NamespaceImpl>("/");
    // Even with owners set to 0 there is one strand.
    for (std::size_t i = 0; i < std::max<std::size_t>(1, options.owners); ++i)
        owners_.push_back(boost::asio::make_strand(executor_));
}

Namespace& ServerImpl::of(const std::string& name) {
    std::lock_guard lock(state_->mutex);
    auto& slot = state_->namespaces[name];
    if (!slot) slot = std::make_shared<NamespaceImpl>(name);
    return *slot;
}

std::shared_ptr<NamespaceImpl> ServerState::find(const std::string& name) {
    std::lock_guard lock(mutex);
    auto it = namespaces.find(name);
    return it == namespaces.end() ? nullptr : it->second;
}

void ServerImpl::accept_websocket(boost::beast::tcp_stream stream, HttpRequest request, Handshake handshake) {
    if (!websocket_target(request.target())) {
        // Not an Engine.IO v4 WebSocket: answer in HTTP on the same stream, then drop it.
        auto res = std::make_shared<HttpResponse>(make_http_response(request));
        auto s = std::make_shared<boost::beast::tcp_stream>(std::move(stream));
        s->expires_after(std::chrono::seconds(5));
        http::async_write(*s, *res, [s, res](boost::beast::error_code, std::size_t) {
            boost::beast::error_code ec;
            s->socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
        });
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        // After close_all the stream is dropped without a connection.
        if (state_->closed) return;
    }
    // The socket moves to its owner's strand: the HTTP session's strand it came on served it alone.
    auto& owner = owners_[next_owner_++ % owners_.size()];
    boost::system::error_code ec;
    // The descriptor is taken out of the old socket and assigned to a socket bound to the owner
    // strand. If that fails, nothing owns the descriptor, so it is closed here.
    auto socket = stream.release_socket();
    const auto protocol = socket.local_endpoint(ec).protocol();
    if (ec) return;  // the peer is gone already
    const auto fd = socket.release(ec);
    if (ec) return;
    boost::asio::ip::tcp::socket owned(owner);
    owned.assign(protocol, fd, ec);
    if (ec) {
        ::close(fd);
        return;
    }
    auto c = std::make_shared<Connection>(state_, owner, boost::beast::tcp_stream(std::move(owned)),
                                          std::move(handshake));
    // It is registered before start runs, so close_all on another thread can already reach it.
    state_->add(c);
    auto req = std::make_shared<HttpRequest>(std::move(request));
    boost::asio::dispatch(owner, [c, req] { c->start(std::move(*req)); });
}

HttpResponse ServerImpl::make_http_response(const HttpRequest& request) const {
    auto target = request.target();
    // These are Engine.IO error codes: 0 unknown transport, 5 unsupported version, 1 unknown
    // session, 3 bad request. Checks run in that order, so a polling request with EIO=3 reports
    // the transport.
    int code = 3;
    std::string message = "Bad request";
    auto transport = query_param(target, "transport");
    if (transport != "websocket") {
        code = 0;
        message = "Transport unknown: this server speaks Engine.IO over WebSocket only (transport=websocket); "
                  "long-polling is not served";
    } else if (query_param(target, "EIO") != "4") {
        code = 5;
        message = "Unsupported protocol version: EIO=4 is required";
    } else if (!query_param(target, "sid").empty()) {
        code = 1;
        message = "Session ID unknown: sessions are not upgraded from polling";
    } else {
        message = "Bad request: a WebSocket upgrade is required";
    }
    HttpResponse res{http::status::bad_request, request.version()};
    res.set(http::field::content_type, "application/json");
    res.body() = Json{{"code", code}, {"message", message}}.dump();
    res.prepare_payload();
    return res;
}

void ServerState::add(const std::shared_ptr<Connection>& c) {
    std::lock_guard lock(mutex);
    // The map is keyed by raw pointer so remove needs only the pointer; it holds weak references.
    connections[c.get()] = c;
}

void ServerState::remove(const Connection* c) {
    std::lock_guard lock(mutex);
    connections.erase(c);
}

void ServerImpl::close_all() {
    std::vector<std::shared_ptr<Connection>> all;
    {
        std::lock_guard lock(state_->mutex);
        // closed is set under the same lock as the snapshot, so accept_websocket refuses anything
        // later. close runs after the lock is released.
        state_->closed = true;
        for (auto& [ptr, weak] : state_->connections)
            if (auto c = weak.lock()) all.push_back(c);
    }
    for (auto& c : all) c->close("server shutting down");
}

std::size_t ServerImpl::connection_count() const {
    std::lock_guard lock(state_->mutex);
    return state_->connections.size();
}

std::unique_ptr<Server> make_server(boost::asio::any_io_executor executor, Options options) {
    return std::make_unique<ServerImpl>(std::move(executor), options);
}

}  // namespace socketio
