// kelvora-devserver: the development platform on one port.
#include "core/crypto.h"
#include "api/realtime.h"
#include "app.h"
#include "config.h"
#include "http/server.h"
#include "seed/demo.h"
#include "store/schema.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

namespace net = boost::asio;
namespace fs = std::filesystem;

// Starts the development server: flags, then the data folder and SQLite database (optionally wiped
// and demo-seeded), then one io_context shared by the realtime server, the application services
// and the HTTP server. The services learn the bound port only after start returns. SIGINT or
// SIGTERM stops accepting, closes realtime connections and ends the io_context shortly after,
// which lets every run() call return.
int main(int argc, char** argv) {
    Config config;
    if (auto error = parse_flags(argc, argv, config)) {
        // Help text comes back through the error slot: a message starting with "usage:" goes to
        // stdout with exit 0, and any other message goes to stderr with exit 2.
        bool help = error->rfind("usage:", 0) == 0;
        (help ? std::cout : std::cerr) << *error << '\n';
        return help ? 0 : 2;
    }
    try {
        core::crypto_init();
        fs::create_directories(config.data_dir);
        fs::path db_path = config.data_dir / "devserver.sqlite3";
        if (config.reset)
        {
            // The database is removed together with its SQLite -wal and -shm side files before Db
            // opens it, so the new database starts without any of the old journal files.
            for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(db_path.string() + suffix);
            fs::remove_all(config.data_dir / "files");
        }
        store::Db db(db_path.string());
        // Migration runs before seeding so the demo inserts find every table.
        store::migrate(db);
        if (config.seed == "demo") seed::seed_demo(db, config);

        net::io_context ioc(static_cast<int>(config.threads));
        socketio::Options rt_options;
        rt_options.ping_interval = config.ping_interval;
        rt_options.ping_timeout = config.ping_timeout;
        rt_options.max_payload = config.max_payload;
        rt_options.owners = config.threads;
        std::shared_ptr<socketio::Server> realtime = socketio::make_server(ioc.get_executor(), rt_options);

        api::Services services{db, config, realtime.get()};
        api::Realtime live(services, *realtime);
        // Services and live point at each other, and both are locals of this block, so neither is
        // destroyed while the other still uses it.
        services.live = &live;
        App app(services);

        http::ServerOptions options;
        options.address = config.address;
        options.port = config.port;
        options.max_body = config.max_body;
        // Uploads may be far larger than any JSON body; only their route gets the larger limit.
        options.body_limit_for = [&config](std::string_view path) {
            return path.rfind("/v2/storage-space/", 0) == 0 ? config.max_upload : config.max_body;
        };
        options.log_requests = !config.quiet;
        http::Server server(
            ioc, options, [&app](http::Request& r) { return app.handle(r); }, realtime,
            [&app](const http::Request& r) { return app.cors().origin_permitted(r); });
        auto port = server.start();
        services.bound_port = port;

        net::signal_set signals(ioc, SIGINT, SIGTERM);
        signals.async_wait([&](const boost::system::error_code&, int) {
            std::cout << "INFO shutting down\n" << std::flush;
            server.stop();
            realtime->close_all();
            // The timer stays alive through the shared_ptr its own handler captures. After 300 ms
            // it stops the io_context, which gives the close work queued above that long to run.
            auto timer = std::make_shared<net::steady_timer>(ioc, std::chrono::milliseconds(300));
            timer->async_wait([&ioc, timer](const boost::system::error_code&) { ioc.stop(); });
        });

        std::cout << "INFO data in " << fs::absolute(config.data_dir).string() << '\n';
        if (config.seed == "demo")
            std::cout << "INFO demo sign-in: owner@demo.test or member@demo.test with the demo password "
                         "(--demo-password; default in README)\n";
        if (config.dev_hooks) std::cout << "INFO dev hooks are on (/__dev/...)\n";
        std::cout << "kelvora-devserver listening on http://127.0.0.1:" << port << std::endl;

        if (config.exit_with_stdin) {
            // The parent holds our stdin; when it goes away, shut down as on SIGTERM.
            std::thread([] {
                char buf[256];
                while (std::fread(buf, 1, sizeof buf, stdin) > 0) {
                }
                // End of file or a read error ends the loop, and raising SIGTERM hands shutdown to
                // the signal handler above.
                std::raise(SIGTERM);
            }).detach();
        }

        std::vector<std::thread> pool;
        // config.threads counts the main thread: with 4, three pool threads plus the main thread
        // call run().
        for (unsigned i = 1; i < config.threads; ++i) pool.emplace_back([&ioc] { ioc.run(); });
        ioc.run();
        for (auto& t : pool) t.join();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "kelvora-devserver: " << e.what() << '\n';
        return 1;
    }
}
