#pragma once

#include <cstdlib>
#include <functional>
#include <optional>

#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvio::test {

/// The user and group id of "nobody", whom a test running as the superuser becomes.
inline constexpr uid_t kNobody = 65534;

/// Whether this process runs as the superuser, whom file permissions do not stop.
inline bool IsSuperuser() { return ::geteuid() == 0; }

/// The user id that RunUnprivileged runs its work as.
inline uid_t UnprivilegedUid() { return IsSuperuser() ? kNobody : ::geteuid(); }

/// Limits of a forked child besides its user.
struct ChildLimits {
    /// Largest file the child may write, bytes (RLIMIT_FSIZE); writes beyond fail with EFBIG
    /// instead of a signal. Nothing: no limit.
    std::optional<rlim_t> fileSize;
};

/// Runs work in a forked child as a user whom file permissions bind: as "nobody" when the test
/// runs as the superuser (as CI does), else as the test's own user. Its result, or nothing when
/// the child could not be made or could not become that user (or work crashed). work runs in
/// another process: it must not use the test framework's assertions, only return what it saw.
inline std::optional<bool> RunUnprivileged(const std::function<bool()>& work, ChildLimits limits = {})
{
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        if (IsSuperuser() && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(3);
        if (limits.fileSize) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{*limits.fileSize, *limits.fileSize};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(3);
        }
        ::_exit(work() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

} // namespace tarvio::test
