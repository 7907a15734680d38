// StoreLock: flock on a lock file that is never removed, so every game locks the same file.
#include "platform/settings/StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace bh {

StoreLock::StoreLock(const std::string& lockPath, double waitSeconds) {
    // A folder the player may only read still holds a lock file from an earlier save; reading it
    // is enough to lock it.
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why_ = "cannot open the lock file " + lockPath + ": " + std::strerror(errno);
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(waitSeconds));
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || Clock::now() >= deadline) {
            why_ = errno == EWOULDBLOCK ? "another game has held the lock file " + lockPath + " for " +
                                              std::to_string(static_cast<int>(waitSeconds)) + " s"
                                        : "cannot lock " + lockPath + ": " + std::strerror(errno);
            ::close(fd);
            return;
        }
        // Another game's save takes a few milliseconds; poll rather than block, so the wait
        // has an end.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    fd_ = fd;
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

}  // namespace bh
