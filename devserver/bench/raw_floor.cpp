// raw-fanout-floor: the least a server can do for the fan-out benchmark, as its floor.
// One thread, epoll, non-blocking sockets. It speaks just enough of the WebSocket upgrade and
// the Engine.IO/Socket.IO handshake for the bench's clients to join, and on every
// 42["bench:send",X] it builds 42["chat:message:new",X] as one WebSocket frame, once, and
// writes that same frame to every connected socket. No rooms, acks, pings or JSON parsing.
//
//   raw-fanout-floor [--port 0]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// SHA-1 of the key for Sec-WebSocket-Accept (RFC 6455 requires it; nothing here relies on its strength).
std::array<std::uint8_t, 20> sha1(std::string_view in) {
    // The standard SHA-1 initial hash values.
    std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::string msg(in);
    const std::uint64_t bits = static_cast<std::uint64_t>(in.size()) * 8;
    // Padding: one 0x80 byte, zeros until the length is 56 mod 64, then the 8-byte big-endian bit
    // count. A 24-character key plus the 36-character GUID is 60 bytes, which pads to 128 bytes,
    // two blocks.
    msg.push_back(static_cast<char>(0x80));
    while (msg.size() % 64 != 56) msg.push_back('\0');
    for (int i = 7; i >= 0; --i) msg.push_back(static_cast<char>(bits >> (i * 8)));
    auto rol = [](std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); };
    for (std::size_t off = 0; off < msg.size(); off += 64) {
        std::uint32_t w[80];
        // Loads sixteen big-endian 32-bit words from the block.
        for (int i = 0; i < 16; ++i)
            w[i] = static_cast<std::uint32_t>(static_cast<std::uint8_t>(msg[off + 4 * i])) << 24 |
                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(msg[off + 4 * i + 1])) << 16 |
                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(msg[off + 4 * i + 2])) << 8 |
                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(msg[off + 4 * i + 3]));
        for (int i = 16; i < 80; ++i) w[i] = rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            std::uint32_t f, k;
            if (i < 20) f = (b & c) | (~b & d), k = 0x5A827999;
            else if (i < 40) f = b ^ c ^ d, k = 0x6ED9EBA1;
            else if (i < 60) f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
            else f = b ^ c ^ d, k = 0xCA62C1D6;
            std::uint32_t t = rol(a, 5) + f + e + k + w[i];
            e = d, d = c, c = rol(b, 30), b = a, a = t;
        }
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
    }
    std::array<std::uint8_t, 20> out{};
    // Emits the five state words big-endian, giving the 20-byte digest.
    for (int i = 0; i < 20; ++i) out[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    return out;
}

std::string base64(const std::uint8_t* p, std::size_t n) {
    static const char t[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < n; i += 3) {
        // Packs three bytes into 24 bits, four output characters per group; a 20-byte digest is
        // six full groups plus two bytes, so 28 characters ending in one '='.
        std::uint32_t v = p[i] << 16 | (i + 1 < n ? p[i + 1] << 8 : 0) | (i + 2 < n ? p[i + 2] : 0);
        out += t[v >> 18 & 63];
        out += t[v >> 12 & 63];
        out += i + 1 < n ? t[v >> 6 & 63] : '=';
        out += i + 2 < n ? t[v & 63] : '=';
    }
    return out;
}

// An unmasked server-to-client text frame.
std::string ws_text(std::string_view payload) {
    std::string f;
    // 0x81 sets FIN with the text opcode; the frame carries no mask, as server frames must not.
    f.push_back(static_cast<char>(0x81));
    // Length forms: under 126 fits in the second byte; up to 65535 uses 126 plus 16 bits; larger
    // uses 127 plus 64 bits, all big-endian. A 200-byte payload starts 0x81, 126, 0x00, 0xC8.
    if (payload.size() < 126) {
        f.push_back(static_cast<char>(payload.size()));
    } else if (payload.size() < 65536) {
        f.push_back(126);
        f.push_back(static_cast<char>(payload.size() >> 8));
        f.push_back(static_cast<char>(payload.size()));
    } else {
        f.push_back(127);
        for (int i = 7; i >= 0; --i) f.push_back(static_cast<char>(static_cast<std::uint64_t>(payload.size()) >> (8 * i)));
    }
    f.append(payload);
    return f;
}

struct Conn {
    int fd;
    // Set once the handshake has been answered; from then on `in` is parsed as WebSocket frames.
    bool upgraded = false;
    std::string in;   // bytes read and not yet used
    // Non-empty exactly while EPOLLOUT is armed for this socket.
    std::string out;  // bytes the kernel did not take yet
};

int g_epoll = -1;
// Written by the signal handler and read by the main loop, hence volatile sig_atomic_t.
volatile std::sig_atomic_t g_stop = 0;
// What the run cost in system calls, printed at exit: a backlog (clients reading slower than the
// floor writes) makes later writes carry several frames at once.
std::uint64_t g_frames = 0, g_sends = 0, g_deferred = 0;
// Owns every connection by descriptor; g_joined points into these objects, so a connection must
// leave both, which drop does.
std::unordered_map<int, std::unique_ptr<Conn>> g_conns;
std::vector<Conn*> g_joined;  // sockets that sent "40", in join order

// Erasing the map entry destroys the Conn, so `c` must not be used after drop returns.
void drop(Conn* c) {
    for (auto it = g_joined.begin(); it != g_joined.end(); ++it)
        if (*it == c) {
            g_joined.erase(it);
            break;
        }
    epoll_ctl(g_epoll, EPOLL_CTL_DEL, c->fd, nullptr);
    close(c->fd);
    g_conns.erase(c->fd);
}

// Writes what the kernel takes; keeps the rest and waits for EPOLLOUT. Answers false when the
// connection is gone.
bool send_bytes(Conn* c, std::string_view bytes) {
    // While bytes are queued, new ones are appended behind them so frames never go out of order;
    // on_writable sends the queue.
    if (!c->out.empty()) {
        c->out.append(bytes);
        return true;
    }
    while (!bytes.empty()) {
        ++g_sends;
        // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE.
        ssize_t n = ::send(c->fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            ++g_deferred;
            // Keeps the unsent tail and adds EPOLLOUT interest; the caller sees success.
            c->out.assign(bytes);
            epoll_event ev{EPOLLIN | EPOLLOUT, {.fd = c->fd}};
            epoll_ctl(g_epoll, EPOLL_CTL_MOD, c->fd, &ev);
            return true;
        } else {
            // A zero return or any other error means the peer is gone.
            return false;
        }
    }
    return true;
}

void broadcast(std::string_view payload) {
    static constexpr std::string_view in_prefix = "42[\"bench:send\",";
    std::string message = "42[\"chat:message:new\",";
    // Keeps everything after the prefix, closing bracket included: 42["bench:send","hi"] becomes
    // 42["chat:message:new","hi"].
    message.append(payload.substr(in_prefix.size()));
    // The frame is built once and the same bytes go to every joined socket.
    const std::string frame = ws_text(message);
    // Failed sockets are dropped after the loop, since drop erases from g_joined and would break
    // this iteration.
    std::vector<Conn*> gone;
    for (Conn* c : g_joined) {
        ++g_frames;
        if (!send_bytes(c, frame)) gone.push_back(c);
    }
    for (Conn* c : gone) drop(c);
}

// Answers false when the connection should be dropped.
bool handle_upgrade(Conn* c) {
    auto end = c->in.find("\r\n\r\n");
    // Without a complete header, keeps waiting unless 16 KiB have arrived without one.
    if (end == std::string::npos) return c->in.size() < 16384;
    std::string head = c->in.substr(0, end);
    // Bytes after the header stay in `in` and are parsed as frames in the same on_readable call.
    c->in.erase(0, end + 4);
    std::string key;
    std::size_t pos = 0;
    // Searching from the first CRLF skips the request line; each pass takes the next header line.
    while ((pos = head.find("\r\n", pos)) != std::string::npos) {
        pos += 2;
        auto eol = head.find("\r\n", pos);
        std::string line = head.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (name == "sec-websocket-key") {
            key = line.substr(colon + 1);
            // Trims leading spaces and trailing spaces and tabs around the key.
            key.erase(0, key.find_first_not_of(' '));
            key.erase(key.find_last_not_of(" \t") + 1);
        }
    }
    if (key.empty()) return false;
    // The key joined with the RFC 6455 GUID gives the Sec-WebSocket-Accept value.
    auto digest = sha1(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11");
    std::string res = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Accept: " +
                      base64(digest.data(), digest.size()) + "\r\n\r\n";
    // The Engine.IO open packet goes out with the 101 response; the long ping interval keeps
    // clients from expecting pings this floor never sends.
    res += ws_text(R"(0{"sid":"raw","upgrades":[],"pingInterval":300000,"pingTimeout":300000,"maxPayload":1000000})");
    c->upgraded = true;
    return send_bytes(c, res);
}

// Client frames are masked; the bench sends small text frames, never fragmented.
bool handle_frames(Conn* c) {
    const int fd = c->fd;
    std::size_t used = 0;
    // Each pass needs at least the two fixed header bytes; an incomplete frame breaks out and
    // waits for more data.
    while (c->in.size() - used >= 2) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(c->in.data() + used);
        const std::size_t avail = c->in.size() - used;
        const int opcode = p[0] & 0x0F;
        const bool masked = p[1] & 0x80;
        std::uint64_t len = p[1] & 0x7F;
        std::size_t head = 2;
        if (len == 126) {
            if (avail < 4) break;
            len = static_cast<std::uint64_t>(p[2]) << 8 | p[3];
            head = 4;
        } else if (len == 127) {
            if (avail < 10) break;
            len = 0;
            for (int i = 0; i < 8; ++i) len = len << 8 | p[2 + i];
            head = 10;
        }
        // Payloads over 1 MiB drop the connection.
        if (len > (1u << 20)) return false;
        if (masked) head += 4;
        if (avail < head + len) break;
        std::string payload(reinterpret_cast<const char*>(p + head), static_cast<std::size_t>(len));
        if (masked)
            for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(payload[i] ^ p[head - 4 + i % 4]);
        used += head + static_cast<std::size_t>(len);
        if (opcode == 0x8) return false;  // close
        // Non-text frames such as ping, pong or binary are consumed and ignored.
        if (opcode != 0x1) continue;
        // "40" is the Socket.IO connect; the socket joins the broadcast list and receives the
        // connect answer.
        if (payload == "40") {
            g_joined.push_back(c);
            if (!send_bytes(c, ws_text(R"(40{"sid":"raw"})"))) return false;
        } else if (payload.rfind("42[\"bench:send\",", 0) == 0) {
            broadcast(payload);
            // broadcast may have dropped this very connection, so `c` is checked by descriptor and
            // not touched again.
            if (!g_conns.count(fd)) return true;  // dropped while broadcasting
        }
    }
    // Consumed bytes are removed once, after the loop, so the offsets into `in` stay valid during
    // parsing.
    c->in.erase(0, used);
    return true;
}

void on_readable(Conn* c) {
    char buf[65536];
    for (;;) {
        ssize_t n = ::recv(c->fd, buf, sizeof buf, 0);
        if (n > 0) {
            c->in.append(buf, static_cast<std::size_t>(n));
            // A short read is taken to mean the socket is drained, which saves a recv that would
            // only return EAGAIN.
            if (n < static_cast<ssize_t>(sizeof buf)) break;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            // Zero means the peer closed; any other error also ends the connection.
            return drop(c);
        }
    }
    // Copied because drop frees `c` and the descriptor is needed to test whether it still exists.
    const int fd = c->fd;
    if (!c->upgraded && !handle_upgrade(c)) return drop(c);
    if (!g_conns.count(fd)) return;
    if (c->upgraded && !handle_frames(c)) {
        // Guarded so a connection already dropped inside handle_frames is not dropped twice.
        if (g_conns.count(fd)) drop(c);
    }
}

void on_writable(Conn* c) {
    // The queue is taken out and EPOLLOUT disarmed first, because send_bytes writes directly only
    // when `out` is empty; if the kernel blocks again it re-arms EPOLLOUT itself.
    std::string pending = std::move(c->out);
    c->out.clear();
    epoll_event ev{EPOLLIN, {.fd = c->fd}};
    epoll_ctl(g_epoll, EPOLL_CTL_MOD, c->fd, &ev);
    if (!send_bytes(c, pending)) drop(c);
}

}  // namespace

int main(int argc, char** argv) {
    unsigned short port = 0;
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--port") port = static_cast<unsigned short>(std::stoi(argv[i + 1]));
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction stop{};
    // The signal interrupts epoll_wait with EINTR, after which the loop re-checks g_stop and
    // exits.
    stop.sa_handler = [](int) { g_stop = 1; };
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener, 1024) != 0) {
        std::perror("raw-fanout-floor: bind/listen");
        return 1;
    }
    socklen_t len = sizeof addr;
    // Reads back the bound address to learn the real port when 0 was asked.
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    g_epoll = epoll_create1(0);
    epoll_event lev{EPOLLIN, {.fd = listener}};
    epoll_ctl(g_epoll, EPOLL_CTL_ADD, listener, &lev);
    std::printf("raw-fanout-floor listening on http://127.0.0.1:%u\n", ntohs(addr.sin_port));
    std::fflush(stdout);
    epoll_event events[256];
    while (!g_stop) {
        int n = epoll_wait(g_epoll, events, 256, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return 1;
        for (int i = 0; i < n; ++i) {
            if (events[i].data.fd == listener) {
                for (;;) {
                    // Accepts until the call fails (EAGAIN once the queue is empty), so one
                    // readiness event takes every waiting client.
                    int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
                    if (fd < 0) break;
                    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    auto conn = std::make_unique<Conn>();
                    conn->fd = fd;
                    epoll_event ev{EPOLLIN, {.fd = fd}};
                    epoll_ctl(g_epoll, EPOLL_CTL_ADD, fd, &ev);
                    g_conns.emplace(fd, std::move(conn));
                }
                continue;
            }
            // Looked up by descriptor: a connection dropped earlier in this batch is simply gone.
            const int fd = events[i].data.fd;
            auto it = g_conns.find(fd);
            if (it == g_conns.end()) continue;
            Conn* c = it->second.get();
            // Queued output is written before new input is read; the count check then skips input
            // for a connection dropped by on_writable.
            if (events[i].events & EPOLLOUT) on_writable(c);
            if (g_conns.count(fd) && (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))) on_readable(c);
        }
    }
    // Send calls above the frame count mean partial writes, and deferred counts show how often
    // clients fell behind.
    std::fprintf(stderr, "raw-fanout-floor: %llu frames broadcast, %llu send calls, %llu left for EPOLLOUT\n",
                 static_cast<unsigned long long>(g_frames), static_cast<unsigned long long>(g_sends),
                 static_cast<unsigned long long>(g_deferred));
    return 0;
}
