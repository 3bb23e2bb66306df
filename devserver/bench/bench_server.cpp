// socketio-bench-server: the fan-out path of the realtime library alone. Every
// socket joins the room "chat:1"; "bench:send" from any socket is broadcast to
// the room as "chat:message:new", exactly what the reference Node server does.
#include "http/envelope.h"
#include "http/server.h"
#include "socketio/server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    unsigned short port = 0;
    unsigned threads = 2;
    // Flags are read in pairs: an unknown flag is skipped together with its value, and a final
    // flag with no value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--port") port = static_cast<unsigned short>(std::stoi(argv[i + 1]));
        else if (flag == "--threads") threads = static_cast<unsigned>(std::stoi(argv[i + 1]));
    }
    // The concurrency hint matches the number of threads that will call run(): the pool below plus
    // the main thread.
    boost::asio::io_context ioc(static_cast<int>(threads));
    socketio::Options rt_options;
    rt_options.owners = threads;
    std::shared_ptr<socketio::Server> server = socketio::make_server(ioc.get_executor(), rt_options);
    auto& root = server->of("/");
    // Every connection joins "chat:1"; each "bench:send" is re-emitted to the whole room with its
    // arguments unchanged, and any ack is ignored.
    root.on_connection([&root](socketio::SocketPtr socket) {
        socket->join("chat:1");
        socket->on("bench:send", [&root](const socketio::Json& args, socketio::AckFn) {
            root.emit_to_room("chat:1", "chat:message:new", args);
        });
    });
    http::ServerOptions options;
    options.port = port;
    options.log_requests = false;
    // Every plain HTTP request gets ok(nullptr), and the last callback returns true for every
    // request.
    http::Server http_server(
        ioc, options, [](http::Request&) { return http::ok(nullptr); }, server,
        [](const http::Request&) { return true; });
    auto bound = http_server.start();
    boost::asio::signal_set signals(ioc, SIGINT, SIGTERM);
    // Stopping the context makes every run() call return, so the pool can be joined.
    signals.async_wait([&](const boost::system::error_code&, int) { ioc.stop(); });
    std::cout << "socketio-bench-server listening on http://127.0.0.1:" << bound << std::endl;
    std::vector<std::thread> pool;
    // Starts at 1 because the main thread runs the context too.
    for (unsigned i = 1; i < threads; ++i) pool.emplace_back([&ioc] { ioc.run(); });
    ioc.run();
    for (auto& t : pool) t.join();
}
