// socketio-fixture: a bare Socket.IO server for protocol conformance checks.
// Namespaces "/" and "/custom"; emits "auth" with the handshake's auth on
// connect, echoes "message" as "message-back", acknowledges "message-with-ack"
// with its own arguments.
#include "http/envelope.h"
#include "http/server.h"
#include "socketio/server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {

// Accepts only a whole non-negative decimal: from_chars must consume every character, so "80x", ""
// and "-1" all fail and send main to the usage exit.
bool number(const char* text, long& out) {
    std::string_view v(text);
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && end == v.data() + v.size() && out >= 0;
}

void serve(socketio::Namespace& nsp) {
    nsp.on_connection([](socketio::SocketPtr socket) {
        socket->emit("auth", socketio::Json::array({socket->auth()}));
        // The handler keeps only a weak reference, so it never holds the socket alive; once the
        // socket is gone, an incoming message is dropped.
        std::weak_ptr<socketio::Socket> weak = socket;
        socket->on("message", [weak](const socketio::Json& args, socketio::AckFn) {
            if (auto s = weak.lock()) s->emit("message-back", args);
        });
        socket->on("message-with-ack", [](const socketio::Json& args, socketio::AckFn ack) {
            // ack is tested because it can be empty; the reply repeats the received arguments
            // unchanged.
            if (ack) ack(args);
        });
    });
}

}  // namespace

int main(int argc, char** argv) {
    long port = 0, ping_interval = 300, ping_timeout = 200;
    bool exit_with_stdin = false;
    // Flags normally take a value, so i advances by two; the valueless flag steps i back by one
    // first. With "--exit-with-stdin --port 5000", the flag is read at 1, then --port at 2 with
    // its value at 3.
    for (int i = 1; i < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--exit-with-stdin") {
            exit_with_stdin = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            std::cerr << "usage: socketio-fixture [--port N] [--ping-interval MS] [--ping-timeout MS] [--exit-with-stdin]\n";
            return 2;
        }
        // An unknown flag maps to nullptr and, like a malformed number, ends with exit code 2.
        long* target = flag == "--port" ? &port : flag == "--ping-interval" ? &ping_interval
                                                : flag == "--ping-timeout" ? &ping_timeout : nullptr;
        if (!target || !number(argv[i + 1], *target)) {
            std::cerr << "usage: socketio-fixture [--port N] [--ping-interval MS] [--ping-timeout MS]\n";
            return 2;
        }
    }
    boost::asio::io_context ioc(2);
    socketio::Options options;
    options.ping_interval = std::chrono::milliseconds(ping_interval);
    options.ping_timeout = std::chrono::milliseconds(ping_timeout);
    options.connect_timeout = std::chrono::milliseconds(1000);
    auto server = socketio::make_server(ioc.get_executor(), options);
    serve(server->of("/"));
    serve(server->of("/custom"));

    http::ServerOptions http_options;
    http_options.port = static_cast<unsigned short>(port);
    http_options.log_requests = false;
    http::Server http_server(
        ioc, http_options,
        [](http::Request& r) {
            if (r.path == "/healthz") return http::ok({{"healthy", true}});
            return http::fail(404, "Not found", {});
        },
        server.get(), [](const http::Request&) { return true; });
    // The printed port is the one start() answers, not the requested one.
    auto bound = http_server.start();
    boost::asio::signal_set signals(ioc, SIGINT, SIGTERM);
    // SIGINT, SIGTERM and the stdin watcher all end here: sockets close, HTTP stops, and
    // ioc.stop() lets both run() calls return so extra can be joined.
    signals.async_wait([&](const boost::system::error_code&, int) {
        server->close_all();
        http_server.stop();
        ioc.stop();
    });
    std::cout << "socketio-fixture listening on http://127.0.0.1:" << bound << std::endl;
    if (exit_with_stdin)
        std::thread([] {
            char buf[256];
            while (std::fread(buf, 1, sizeof buf, stdin) > 0) {
            }
            std::raise(SIGTERM);
        }).detach();
    // The [&] captures in the signal handler stay valid because main returns only after both runs
    // end and extra is joined.
    std::thread extra([&ioc] { ioc.run(); });
    ioc.run();
    extra.join();
    return 0;
}
