// HTTP/1.1 on one port with a small thread pool. Each request is read with a
// body limit, turned into a plain Request, answered by the application
// function and logged in one line. Upgrades under "/socket.io/" go to the
// realtime server.
#pragma once

#include "http/message.h"
#include "socketio/server.h"

#include <boost/asio/io_context.hpp>

#include <functional>
#include <memory>
#include <string>

namespace http {

struct ServerOptions {
    std::string address = "127.0.0.1";
    unsigned short port = 8787;
    std::size_t max_body = 1 << 20;       // bytes of a request body
    // When set, the body limit for a request target (chosen once its header is read).
    std::function<std::size_t(std::string_view target)> body_limit_for;
    std::chrono::seconds idle_timeout{60};  // between requests of one connection
    bool log_requests = true;
};

using App = std::function<Response(Request&)>;
// Decides whether a WebSocket upgrade's origin may connect (same origin, configured, or none).
using OriginCheck = std::function<bool(const Request&)>;

class Server {
public:
    // Sessions share the options, the app, the origin check and the realtime server (may be null),
    // so a session still running when this object goes keeps what it uses alive.
    Server(boost::asio::io_context& ioc, ServerOptions options, App app, std::shared_ptr<socketio::Server> realtime,
           OriginCheck origin_check);
    ~Server();
    // Binds and starts accepting; answers the bound port (useful with port 0).
    unsigned short start();
    void stop();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace http
