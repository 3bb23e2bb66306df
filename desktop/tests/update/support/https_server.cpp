#include "https_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <csignal>
#include <unistd.h>

#ifndef KELVORA_UPDATE_TEST_SUPPORT_DIR
#error "KELVORA_UPDATE_TEST_SUPPORT_DIR must name the folder of make-test-ca.sh"
#endif

namespace kelvora::update::testing {

namespace {

// Builds the status line and headers. extra must end each header with CRLF, and the final CRLF
// ends the head. For example, head(404, "Content-Length: 0\r\n") gives "HTTP/1.1 404 Not
// Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n". Codes other than 200, 302 and 404 get
// the reason "Status".
std::string head(int status, const std::string& extra) {
    const char* reason = status == 200 ? "OK" : status == 302 ? "Found" : status == 404 ? "Not Found" : "Status";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nConnection: close\r\n" + extra + "\r\n";
}

// Takes the text between the first two spaces of the request line and drops any query, so "GET
// /a?b=1 HTTP/1.1" gives "/a". A line without two spaces gives an empty path.
std::string requestPath(const std::string& request) {
    const auto first = request.find(' ');
    const auto second = request.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos) return {};
    auto path = request.substr(first + 1, second - first - 1);
    return path.substr(0, path.find('?'));
}

} // namespace

bool Connection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // The length passed to SSL_write is an int, so each call is limited to 1 MiB (1 << 20) and
        // the loop continues from where the last write stopped.
        const int n = SSL_write(ssl_, bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20)));
        // Returns false on the first failed write, so handlers can stop streaming once the client
        // is gone.
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

HttpsTestServer::HttpsTestServer(const std::string& certPem, const std::string& keyPem, int port) {
    std::signal(SIGPIPE, SIG_IGN); // a client that hangs up must not end the process
    ctx_ = SSL_CTX_new(TLS_server_method());
    if (!ctx_ || SSL_CTX_use_certificate_chain_file(ctx_, certPem.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx_, keyPem.c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("cannot load the test server's certificate");

    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port, and getsockname below reads back the one actually
    // bound.
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t length = sizeof address;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 64) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    // The thread starts only after port_ is set and the socket is listening.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

HttpsTestServer::~HttpsTestServer() {
    // Order matters here. The flag is set, then shutdown makes the blocked accept4 fail so the
    // loop returns. The acceptor is joined before the workers, so workers_ no longer grows while
    // it is iterated without the lock.
    stopping_.store(true);
    ::shutdown(listenFd_, SHUT_RDWR); // wakes accept()
    acceptor_.join();
    for (auto& worker : workers_) worker.join();
    ::close(listenFd_);
    SSL_CTX_free(ctx_);
}

std::string HttpsTestServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

// A later call for the same path replaces the earlier handler. The lock is needed because workers
// look routes up concurrently.
void HttpsTestServer::route(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(handler);
}

void HttpsTestServer::serve(const std::string& path, std::string body, int status) {
    route(path, [status, body = std::move(body)](Connection& c) {
        c.send(head(status, "Content-Length: " + std::to_string(body.size()) + "\r\n") + body);
    });
}

void HttpsTestServer::serveWithoutLength(const std::string& path, std::string body) {
    // Without a length the body simply runs until the connection closes.
    route(path, [body = std::move(body)](Connection& c) { c.send(head(200, "") + body); });
}

// The announced length may differ from the bytes actually sent, so tests can send a header that
// disagrees with the body.
void HttpsTestServer::serveWithLength(const std::string& path, std::string body, std::uint64_t announced) {
    route(path, [announced, body = std::move(body)](Connection& c) {
        c.send(head(200, "Content-Length: " + std::to_string(announced) + "\r\n") + body);
    });
}

void HttpsTestServer::redirect(const std::string& path, const std::string& location) {
    route(path, [location](Connection& c) {
        c.send(head(302, "Location: " + location + "\r\nContent-Length: 0\r\n"));
    });
}

// Streams size bytes by repeating generatedBlock and cutting the last piece. For a size of 100000,
// it sends 65536 bytes and then 34464.
void HttpsTestServer::serveGenerated(const std::string& path, std::uint64_t size) {
    route(path, [size](Connection& c) {
        if (!c.send(head(200, "Content-Type: application/octet-stream\r\nContent-Length: " +
                                  std::to_string(size) + "\r\n")))
            return;
        const std::string chunk = generatedBlock();
        for (std::uint64_t sent = 0; sent < size;) {
            const auto n = std::min<std::uint64_t>(chunk.size(), size - sent);
            if (!c.send(std::string_view(chunk.data(), n))) return;
            sent += n;
        }
    });
}

// Files under root answer any path that has no route.
void HttpsTestServer::serveFolder(const std::string& root) {
    std::lock_guard lock(mutex_);
    root_ = root;
}

// Counts every request whose TLS handshake succeeded, including ones answered 404. A path never
// requested counts 0.
int HttpsTestServer::requestsFor(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

void HttpsTestServer::acceptLoop() {
    while (!stopping_.load()) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // An interrupted call or a connection aborted before acceptance is retried. Any other
            // error, including the one caused by shutdown in the destructor, ends the loop.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        std::lock_guard lock(mutex_);
        workers_.emplace_back([this, fd] { handle(fd); });
    }
}

void HttpsTestServer::handle(int fd) {
    SSL* ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
        std::string request;
        char buffer[4096];
        // Reads only until the blank line ending the head, or until 64 KiB are buffered; any
        // request body is ignored.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            const int n = SSL_read(ssl, buffer, sizeof buffer);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        const auto path = requestPath(request);
        Handler handler;
        std::string root;
        {
            std::lock_guard lock(mutex_);
            ++hits_[path];
            // The handler is copied out so it runs without holding the lock while route() may
            // replace it.
            if (auto it = routes_.find(path); it != routes_.end()) handler = it->second;
            root = root_;
        }
        Connection connection(ssl);
        if (handler) {
            handler(connection);
        } else if (!root.empty() && path.find("..") == std::string::npos) {
            std::ifstream file(root + path, std::ios::binary);
            std::string body((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            // A file that cannot be opened answers 404 with an empty body.
            connection.send(file ? head(200, "Content-Length: " + std::to_string(body.size()) + "\r\n") + body
                                 : head(404, "Content-Length: 0\r\n"));
        } else {
            connection.send(head(404, "Content-Length: 0\r\n"));
        }
        // TLS shutdown is sent only after a successful handshake; the SSL object and socket are
        // released in both cases.
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    ::close(fd);
}

std::string generatedBlock() {
    // Fills 65536 bytes with the low 8 bits of i*131+7, so bytes 0, 1 and 2 are 7, 138 and 13.
    // Each call returns the same block, so downloaded content can be predicted.
    std::string block(1 << 16, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
    return block;
}

bool makeTestCertificates(const std::string& dir) {
    // The macro is a string literal joined to the quote at compile time. Returns true only when
    // the script exits with status 0, and all its output is discarded.
    const std::string command =
        "'" KELVORA_UPDATE_TEST_SUPPORT_DIR "/make-test-ca.sh' '" + dir + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

} // namespace kelvora::update::testing
