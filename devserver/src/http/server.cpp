/*
 * Serves HTTP/1.1 with Boost.Beast: the acceptor gives each connection an HttpSession on its own
 * strand, which reads the header, picks a body limit for the target, reads the body, converts it
 * to a Request and answers through the App, or hands realtime targets to the socketio server.
 * Sessions share one const Shared record by shared_ptr, and each pending handler holds the
 * session's shared_ptr, so a session lives while an operation is outstanding. start binds and
 * begins accepting; stop closes the acceptor.
 */
#include "http/server.h"

#include "http/envelope.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <limits>
#include <mutex>

namespace http {
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Keeps log lines from sessions on several threads from interleaving.
std::mutex log_mutex;

void log_line(const std::string& line) {
    std::lock_guard lock(log_mutex);
    std::cout << line << '\n' << std::flush;
}

// Header names are lower-cased so Request::header finds them; a repeated header keeps its last
// value. ok reports whether the target decoded.
Request to_request(const bhttp::request<bhttp::string_body>& req, const std::string& remote, bool& ok) {
    Request r;
    r.method = std::string(req.method_string());
    r.target = std::string(req.target());
    for (const auto& field : req) {
        std::string name(field.name_string());
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        r.headers[name] = std::string(field.value());
    }
    r.body = req.body();
    r.remote_address = remote;
    ok = split_target(r.target, r.path, r.query);
    return r;
}

// For HEAD the body is dropped, but Content-Length is then set to the full body size, since
// prepare_payload on the empty body would give 0. insert keeps repeated headers such as
// Set-Cookie.
bhttp::response<bhttp::string_body> to_beast(const Response& res, unsigned version, bool keep_alive, bool head) {
    bhttp::response<bhttp::string_body> out{static_cast<bhttp::status>(res.status), version};
    out.set(bhttp::field::server, "kelvora-devserver");
    if (!res.content_type.empty()) out.set(bhttp::field::content_type, res.content_type);
    for (const auto& [name, value] : res.headers) out.insert(name, value);
    out.keep_alive(keep_alive);
    out.body() = head ? std::string() : res.body;
    out.prepare_payload();
    if (head) out.content_length(res.body.size());
    return out;
}

// What every session of one server uses; sessions hold it by shared_ptr.
struct Shared {
    ServerOptions options;
    App app;
    std::shared_ptr<socketio::Server> realtime;
    OriginCheck origin_check;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    // shared_ is declared before the reference members, so it is already set when they bind
    // through it; the moved-from parameter is not used.
    HttpSession(tcp::socket socket, std::shared_ptr<const Shared> shared)
        : stream_(std::move(socket)), shared_(std::move(shared)), options_(shared_->options), app_(shared_->app),
          realtime_(shared_->realtime.get()), origin_check_(shared_->origin_check) {
        beast::error_code ec;
        auto endpoint = stream_.socket().remote_endpoint(ec);
        if (!ec) remote_ = endpoint.address().to_string();
    }

    void run() {
        net::dispatch(stream_.get_executor(), beast::bind_front_handler(&HttpSession::do_read, shared_from_this()));
    }

private:
    void do_read() {
        parser_.emplace();
        // The real limit depends on the target: it is set once the header is in (see on_header).
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        parser_->header_limit(16 * 1024);
        stream_.expires_after(options_.idle_timeout);
        bhttp::async_read_header(stream_, buffer_, *parser_,
                                 beast::bind_front_handler(&HttpSession::on_header, shared_from_this()));
    }

    void on_header(beast::error_code ec, std::size_t bytes) {
        if (ec) return on_read(ec, bytes);
        // A declared Content-Length over the limit is refused before any body is read; a chunked
        // body hits the parser's limit while reading. Both reach on_read as body_limit.
        std::uint64_t limit = options_.body_limit_for ? options_.body_limit_for(parser_->get().target()) : options_.max_body;
        if (auto length = parser_->content_length(); length && *length > limit)
            return on_read(bhttp::error::body_limit, bytes);
        parser_->body_limit(limit);
        // A large upload may take a while to arrive.
        if (limit > options_.max_body) stream_.expires_after(std::chrono::minutes(10));
        bhttp::async_read(stream_, buffer_, *parser_,
                          beast::bind_front_handler(&HttpSession::on_read, shared_from_this()));
    }

    void on_read(beast::error_code ec, std::size_t) {
        if (ec == bhttp::error::end_of_stream || ec == beast::error::timeout || ec == net::error::eof) return close();
        if (ec == bhttp::error::body_limit) {
            Response r = fail(413, "Request body is too large",
                              {FieldError{"body", codes::REQUEST_ENTITY_TOO_LARGE, "Request body is too large"}});
            // Version 11 (HTTP/1.1) and no keep-alive: the connection closes after this answer.
            return write(r, 11, false, false, "? (body too large)");
        }
        if (ec) {
            Response r = fail(400, "Malformed HTTP request",
                              {FieldError{"request", codes::INVALID_DATA, "Malformed HTTP request"}});
            return write(r, 11, false, false, "? (malformed)");
        }
        auto req = parser_->release();
        bool decoded = false;
        Request request = to_request(req, remote_, decoded);

        // An upgrade with a permitted origin gives up stream_: after the move the session must not
        // touch it, and expires_never stops the idle timer from closing the WebSocket.
        if (realtime_ && socketio::Server::owns_target(req.target())) {
            if (beast::websocket::is_upgrade(req) && origin_check_(request)) {
                socketio::Handshake hs{request.target, request.header("cookie"), request.header("origin"), remote_, ""};
                log_line("INFO " + request.method + " " + request.path + " 101 websocket");
                stream_.expires_never();
                realtime_->accept_websocket(std::move(stream_), std::move(req), std::move(hs));
                return;
            }
            // Other realtime requests get the realtime server's own HTTP answer, and a refused
            // upgrade gets 403; only status and body are copied, and the connection is then
            // closed.
            Response r;
            if (beast::websocket::is_upgrade(req)) {
                r.status = 403;
                r.body = R"({"code":4,"message":"Forbidden: origin not allowed"})";
            } else {
                auto raw = realtime_->make_http_response(req);
                r.status = static_cast<int>(raw.result_int());
                r.body = raw.body();
            }
            return write(r, req.version(), false, false, request.method + " " + request.path);
        }

        // Timing covers only the App call.
        auto started = std::chrono::steady_clock::now();
        Response response;
        if (!decoded) {
            response = fail(400, "Malformed request target",
                            {FieldError{"path", codes::INVALID_DATA, "Malformed request target"}});
        } else {
            response = app_(request);
        }
        auto micros =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
        char took[32];
        std::snprintf(took, sizeof took, " %.1fms", static_cast<double>(micros) / 1000.0);
        write(response, req.version(), req.keep_alive(), request.method == "HEAD",
              request.method + " " + request.path + took);
    }

    // Logging puts the status after the second space: "GET /users 1.2ms" with status 200 logs
    // "INFO GET /users 200 1.2ms". The shared_ptr captured by the handler keeps msg alive during
    // the async write; without keep-alive, or on error, the session closes, otherwise it reads the
    // next request.
    void write(const Response& response, unsigned version, bool keep_alive, bool head, const std::string& what) {
        if (options_.log_requests) {
            auto space = what.find(' ', what.find(' ') + 1);
            std::string first = space == std::string::npos ? what : what.substr(0, space);
            std::string rest = space == std::string::npos ? "" : what.substr(space);
            log_line("INFO " + first + " " + std::to_string(response.status) + rest);
        }
        auto msg = std::make_shared<bhttp::response<bhttp::string_body>>(to_beast(response, version, keep_alive, head));
        stream_.expires_after(std::chrono::seconds(30));
        bhttp::async_write(stream_, *msg, [self = shared_from_this(), msg](beast::error_code ec, std::size_t) {
            if (ec || !msg->keep_alive()) return self->close();
            self->do_read();
        });
    }

    // Lingering close: after our answer, read and discard what the peer is still
    // sending (the rest of a refused body) for a short while. Closing with unread
    // data would reset the connection, and the peer would lose our answer.
    void close() {
        // Shutting only the send side lets the peer see end of stream while its remaining bytes
        // can still be read and dropped.
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        if (ec) return;
        stream_.expires_after(std::chrono::seconds(2));
        drain(0);
    }

    // Discards 16 KiB chunks until an error, the 2-second timer or more than 16 MiB; then no
    // handler holds the session, which is destroyed and closes the socket.
    void drain(std::size_t discarded) {
        static constexpr std::size_t kMaxDiscard = 16 * 1024 * 1024;
        if (discarded > kMaxDiscard) return;
        auto chunk = std::make_shared<std::array<char, 16 * 1024>>();
        stream_.async_read_some(net::buffer(*chunk),
                                [self = shared_from_this(), chunk, discarded](beast::error_code ec, std::size_t n) {
                                    // End of stream, time-out or reset: the session ends here.
                                    if (ec) return;
                                    self->drain(discarded + n);
                                });
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
    std::shared_ptr<const Shared> shared_;
    // Views into shared_, which this session keeps alive.
    const ServerOptions& options_;
    const App& app_;
    socketio::Server* realtime_;
    const OriginCheck& origin_check_;
    std::string remote_;
};

}  // namespace

struct Server::Impl : std::enable_shared_from_this<Server::Impl> {
    Impl(net::io_context& ioc, ServerOptions o, App a, std::shared_ptr<socketio::Server> rt, OriginCheck oc)
        : ioc(ioc), acceptor(net::make_strand(ioc)),
          shared(std::make_shared<const Shared>(Shared{std::move(o), std::move(a), std::move(rt), std::move(oc)})) {}

    // operation_aborted means stop closed the acceptor and ends the loop; other accept errors are
    // skipped, and accepting goes on while the acceptor is open.
    void do_accept() {
        acceptor.async_accept(net::make_strand(ioc), [self = shared_from_this()](beast::error_code ec, tcp::socket s) {
            if (ec == net::error::operation_aborted) return;
            if (!ec) {
                // Realtime frames are small and latency-bound; do not let Nagle hold them back.
                beast::error_code ignored;
                s.set_option(tcp::no_delay(true), ignored);
            }
            if (!ec) std::make_shared<HttpSession>(std::move(s), self->shared)->run();
            if (self->acceptor.is_open()) self->do_accept();
        });
    }

    net::io_context& ioc;
    tcp::acceptor acceptor;
    std::shared_ptr<const Shared> shared;
};

Server::Server(net::io_context& ioc, ServerOptions options, App app, std::shared_ptr<socketio::Server> realtime,
               OriginCheck origin_check)
    : impl_(std::make_shared<Impl>(ioc, std::move(options), std::move(app), realtime, std::move(origin_check))) {}

Server::~Server() { stop(); }

// Throws on bind or listen failure, as the overloads without error_code do. Returns the bound
// port, which is the one the system chose when options.port is 0.
unsigned short Server::start() {
    const auto& options = impl_->shared->options;
    tcp::endpoint endpoint{net::ip::make_address(options.address), options.port};
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(net::socket_base::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen(net::socket_base::max_listen_connections);
    auto port = impl_->acceptor.local_endpoint().port();
    impl_->do_accept();
    return port;
}

// The close is posted to the acceptor's strand so it does not race a pending accept, which then
// ends with operation_aborted; the captured impl keeps Impl alive. Open sessions stay open.
void Server::stop() {
    net::post(impl_->acceptor.get_executor(), [impl = impl_] {
        beast::error_code ec;
        impl->acceptor.close(ec);
    });
}

}  // namespace http

