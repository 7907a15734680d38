// BestRuns: reading and replacing the stored best runs.
#include "platform/data/BestRuns.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/JsonRead.h"

namespace bh {

namespace {

// A write may take only part of the bytes, so the loop goes on from what was taken. A call broken
// by a signal (EINTR) is tried again; a result of 0 or another error gives up. An empty string
// succeeds without a write.
bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool BestRuns::beats(const Replay& run, const Replay& best, bool byMoney) {
    // Equal money falls through to the time: 500 in 80 s beats 500 in 90 s, and 600 in 200 s beats
    // both. Both comparisons are strict, so an exact tie keeps the stored run.
    if (byMoney && run.money != best.money) return run.money > best.money;
    return run.finishTime < best.finishTime;
}

std::string BestRuns::fileNameOf(const std::string& level) {
    std::string name;
    for (char c : level) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_';
        // Dots become '_' too, so "../x" turns into "__-x" and cannot climb out of the folder.
        name += c == '/' ? '-' : plain ? c : '_';
    }
    if (name.empty()) name = "_";
    return name + ".bhrun";
}

bool BestRuns::load(const std::string& level, Replay& out, std::string& error) const {
    error.clear();
    const std::string path = pathOf(level);
    std::string bytes, why;
    FileRead read = readRegularFile(path, ReplayLimits::kMaxBytes, bytes, why);
    // The one false return with an empty error: callers tell "no best yet" from a bad file by it.
    if (read == FileRead::Missing) return false;
    if (read == FileRead::Failed) {
        error = path + ": " + why;
        return false;
    }
    Replay r;
    if (!decodeReplay(bytes, r, why)) {
        error = path + ": " + why;
        return false;
    }
    // The file name alone does not prove the level, since "a/b" and "a-b" both give a-b.bhrun; the
    // level stored inside decides.
    if (r.level != level) {
        error = path + ": a run of \"" + r.level + "\", not of \"" + level + "\"";
        return false;
    }
    out = std::move(r);
    return true;
}

BestRuns::Offer BestRuns::offer(const Replay& run, bool byMoney, std::string& error) {
    error.clear();
    Replay stored;
    std::string ignored;
    // The load error goes to a string of its own, so `error` stays empty unless the write itself
    // fails.
    if (load(run.level, stored, ignored) && !beats(run, stored, byMoney)) return Offer::NotBetter;
    return write(run, error) ? Offer::NewBest : Offer::Failed;
}

bool BestRuns::write(const Replay& run, std::string& error) {
    error.clear();
    std::error_code ec;
    // The result in `ec` is not looked at: a folder that could not be made shows up as a failed
    // open below.
    std::filesystem::create_directories(folder_, ec);
    const std::string path = pathOf(run.level);
    // The process id keeps two running games off each other's temporary file.
    std::string temp = path + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + temp + ": " + std::strerror(errno);
        return false;
    }
    // The sync has to come before the rename, or a crash could leave the final name on bytes that
    // never reached the disk.
    bool ok = writeAll(fd, encodeReplay(run)) && ::fsync(fd) == 0;
    // close() stands first so that it runs, and frees the descriptor, even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot save " + path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename reaches the disk with the folder.
    int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace bh
