#include "install.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kelvora::update {

namespace {

// The executable's path must hold a startable program at every instant, so
// the old one is kept under ".old" by a second name (a hard link, or a copy
// where links are not possible) instead of being renamed away, and the new one
// arrives by a single rename over the executable's path.
Failure keepOldAside(const std::string& exe, const std::string& old) {
    ::unlink(old.c_str()); // normally absent; a stale one may not be removable
    if (::link(exe.c_str(), old.c_str()) == 0) return std::nullopt;
    if (errno == EEXIST) return errnoText("link", old, errno);
    // No hard links on this file system: a durable copy serves as well.
    return copyFileDurably(exe, old);
}

// Brings the download next to the executable as an executable, durable file.
Failure stageNewFile(const std::string& path, const std::string& staged) {
    ::unlink(staged.c_str()); // a leftover of an interrupted install
    if (auto failure = moveFile(path, staged)) {
        ::unlink(staged.c_str());
        return failure;
    }
    if (::chmod(staged.c_str(), 0755) != 0) return errnoText("chmod", staged, errno);
    if (auto failure = syncPath(staged)) return failure;
    return syncPath(parentDir(staged));
}

} // namespace

Failure relaunch(const std::string& exe) {
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    // Its own session, so it outlives this process and any terminal it had.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    std::string argv0 = exe;
    char* argv[] = {argv0.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return errnoText("start", exe, rc);
    // Reap it if it ends before we do, without holding up the install.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return std::nullopt;
}

std::optional<InstallFailure> installUpdate(const UpdateService::State& state, const std::string& path,
                                            const CompletedDownload& completed) {
    struct stat info {};
    if ((::stat(path.c_str(), &info) != 0 && errno == ENOENT) || path.empty() || path != completed.path)
        return InstallFailure{"not_found", path};

    const auto exe = runningExecutable(state.config.executablePath);
    if (exe.empty()) return InstallFailure{"resolve_exe", "cannot find the running executable"};

    const auto old = exe + ".old";
    if (auto failure = keepOldAside(exe, old)) return InstallFailure{"move_aside", *failure};

    const auto staged = exe + ".new";
    const auto undo = [&] {
        ::unlink(staged.c_str());
        ::unlink(old.c_str()); // the executable itself never left its place
    };
    if (auto failure = stageNewFile(path, staged)) {
        undo();
        return InstallFailure{"place_new", *failure};
    }
    if (state.verifies()) {
        if (auto failure = verifyUpdateFile(staged, completed.update, state.config.publicKeyBase64)) {
            undo();
            return InstallFailure{"verify", *failure};
        }
    }
    if (::rename(staged.c_str(), exe.c_str()) != 0) {
        const auto failure = errnoText("rename", staged, errno);
        undo();
        return InstallFailure{"place_new", failure};
    }
    syncPath(parentDir(exe)); // makes the swap durable; it already happened either way

    if (auto failure = relaunch(exe)) return InstallFailure{"relaunch", *failure};
    return std::nullopt;
}

} // namespace kelvora::update
