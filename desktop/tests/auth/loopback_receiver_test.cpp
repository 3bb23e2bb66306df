#include "auth/loopback_receiver.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "auth/google_sign_in.h"
#include "auth/pkce.h"

namespace kelvora::auth {
namespace {

using namespace std::chrono_literals;

constexpr const char* kState = "state-9f2c";

// The host is in network byte order. A failed connect returns -1, so callers can treat "nothing
// listening" as an ordinary result.
int connectTo(in_addr_t host, std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = host;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends `request` in random small pieces, as a slow network might, and reads the whole answer.
std::string roundTrip(std::uint16_t port, const std::string& request, unsigned seed) {
    const int fd = connectTo(htonl(INADDR_LOOPBACK), port);
    // The "refused" sentinel lets tests assert that the receiver has stopped listening.
    if (fd < 0) return "refused";
    std::mt19937 random(seed);
    for (std::size_t at = 0; at < request.size();) {
        // Pieces are 1 to 7 bytes long, and the fixed seed makes each test's split repeatable. For
        // example, a draw whose remainder by 7 is 3 sends 4 bytes.
        const std::size_t piece = std::min<std::size_t>(request.size() - at, 1 + random() % 7);
        (void)!write(fd, request.data() + at, piece);
        at += piece;
    }
    std::string answer;
    char buffer[4096];
    // Reads until the peer closes the connection, so the receiver must close after answering or
    // this loop blocks.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return answer;
}

// A minimal request line plus Host header, ended by the blank line that closes the head.
std::string get(const std::string& target) { return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

TEST(LoopbackReceiver, TakesTheRedirectAfterOtherRequestsAndStopsListening) {
    LoopbackReceiver receiver;
    // await blocks, so it runs on its own thread while this thread acts as the browser. The 20 s
    // limit only bounds a hung test.
    auto waited = std::async(std::launch::async, [&] { return receiver.await(kCallbackPath, kState, 20s); });
    const std::string favicon = roundTrip(receiver.port(), get("/favicon.ico"), 1);
    // rfind from position 0 acts as a starts-with check.
    EXPECT_EQ(favicon.rfind("HTTP/1.1 404", 0), 0u) << favicon;
    // The code is sent percent-encoded, and the result below expects it decoded to "4/abc".
    const std::string page = roundTrip(receiver.port(), get(std::string(kCallbackPath) + "?code=4%2Fabc&state=" + kState), 2);
    EXPECT_EQ(page.rfind("HTTP/1.1 200", 0), 0u) << page;
    EXPECT_NE(page.find("You may close this tab"), std::string::npos);
    EXPECT_NE(page.find("يمكنك إغلاق هذه الصفحة"), std::string::npos);
    EXPECT_NE(page.find("Cache-Control: no-store"), std::string::npos);
    const WaitResult result = waited.get();
    ASSERT_EQ(result.end, WaitEnd::Redirect);
    EXPECT_EQ(result.redirect.status, RedirectStatus::Code);
    EXPECT_EQ(result.redirect.code, "4/abc");
    // After the redirect is taken the listener is closed, so a new connection is refused.
    EXPECT_EQ(roundTrip(receiver.port(), get("/"), 3), "refused");
}

struct RefusedCase {
    const char* name;
    std::string request;
    RedirectStatus status;
};

class Refused : public testing::TestWithParam<RefusedCase> {};

// A wrong state, an error or a missing code still ends the wait, with a 400 page and the matching
// status.
TEST_P(Refused, AnswersTheErrorPageAndEndsTheWait) {
    LoopbackReceiver receiver;
    auto waited = std::async(std::launch::async, [&] { return receiver.await(kCallbackPath, kState, 20s); });
    const std::string page = roundTrip(receiver.port(), GetParam().request, 4);
    EXPECT_EQ(page.rfind("HTTP/1.1 400", 0), 0u) << page;
    EXPECT_NE(page.find("Sign-in could not be completed"), std::string::npos);
    EXPECT_NE(page.find("تعذّر إكمال تسجيل الدخول"), std::string::npos);
    const WaitResult result = waited.get();
    ASSERT_EQ(result.end, WaitEnd::Redirect);
    EXPECT_EQ(result.redirect.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    testing::Values(RefusedCase{"foreign_state", get(std::string(kCallbackPath) + "?code=abc&state=forged"), RedirectStatus::StateMismatch},
                    RefusedCase{"denied", get(std::string(kCallbackPath) + "?error=access_denied&state=" + kState), RedirectStatus::Denied},
                    RefusedCase{"no_code", get(std::string(kCallbackPath) + "?state=" + kState), RedirectStatus::Malformed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoopbackReceiver, GarbageIsAnsweredAndTheWaitGoesOn) {
    LoopbackReceiver receiver;
    auto waited = std::async(std::launch::async, [&] { return receiver.await(kCallbackPath, kState, 20s); });
    // These bytes are not HTTP. The receiver answers 400 but keeps waiting, as the valid redirect
    // that follows shows.
    EXPECT_EQ(roundTrip(receiver.port(), "\x16\x03\x01 hello\r\n\r\n", 5).rfind("HTTP/1.1 400", 0), 0u);
    roundTrip(receiver.port(), get(std::string(kCallbackPath) + "?code=x&state=" + kState), 6);
    EXPECT_EQ(waited.get().redirect.code, "x");
}

TEST(LoopbackReceiver, CancelEndsTheWaitFromAnotherThread) {
    LoopbackReceiver receiver;
    auto waited = std::async(std::launch::async, [&] { return receiver.await(kCallbackPath, kState, 60s); });
    // cancel on this thread wakes await on the other one, and the listener is closed afterwards.
    receiver.cancel();
    EXPECT_EQ(waited.get().end, WaitEnd::Cancelled);
    EXPECT_EQ(roundTrip(receiver.port(), get("/"), 7), "refused");
}

TEST(LoopbackReceiver, TimesOut) {
    LoopbackReceiver receiver;
    // With nobody connecting, a 50 ms wait ends as TimedOut on the calling thread.
    EXPECT_EQ(receiver.await(kCallbackPath, kState, 50ms).end, WaitEnd::TimedOut);
}

TEST(LoopbackReceiver, ListensOnTheLoopbackAddressOnly) {
    LoopbackReceiver receiver;
    ifaddrs* list = nullptr;
    ASSERT_EQ(getifaddrs(&list), 0);
    int tried = 0;
    // Every IPv4 address of this host other than loopback must refuse the port. When there is
    // none, nothing was checked and the test is skipped.
    for (ifaddrs* item = list; item; item = item->ifa_next) {
        if (!item->ifa_addr || item->ifa_addr->sa_family != AF_INET) continue;
        const in_addr_t address = reinterpret_cast<sockaddr_in*>(item->ifa_addr)->sin_addr.s_addr;
        if (address == htonl(INADDR_LOOPBACK)) continue;
        ++tried;
        const int fd = connectTo(address, receiver.port());
        EXPECT_LT(fd, 0) << "reachable on " << item->ifa_name;
        if (fd >= 0) close(fd);
    }
    freeifaddrs(list);
    if (tried == 0) GTEST_SKIP() << "no interface but loopback";
}

TEST(GoogleSignIn, OpensTheAuthorizationAddressAndReturnsTheCodeWithItsVerifier) {
    std::promise<std::string> opened;
    // The callback plays the browser: it hands the URL to the test and reports that opening
    // worked.
    GoogleSignIn signIn([&](const std::string& url) {
        opened.set_value(url);
        return true;
    });
    auto grant = std::async(std::launch::async, [&] {
        return signIn.run({"http://127.0.0.1:8787/google-standin/authorize", "client id", "openid profile email"});
    });
    const std::string url = opened.get_future().get();
    // The URL begins with the endpoint and response_type, and the space in the client id is
    // percent-encoded as %20.
    EXPECT_EQ(url.rfind("http://127.0.0.1:8787/google-standin/authorize?response_type=code&client_id=client%20id&", 0), 0u) << url;
    EXPECT_NE(url.find("&scope=openid%20profile%20email&"), std::string::npos);
    EXPECT_NE(url.find("&code_challenge_method=S256"), std::string::npos);
    // Finds parameters preceded by '&' only, so it cannot read the first one. For the last
    // parameter, find returns npos and substr takes the rest of the URL.
    const auto param = [&url](const std::string& name) {
        const std::size_t at = url.find("&" + name + "=") + name.size() + 2;
        return url.substr(at, url.find('&', at) - at);
    };
    const std::string redirect = param("redirect_uri");
    ASSERT_EQ(redirect.rfind("http%3A%2F%2F127.0.0.1%3A", 0), 0u) << redirect;
    // The encoded prefix is 25 characters (4 + 3 + 3 + 3 + 9 + 3), so the port starts at index 25,
    // and stoi stops at the following '%'.
    const std::uint16_t port = static_cast<std::uint16_t>(std::stoi(redirect.substr(25)));
    roundTrip(port, get(std::string(kCallbackPath) + "?code=the-code&state=" + param("state")), 8);
    const GoogleGrant result = grant.get();
    EXPECT_EQ(result.code, "the-code");
    EXPECT_EQ(result.redirectUri, "http://127.0.0.1:" + std::to_string(port) + kCallbackPath);
    // The returned verifier must hash to the challenge that was sent, which ties the code to this
    // attempt.
    EXPECT_EQ(challengeOf(result.codeVerifier), param("code_challenge"));
}

// Yields the SignInError message, or "no error" when the grant succeeds. Any other exception type
// propagates to the test.
std::string errorOf(std::future<GoogleGrant>& grant) {
    try {
        grant.get();
        return "no error";
    } catch (const SignInError& e) {
        return e.what();
    }
}

TEST(GoogleSignIn, ABrowserThatCannotOpenFailsAtOnce) {
    // Opening fails, so run throws browser_unavailable without waiting for a redirect.
    GoogleSignIn signIn([](const std::string&) { return false; });
    auto grant = std::async(std::launch::async, [&] { return signIn.run({"https://accounts.example/auth", "id", "openid"}); });
    EXPECT_EQ(errorOf(grant), "browser_unavailable");
}

TEST(GoogleSignIn, AForeignStateIsRefused) {
    std::promise<std::string> opened;
    GoogleSignIn signIn([&](const std::string& url) {
        opened.set_value(url);
        return true;
    });
    auto grant = std::async(std::launch::async, [&] { return signIn.run({"https://accounts.example/auth", "id", "openid"}); });
    const std::string url = opened.get_future().get();
    const std::size_t at = url.find("127.0.0.1%3A") + 12;
    const auto port = static_cast<std::uint16_t>(std::stoi(url.substr(at)));
    roundTrip(port, get(std::string(kCallbackPath) + "?code=c&state=not-the-one"), 9);
    EXPECT_EQ(errorOf(grant), "state_mismatch");
}

// The second run ends the first, which is still waiting, and the second is then ended by cancel().
// opens routes each open to its own promise.
TEST(GoogleSignIn, ANewAttemptEndsTheWaitingOne) {
    std::promise<void> firstOpened, secondOpened;
    int opens = 0;
    GoogleSignIn signIn([&](const std::string&) {
        (++opens == 1 ? firstOpened : secondOpened).set_value();
        return true;
    });
    auto first = std::async(std::launch::async, [&] { return signIn.run({"https://accounts.example/auth", "id", "openid"}); });
    firstOpened.get_future().wait();
    auto second = std::async(std::launch::async, [&] { return signIn.run({"https://accounts.example/auth", "id", "openid"}); });
    EXPECT_EQ(errorOf(first), "cancelled");
    secondOpened.get_future().wait();
    signIn.cancel();
    EXPECT_EQ(errorOf(second), "cancelled");
}

} // namespace
} // namespace kelvora::auth
