#pragma once

// A small HTTPS/1.1 server on 127.0.0.1 for the update tests and benchmark.
// Each route writes its raw response, so tests can send what a well-behaved
// server never would (no length, a body longer than announced).

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct ssl_ctx_st;
struct ssl_st;

namespace kelvora::update::testing {

class Connection {
public:
    explicit Connection(ssl_st* ssl) : ssl_(ssl) {}
    bool send(std::string_view bytes);
private:
    ssl_st* ssl_;
};

class HttpsTestServer {
public:
    using Handler = std::function<void(Connection&)>;

    // `port` 0 takes any free port.
    HttpsTestServer(const std::string& certPem, const std::string& keyPem, int port = 0);
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const;

    void route(const std::string& path, Handler handler);
    void serve(const std::string& path, std::string body, int status = 200);
    void serveWithoutLength(const std::string& path, std::string body);
    void serveWithLength(const std::string& path, std::string body, std::uint64_t announced);
    void redirect(const std::string& path, const std::string& location);
    // `size` bytes of a repeating pattern, generated while sending.
    void serveGenerated(const std::string& path, std::uint64_t size);
    // Paths with no route are looked up as files under `root`.
    void serveFolder(const std::string& root);

    int requestsFor(const std::string& path) const;

private:
    void acceptLoop();
    void handle(int fd);

    ssl_ctx_st* ctx_ = nullptr;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Handler> routes_;
    std::map<std::string, int> hits_;
    std::string root_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

// The bytes serveGenerated sends: this 64 KiB block, repeated and cut at the size.
std::string generatedBlock();

// Runs make-test-ca.sh into `dir`; returns false when it fails.
bool makeTestCertificates(const std::string& dir);

} // namespace kelvora::update::testing
