// SettingsStore: settings.json on disk, written so that a crash or a full disk never loses it.
//
// File: {"format": 1, "values": {"KEY": INT, ...}}, readable and seedable by hand.
// Save: a new temporary file in the same folder is written and synced, the current file (when it
// is a good one) is hard-linked to settings.json.bak, the temporary file is renamed over
// settings.json and the folder is synced. At every instant settings.json is either the old or the
// new complete file, and it is never rewritten in place, so a link is as good as a copy.
// Load: a damaged file is moved aside under a fresh name and the backup is read instead.
// Both sides use one size limit, on the same bytes: the file is written indented while that
// fits and compact when it does not, and a compact text is never longer than any text that reads
// as the same map, so whatever was read can be written back. A map that fits in neither is not
// written at all.
// Many writers: a game started twice shares the folder. Loads, saves and the sweep of stale
// temporary files happen under one lock (StoreLock); a save re-reads the file as it is now and
// applies only the keys this game changed since its last save, so nobody's last value is lost.
// A failed save is retried on a growing delay, reported once per streak of failures and once on
// recovery, so a full disk does not flood the log with a line every frame.
#include "platform/settings/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/settings/StoreLock.h"
#include "platform/settings/internal/RenameNoReplace.h"

namespace bh {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "settings.json";
constexpr const char* kBackupName = "settings.json.bak";
// Never removed: removing it would let two games lock two different files of one name.
constexpr const char* kLockName = "settings.json.lock";
// Temporary files of saves share this prefix; a save makes and renames them under the lock, so
// one seen under the lock is left by a save that was killed, and load sweeps it away.
constexpr const char* kTempPrefix = "settings.json.tmp-";
constexpr const char* kDamagedInfix = ".damaged-";
// A real settings file is a few kilobytes; anything far bigger is not ours.
constexpr size_t kMaxFileBytes = kMaxSettingsFileBytes;
// Long enough for any other game's save, short enough that a stopped game does not freeze this
// one; the retry delays space the attempts out.
constexpr double kLockWaitSeconds = 2.0;
// The format needs two levels; a little room for hand-edited extras that are then skipped.
constexpr int kMaxDepth = 16;
// Retry delays after a failed save: doubling from the first to the last.
constexpr double kFirstRetrySeconds = 1.0;
constexpr double kLastRetrySeconds = 60.0;

using Values = std::map<std::string, int32_t, std::less<>>;

std::string errnoText(int e) {
    return std::strerror(e);
}

// Keys are arbitrary strings; quote them as JSON so control characters cannot break the log line.
std::string quoted(const std::string& key) {
    return nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct SettingsFile {
    enum class Kind { Missing, Ok, Damaged };
    Kind kind = Kind::Missing;
    std::string why;                   // what is wrong, for Damaged
    std::string bytes;                 // the file as read, for keeping a copy aside
    Values values;                     // for Ok
    std::vector<std::string> skipped;  // keys whose values are not 32-bit integers
};

}  // namespace

bool parseSettingsText(const std::string& bytes, Values& values, std::vector<std::string>& skipped,
                       std::string& why) {
    using nlohmann::json;
    json root;
    JsonFault fault;
    // Only the position is reported: the text near a fault may be anything the player typed.
    if (!parseJsonBounded(bytes, kMaxDepth, root, fault)) {
        why = "is damaged: " + fault.reason;
        return false;
    }
    if (!root.is_object()) {
        why = "is not a JSON object";
        return false;
    }
    auto format = root.find("format");
    if (format == root.end() || !format->is_number_integer() || format->get<int64_t>() != 1) {
        why = "has no \"format\": 1";
        return false;
    }
    auto items = root.find("values");
    if (items == root.end() || !items->is_object()) {
        why = "has no \"values\" object";
        return false;
    }
    for (const auto& [key, value] : items->items()) {
        int32_t v = 0;
        if (jsonToInt32(value, v)) {
            values[key] = v;
        } else {
            skipped.push_back(key);
        }
    }
    return true;
}

namespace {

SettingsFile readSettingsFile(const fs::path& path) {
    SettingsFile r;
    std::string why;
    switch (readRegularFile(path.string(), kMaxFileBytes, r.bytes, why)) {
        case bh::FileRead::Missing:
            return r;
        case bh::FileRead::Failed:
            r.kind = SettingsFile::Kind::Damaged;
            r.why = why.rfind("is ", 0) == 0 ? why : "cannot be read: " + why;
            return r;
        case bh::FileRead::Ok:
            break;
    }
    r.kind = parseSettingsText(r.bytes, r.values, r.skipped, r.why) ? SettingsFile::Kind::Ok
                                                                    : SettingsFile::Kind::Damaged;
    return r;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Candidate names for a file kept aside; the counter makes them unique within one second.
fs::path asideName(const fs::path& path, int n) {
    return fs::path(path.string() + kDamagedInfix + timestamp() + "-" + std::to_string(n));
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Creates `path` (which must not exist yet), writes `bytes` and syncs it. On failure nothing is
// left behind and errno says why.
bool writeNewFile(const fs::path& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(path.c_str());
        errno = err;
    }
    return ok;
}

bool syncFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    int err = errno;
    ::close(fd);
    errno = err;
    return ok;
}

// Moves a damaged file to a name that did not exist before; returns that name, or empty.
fs::path moveAside(const fs::path& path) {
    for (int n = 1; n < 10000; ++n) {
        fs::path target = asideName(path, n);
        const int refused = renameNoReplace(path.c_str(), target.c_str());
        if (refused == 0) return target;
        if (refused == EEXIST) continue;
        if (refused != EINVAL && refused != ENOSYS) return {};
        // The file system cannot refuse to replace by itself; check first instead.
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), target.c_str()) == 0) return target;
        return {};
    }
    return {};
}

// Keeps a copy of a file whose unusable values are about to be dropped by the next save.
fs::path copyAside(const fs::path& path, const std::string& bytes) {
    for (int n = 1; n < 10000; ++n) {
        fs::path target = asideName(path, n);
        if (writeNewFile(target, bytes)) return target;
        if (errno != EEXIST) return {};
    }
    return {};
}

}  // namespace

namespace {

// Written by hand in the layout of a two-space indented dump (`indented`) or of a compact one:
// the library's insertion-ordered object looks every key up on insertion, which made large saves
// quadratic.
std::string settingsText(const Values& values, bool indented) {
    std::string out = indented ? "{\n  \"format\": 1,\n  \"values\": {" : "{\"format\":1,\"values\":{";
    bool first = true;
    for (const auto& [key, value] : values) {
        if (indented)
            out += first ? "\n    " : ",\n    ";
        else if (!first)
            out += ",";
        first = false;
        out += quoted(key);
        out += indented ? ": " : ":";
        out += std::to_string(value);
    }
    if (!indented) return out + "}}";
    out += first ? "}\n}\n" : "\n  }\n}\n";
    return out;
}

}  // namespace

std::string serializeSettings(const Values& values) {
    std::string text = settingsText(values, true);
    return text.size() <= kMaxFileBytes ? text : settingsText(values, false);
}

namespace {

std::atomic<unsigned> tempCounter{0};

double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

SettingsStore::SettingsStore(std::string directory) : directory_(std::move(directory)) {}

bool SettingsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int32_t SettingsStore::getInt(std::string_view key, int32_t fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void SettingsStore::setInt(std::string_view key, int32_t value) {
    if (held_) return;
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[std::string(key)] = value;
    changed_.emplace(key);
    dirty_ = true;
}

void SettingsStore::removeStaleTemps() const {
    std::error_code ec;
    for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kTempPrefix, 0) == 0) ::unlink(it->path().c_str());
    }
}

bool SettingsStore::useFile(const std::string& path, const std::string& bytes, Values& values,
                            const std::vector<std::string>& skipped) {
    values_ = std::move(values);
    if (skipped.empty()) return true;
    for (const auto& key : skipped) {
        logError("settings: " + path + ": value of " + quoted(key) + " is not a 32-bit integer; skipped");
    }
    fs::path copy = copyAside(path, bytes);
    if (copy.empty()) {
        logError("settings: " + path + ": could not keep a copy of the file as read: " + errnoText(errno));
    } else {
        logError("settings: " + path + ": the file as read is kept as " + copy.string());
    }
    // Write a clean file soon, so the skipped values are not reported at every start.
    dirty_ = true;
    return true;
}

bool SettingsStore::load() {
    if (directory_.empty()) return true;
    values_.clear();
    changed_.clear();
    dirty_ = false;

    const fs::path dir(directory_);
    // A folder not made yet holds nothing to lock or sweep. Without the lock (another game keeps
    // it too long) the files are still read, since a save replaces them whole; only the sweep,
    // which could take another game's live temporary file, waits for a later start.
    std::error_code ec;
    if (fs::is_directory(dir, ec)) {
        StoreLock lock((dir / kLockName).string(), kLockWaitSeconds);
        if (lock.held()) removeStaleTemps();
    }
    const fs::path mainPath = dir / kFileName;
    const fs::path backupPath = dir / kBackupName;

    SettingsFile main = readSettingsFile(mainPath);
    if (main.kind == SettingsFile::Kind::Ok) return useFile(mainPath, main.bytes, main.values, main.skipped);
    if (main.kind == SettingsFile::Kind::Damaged) {
        fs::path aside = moveAside(mainPath);
        logError("settings: " + mainPath.string() + " " + main.why + "; " +
                 (aside.empty() ? "could not move it aside (" + errnoText(errno) + ")"
                                : "kept as " + aside.string()));
    }

    SettingsFile backup = readSettingsFile(backupPath);
    if (backup.kind == SettingsFile::Kind::Ok) {
        logError("settings: using the backup " + backupPath.string());
        useFile(backupPath, backup.bytes, backup.values, backup.skipped);
        // Put a main file back in place at the next save.
        dirty_ = true;
        return true;
    }
    if (backup.kind == SettingsFile::Kind::Damaged) {
        fs::path aside = moveAside(backupPath);
        logError("settings: " + backupPath.string() + " " + backup.why + "; " +
                 (aside.empty() ? "could not move it aside (" + errnoText(errno) + ")"
                                : "kept as " + aside.string()));
    }
    if (main.kind == SettingsFile::Kind::Missing && backup.kind == SettingsFile::Kind::Missing) return true;
    logError("settings: no readable settings in " + directory_ + "; starting empty");
    return false;
}

bool SettingsStore::save() {
    if (directory_.empty()) {
        dirty_ = false;
        return true;
    }
    const std::string fault = write();
    const double now = clock_ ? clock_() : monotonicSeconds();
    if (!fault.empty()) {
        if (failures_++ == 0) {
            logError("settings: cannot save " + (fs::path(directory_) / kFileName).string() + ": " + fault +
                     " (the previous file is kept; retrying, and reporting again only once it works)");
        }
        retryDelay_ = failures_ == 1 ? kFirstRetrySeconds : std::min(retryDelay_ * 2, kLastRetrySeconds);
        nextTry_ = now + retryDelay_;
        return false;
    }
    if (failures_ > 0) {
        logError("settings: saved " + (fs::path(directory_) / kFileName).string() + " again after " +
                 std::to_string(failures_) + (failures_ == 1 ? " failed attempt" : " failed attempts"));
    }
    failures_ = 0;
    dirty_ = false;
    return true;
}

void SettingsStore::saveIfDirty() {
    if (!dirty_) return;
    if (failures_ > 0 && (clock_ ? clock_() : monotonicSeconds()) < nextTry_) return;
    save();
}

std::string SettingsStore::write() {
    const fs::path dir(directory_);
    const fs::path mainPath = dir / kFileName;
    auto failed = [](const std::string& what, int err) { return what + ": " + errnoText(err); };

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return failed("cannot create the folder " + directory_, ec.value());

    StoreLock lock((dir / kLockName).string(), kLockWaitSeconds);
    if (!lock.held()) return lock.why();

    // The file as it is now: another game may have saved since this one last read it. Only the
    // keys this game changed go over it. A file that is gone or damaged has nothing to merge, and
    // this game's whole map is written in its place.
    SettingsFile current = readSettingsFile(mainPath);
    Values merged;
    if (current.kind == SettingsFile::Kind::Ok) {
        merged = current.values;
        for (const auto& key : changed_) merged[key] = values_.find(key)->second;
    } else {
        merged = values_;
    }

    // The reader's limit holds here too: a file the next start would refuse is never written.
    const std::string bytes = serializeSettings(merged);
    if (bytes.size() > kMaxFileBytes) {
        return "the file would be " + std::to_string(bytes.size()) + " bytes, more than the " +
               std::to_string(kMaxFileBytes) + " a settings file may hold";
    }

    auto tempName = [&] {
        return dir / (std::string(kTempPrefix) + std::to_string(::getpid()) + "-" +
                      std::to_string(tempCounter.fetch_add(1)));
    };
    const fs::path temp = tempName();
    if (!writeNewFile(temp, bytes)) return failed("writing " + temp.string(), errno);

    // The current file becomes the backup only when it is a good one: a damaged file must not
    // push the last good backup out.
    if (current.kind == SettingsFile::Kind::Ok) {
        const fs::path link = tempName();
        if (::link(mainPath.c_str(), link.c_str()) != 0 && !writeNewFile(link, current.bytes)) {
            logError("settings: cannot keep a backup in " + directory_ + ": " + errnoText(errno));
        } else if (::rename(link.c_str(), (dir / kBackupName).c_str()) != 0) {
            logError("settings: cannot keep a backup in " + directory_ + ": " + errnoText(errno));
        }
        // A rename between two links of one file does nothing and leaves the old name: when the
        // backup already was the current file (a save whose last step failed), the link stays.
        ::unlink(link.c_str());
    }

    if (::rename(temp.c_str(), mainPath.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return failed("replacing the file", err);
    }
    values_ = std::move(merged);
    // The new file is in place but may not survive a power cut until the folder is synced; the
    // store stays dirty to try again.
    if (!syncFolder(dir)) return failed("cannot sync the folder " + directory_, errno);
    changed_.clear();
    return {};
}

}  // namespace bh
