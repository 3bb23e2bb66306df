/*
 * File helpers for the updater, built on raw POSIX calls. Every error comes back as "<operation>
 * <path>: <reason>" text from errnoText rather than being thrown. An Fd wrapper closes descriptors
 * on every early return, and copyBytes with writeAll provides the read and write loops that
 * moveFile and copyFileDurably share.
 */
#include "file_ops.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvora::update {

namespace {

// Copying is deleted, which also suppresses moves, so each descriptor has exactly one owner that
// closes it.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports the result, since a failed close can lose data.
    int close() { const int rc = ::close(fd_); fd_ = -1; return rc; }
private:
    void reset() { if (fd_ >= 0) ::close(fd_); fd_ = -1; }
    int fd_;
};

// Short writes advance data and size until every byte is stored; any error other than EINTR
// returns false and leaves errno for the caller to read.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies every byte of `in` into `out`; on failure names the side that failed.
Failure copyBytes(int in, const std::string& from, int out, const std::string& to) {
    char buffer[32768];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        // A read of 0 bytes means end of file, the only way this loop succeeds.
        if (n == 0) return std::nullopt;
        if (n < 0) {
            if (errno == EINTR) continue;
            return errnoText("read", from, errno);
        }
        if (!writeAll(out, buffer, static_cast<std::size_t>(n))) return errnoText("write", to, errno);
    }
}

} // namespace

std::string errnoText(const char* operation, const std::string& path, int error) {
    return std::string(operation) + " " + path + ": " + std::strerror(error);
}

std::string parentDir(const std::string& path) {
    const auto parent = std::filesystem::path(path).parent_path();
    // "update.bin" has no parent and gives "."; "/opt/app/chat" gives "/opt/app".
    return parent.empty() ? std::string(".") : parent.string();
}

bool isWritableDir(const std::string& dir) {
    const auto probe = (std::filesystem::path(dir) / ".kelvora-write-test").string();
    Fd fd(::open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!fd.valid()) return false;
    fd.close();
    ::unlink(probe.c_str()); // a probe that cannot be removed is harmless
    return true;
}

Failure moveFile(const std::string& from, const std::string& to) {
    // Tries rename first; any rename failure, not only a cross-device one, falls back to copying.
    if (::rename(from.c_str(), to.c_str()) == 0) return std::nullopt;

    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid()) return errnoText("open", from, errno);
    Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755));
    if (!out.valid()) return errnoText("open", to, errno);
    if (auto failure = copyBytes(in.get(), from, out.get(), to)) return failure;
    // The source is removed only after the copy has been closed without error.
    if (out.close() != 0) return errnoText("close", to, errno);
    if (::unlink(from.c_str()) != 0) return errnoText("remove", from, errno);
    return std::nullopt;
}

Failure copyFileDurably(const std::string& from, const std::string& to) {
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid()) return errnoText("open", from, errno);
    // O_EXCL makes the call fail when `to` already exists, so an existing file is never
    // overwritten.
    Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755));
    if (!out.valid()) return errnoText("create", to, errno);
    Failure failure = copyBytes(in.get(), from, out.get(), to);
    if (!failure && ::fsync(out.get()) != 0) failure = errnoText("sync", to, errno);
    if (out.close() != 0 && !failure) failure = errnoText("close", to, errno);
    // Because O_EXCL guaranteed this call created `to`, unlinking on failure removes only the
    // partial copy.
    if (failure) ::unlink(to.c_str());
    return failure;
}

Failure syncPath(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return errnoText("open", path, errno);
    if (::fsync(fd.get()) != 0) return errnoText("sync", path, errno);
    return std::nullopt;
}

std::string runningExecutable(const std::string& override) {
    std::error_code ec;
    std::filesystem::path exe = override;
    if (exe.empty()) {
        // Without an override, the path is read from the /proc/self/exe link.
        exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) return {};
    }
    auto resolved = std::filesystem::canonical(exe, ec);
    // When canonical fails, such as for an override naming a missing file, the unresolved path is
    // returned.
    return ec ? exe.string() : resolved.string();
}

} // namespace kelvora::update
