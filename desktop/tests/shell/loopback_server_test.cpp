#include "shell/gtk_webkit/loopback_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <optional>
#include <string>

const kelvora::assets::AssetTree& kelvoraFixtureTree();

namespace kelvora::shell::gtk {
namespace {

bool complete(const std::string& answer) {
    const std::size_t headersEnd = answer.find("\r\n\r\n");
    if (headersEnd == std::string::npos) return false;
    const std::size_t length = answer.find("Content-Length: ");
    if (length == std::string::npos || length > headersEnd) return true;
    return answer.size() >= headersEnd + 4 + std::stoul(answer.substr(length + 16));
}

// Sends one raw request to 127.0.0.1:port on another thread while this thread
// runs the main loop the server lives on; returns the whole answer.
std::string roundTrip(std::uint16_t port, const std::string& request) {
    auto answer = std::async(std::launch::async, [port, request] {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string out;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            (void)!write(fd, request.data(), request.size());
            char buffer[4096];
            // Until the peer closes or the whole answer (headers and body) is in.
            for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
                out.append(buffer, static_cast<std::size_t>(n));
                if (complete(out)) break;
            }
        }
        close(fd);
        return out;
    });
    while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        g_main_context_iteration(nullptr, FALSE);
    }
    return answer.get();
}

std::string statusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

class Loopback : public ::testing::Test {
protected:
    assets::AssetServer assets{kelvoraFixtureTree(), {{"/_kelvora/ipc.js", "ipc();"}}, "default-src 'self'"};
    LoopbackServer server{assets, PageOrigin{"kelvora.localhost", 0}};
    std::string host() const { return "kelvora.localhost:" + std::to_string(server.origin().port); }
    std::string get(const std::string& path, const std::string& extraHeaders) {
        return roundTrip(server.origin().port, "GET " + path + " HTTP/1.1\r\n" + extraHeaders + "Connection: close\r\n\r\n");
    }
};

TEST_F(Loopback, ServesTheTreeToItsOwnHostName) {
    const std::string answer = get("/assets/app-1234.js", "Host: " + host() + "\r\n");
    EXPECT_EQ(statusLine(answer), "HTTP/1.1 200 OK");
    EXPECT_NE(answer.find("console.log(\"app\");"), std::string::npos);
    EXPECT_NE(answer.find("Content-Type: text/javascript"), std::string::npos);
}

TEST_F(Loopback, DocumentsCarryTheBridgeScripts) {
    const std::string answer = get("/w/x/chat", "Host: " + host() + "\r\n");
    EXPECT_EQ(statusLine(answer), "HTTP/1.1 200 OK");
    EXPECT_NE(answer.find("<script src=\"/_kelvora/ipc.js\"></script>"), std::string::npos);
}

struct RefusedCase {
    const char* name;
    std::string request; // "{host}" is replaced with the server's own host
    const char* status;
};

class LoopbackRefuses : public Loopback, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(LoopbackRefuses, AnythingButAPlainGetToItsOwnHost) {
    std::string request = GetParam().request;
    if (auto at = request.find("{host}"); at != std::string::npos) request.replace(at, 6, host());
    EXPECT_EQ(statusLine(roundTrip(server.origin().port, request)), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoopbackRefuses,
    ::testing::Values(
        RefusedCase{"other_host", "GET / HTTP/1.1\r\nHost: evil.test\r\nConnection: close\r\n\r\n",
                    "HTTP/1.1 403 Forbidden"},
        RefusedCase{"loopback_ip", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n",
                    "HTTP/1.1 403 Forbidden"},
        RefusedCase{"name_without_port", "GET / HTTP/1.1\r\nHost: kelvora.localhost\r\nConnection: close\r\n\r\n",
                    "HTTP/1.1 403 Forbidden"},
        RefusedCase{"no_host", "GET / HTTP/1.0\r\n\r\n", "HTTP/1.0 403 Forbidden"},
        RefusedCase{"websocket_other_host",
                    "GET / HTTP/1.1\r\nHost: evil.test\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
                    "HTTP/1.1 403 Forbidden"},
        RefusedCase{"websocket_own_host",
                    "GET / HTTP/1.1\r\nHost: {host}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
                    "HTTP/1.1 400 Bad Request"},
        RefusedCase{"post", "POST / HTTP/1.1\r\nHost: {host}\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                    "HTTP/1.1 405 Method Not Allowed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loopback, IsNotReachableOnOtherAddresses) {
    ifaddrs* list = nullptr;
    ASSERT_EQ(getifaddrs(&list), 0);
    std::optional<in_addr> other;
    for (ifaddrs* each = list; each; each = each->ifa_next) {
        if (!each->ifa_addr || each->ifa_addr->sa_family != AF_INET) continue;
        const in_addr address = reinterpret_cast<sockaddr_in*>(each->ifa_addr)->sin_addr;
        if ((ntohl(address.s_addr) >> 24) != 127) other = address;
    }
    freeifaddrs(list);
    if (!other) GTEST_SKIP() << "this machine has no address besides loopback";

    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.origin().port);
    address.sin_addr = *other;
    EXPECT_NE(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

TEST(LoopbackPort, TakenPortFallsBackToAFreeOne) {
    assets::AssetServer assets{kelvoraFixtureTree(), {}, "default-src 'self'"};
    LoopbackServer first(assets, PageOrigin{"kelvora.localhost", 0});
    testing::internal::CaptureStdout();
    LoopbackServer second(assets, first.origin());
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(second.origin().port, first.origin().port);
    EXPECT_NE(second.origin().port, 0);
    EXPECT_NE(said.find("is taken"), std::string::npos);
}

} // namespace
} // namespace kelvora::shell::gtk
