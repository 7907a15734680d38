// StoreLock: the advisory lock that lets several games share one settings folder.
#pragma once

#include <string>

namespace bh {

// An exclusive flock on a lock file beside the store, held for the life of the object. Every
// game that reads, writes or sweeps the folder takes it first, so a save's read-merge-write is
// never interleaved with another game's, and a temporary file seen while holding it belongs to
// no live save. The lock dies with its process, so a killed game never leaves it taken.
class StoreLock {
public:
    // Waits at most `waitSeconds` for a game that holds the lock; a stopped game that keeps it
    // must not hang this one's frame for ever. `held()` is false on failure and `why()` says so.
    StoreLock(const std::string& lockPath, double waitSeconds);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool held() const { return fd_ >= 0; }
    const std::string& why() const { return why_; }

private:
    int fd_ = -1;
    std::string why_;
};

}  // namespace bh
