/*
 * Runs a one-shot HTTP listener on the IPv4 loopback address for the sign-in redirect. The
 * constructor binds a port the system picks and creates a non-blocking pipe. await polls that pipe
 * beside the listener, so cancel can wake it from another thread by writing one byte. await
 * accepts one connection at a time, reads its request head, and parses and judges it with the
 * redirect_request functions. It answers each with a small page and closes the listener when it
 * returns: on the first request for the callback path, on cancel, or at the deadline.
 */
#include "auth/loopback_receiver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace kelvora::auth {

namespace {

using Clock = std::chrono::steady_clock;

// A browser sends its request at once; one that dawdles is not the redirect.
constexpr int kReadMillis = 5000;

// Owns one descriptor and closes it on scope exit, so each accepted client is closed on every way
// out of the loop body, continue included.
struct Fd {
    int fd = -1;
    explicit Fd(int value) : fd(value) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// Reads until the blank line that ends the head, until kMaxRequestHead bytes, or until the peer
// stops or errs. Each read waits up to kReadMillis, so a silent connection holds await for about
// that long. A partial head is returned as is, and parseRequestHead rejects it.
std::string readHead(int fd) {
    std::string head;
    char buffer[2048];
    while (head.size() < kMaxRequestHead && head.find("\r\n\r\n") == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kReadMillis) <= 0) break;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        head.append(buffer, static_cast<std::size_t>(got));
    }
    return head;
}

// Loops because send may write only part of the text; MSG_NOSIGNAL turns a closed peer into an
// error return instead of SIGPIPE.
void sendAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return; // the browser went away; nothing to tell it
        sent += static_cast<std::size_t>(n);
    }
}

void answer(int fd, int status, const char* reason, const std::string& body) {
    std::string response = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    response += "Content-Type: text/html; charset=utf-8\r\n";
    response += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    // The address bar holds the code: no caching, no referrer, nothing loads.
    response += "Cache-Control: no-store\r\nReferrer-Policy: no-referrer\r\n";
    response += "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'\r\n";
    response += "Connection: close\r\n\r\n";
    response += body;
    sendAll(fd, response);
}

} // namespace

std::string redirectAnswerPage(RedirectStatus status) {
    const bool ok = status == RedirectStatus::Code;
    const char* arabic = ok ? "وصل تسجيل الدخول إلى Kelvora Chat. يمكنك إغلاق هذه الصفحة والعودة إلى التطبيق."
                            : "تعذّر إكمال تسجيل الدخول. أغلق هذه الصفحة وحاول مرة أخرى من Kelvora Chat.";
    const char* english = ok ? "Kelvora Chat has received your sign-in. You may close this tab and return to the app."
                             : "Sign-in could not be completed. Close this tab and try again from Kelvora Chat.";
    return std::string("<!doctype html><html><head><meta charset=\"utf-8\"><title>Kelvora Chat</title>"
                       "<style>body{font:16px system-ui,sans-serif;margin:48px auto;max-width:560px;color:#26263e}"
                       "p{line-height:1.6}</style></head><body>") +
           "<p lang=\"ar\" dir=\"rtl\" id=\"message-ar\">" + arabic + "</p>" + "<p lang=\"en\" dir=\"ltr\" id=\"message-en\">" +
           english + "</p></body></html>";
}

// Port 0 lets the system choose, and getsockname reads the chosen port back. On failure the
// listener is closed before throwing, because the destructor does not run after a constructor
// throws.
LoopbackReceiver::LoopbackReceiver() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::runtime_error("cannot open a loopback socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0; // the system's choice: a free port
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closeListener();
        throw std::runtime_error("cannot listen on the loopback address");
    }
    port_ = ntohs(address.sin_port);
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        closeListener();
        throw std::runtime_error("cannot create the wake-up pipe");
    }
    wakeRead_ = pipeEnds[0];
    wakeWrite_ = pipeEnds[1];
}

LoopbackReceiver::~LoopbackReceiver() {
    closeListener();
    if (wakeRead_ >= 0) ::close(wakeRead_);
    if (wakeWrite_ >= 0) ::close(wakeWrite_);
}

void LoopbackReceiver::closeListener() {
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
}

// The pipe is non-blocking, so a full pipe makes write fail instead of blocking. The byte stays
// unread, so the next poll in await still sees it.
void LoopbackReceiver::cancel() {
    const char byte = 1;
    (void)!::write(wakeWrite_, &byte, 1);
}

// The deadline is fixed once, so reads and 404-answered requests do not extend it. For example,
// with 300000 ms and a favicon request at 1000 ms, the next poll waits about 299000 ms.
WaitResult LoopbackReceiver::await(std::string_view callbackPath, std::string_view state, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (listener_ >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        const int ready = ::poll(fds, 2, static_cast<int>(left));
        // A signal interrupted poll; loop again, which recomputes the time left.
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        // The wake pipe is checked before the listener, so a cancel wins even when a connection is
        // ready at the same moment.
        if (fds[1].revents) {
            closeListener();
            return {WaitEnd::Cancelled, {}};
        }
        if (!(fds[0].revents & POLLIN)) continue;
        Fd client(::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
        if (client.fd < 0) continue;
        const auto head = parseRequestHead(readHead(client.fd));
        if (!head) {
            answer(client.fd, 400, "Bad Request", redirectAnswerPage(RedirectStatus::Malformed));
            continue;
        }
        const RedirectOutcome outcome = judgeRedirect(*head, callbackPath, state);
        if (outcome.status == RedirectStatus::NotOurs) {
            answer(client.fd, 404, "Not Found", "");
            continue;
        }
        const bool ok = outcome.status == RedirectStatus::Code;
        answer(client.fd, ok ? 200 : 400, ok ? "OK" : "Bad Request", redirectAnswerPage(outcome.status));
        closeListener(); // one redirect per attempt
        return {WaitEnd::Redirect, outcome};
    }
    // A poll error other than EINTR also ends here and is reported as TimedOut.
    closeListener();
    return {WaitEnd::TimedOut, {}};
}

} // namespace kelvora::auth
