// SettingsStore: settings.json on disk, written so that a crash or a full disk never loses it.
//
// File: {"format": 1, "values": {"KEY": INT, ...}}, readable and seedable by hand.
// Save: a new temporary file in the same folder is written and synced, the current file (when it
// is a good one) is hard-linked to settings.json.bak, the temporary file is renamed over
// settings.json and the folder is synced. At every instant settings.json is either the old or the
// new complete file, and it is never rewritten in place, so a link is as good as a copy.
// Load: a damaged file is moved aside under a fresh name and the backup is read instead.
#include "platform/settings/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/Log.h"

namespace bh {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "settings.json";
constexpr const char* kBackupName = "settings.json.bak";
// Temporary files of interrupted saves share this prefix; load sweeps them away.
constexpr const char* kTempPrefix = "settings.json.tmp-";
constexpr const char* kDamagedInfix = ".damaged-";
// A real settings file is a few kilobytes; anything far bigger is not ours.
constexpr size_t kMaxFileBytes = 1u << 20;
// The format needs two levels; a little room for hand-edited extras that are then skipped.
constexpr int kMaxDepth = 16;

using Values = std::map<std::string, int32_t, std::less<>>;

std::string errnoText(int e) {
    return std::strerror(e);
}

// Keys are arbitrary strings; quote them as JSON so control characters cannot break the log line.
std::string quoted(const std::string& key) {
    return nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct FileRead {
    enum class Kind { Missing, Ok, Damaged };
    Kind kind = Kind::Missing;
    std::string why;                   // what is wrong, for Damaged
    std::string bytes;                 // the file as read, for keeping a copy aside
    Values values;                     // for Ok
    std::vector<std::string> skipped;  // keys whose values are not 32-bit integers
};

struct TooDeep {};

// Checks the structure and collects the int32 values; false with `why` when the file is damaged.
bool parseSettings(const std::string& bytes, Values& values, std::vector<std::string>& skipped,
                   std::string& why) {
    using nlohmann::json;
    json root;
    try {
        root = json::parse(bytes, [](int depth, json::parse_event_t, json&) {
            if (depth > kMaxDepth) throw TooDeep{};
            return true;
        });
    } catch (const TooDeep&) {
        why = "is nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    } catch (const json::parse_error& e) {
        why = "is not valid JSON (at byte " + std::to_string(e.byte) + ")";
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
        bool fits = false;
        if (value.is_number_unsigned()) {
            fits = value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
        } else if (value.is_number_integer()) {
            auto v = value.get<int64_t>();
            fits = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
        }
        if (fits) {
            values[key] = static_cast<int32_t>(value.get<int64_t>());
        } else {
            skipped.push_back(key);
        }
    }
    return true;
}

FileRead readSettingsFile(const fs::path& path) {
    FileRead r;
    // Non-blocking so that a FIFO planted under our name cannot hang the start-up.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return r;
        r.kind = FileRead::Kind::Damaged;
        r.why = "cannot be read: " + errnoText(errno);
        return r;
    }
    r.kind = FileRead::Kind::Damaged;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.why = "cannot be read: " + errnoText(errno);
    } else if (!S_ISREG(st.st_mode)) {
        r.why = "is not a regular file";
    } else if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
        r.why = "is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    } else {
        // Read one byte past the limit in case the file grows while we read it.
        std::string bytes(kMaxFileBytes + 1, '\0');
        size_t got = 0;
        bool failed = false;
        while (got < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                r.why = "cannot be read: " + errnoText(errno);
                failed = true;
                break;
            }
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
        if (!failed && got > kMaxFileBytes) {
            r.why = "is larger than " + std::to_string(kMaxFileBytes) + " bytes";
        } else if (!failed) {
            r.bytes = std::move(bytes);
            if (parseSettings(r.bytes, r.values, r.skipped, r.why)) r.kind = FileRead::Kind::Ok;
        }
    }
    ::close(fd);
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
#ifdef RENAME_NOREPLACE  // a C library without renameat2 (the browser's) goes by the check below
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return {};
#endif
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

std::string serialize(const Values& values) {
    nlohmann::ordered_json root;
    root["format"] = 1;
    root["values"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values) root["values"][key] = value;
    return root.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::atomic<unsigned> tempCounter{0};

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
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[std::string(key)] = value;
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
    dirty_ = false;
    removeStaleTemps();

    const fs::path dir(directory_);
    const fs::path mainPath = dir / kFileName;
    const fs::path backupPath = dir / kBackupName;

    FileRead main = readSettingsFile(mainPath);
    if (main.kind == FileRead::Kind::Ok) return useFile(mainPath, main.bytes, main.values, main.skipped);
    if (main.kind == FileRead::Kind::Damaged) {
        fs::path aside = moveAside(mainPath);
        logError("settings: " + mainPath.string() + " " + main.why + "; " +
                 (aside.empty() ? "could not move it aside (" + errnoText(errno) + ")"
                                : "kept as " + aside.string()));
    }

    FileRead backup = readSettingsFile(backupPath);
    if (backup.kind == FileRead::Kind::Ok) {
        logError("settings: using the backup " + backupPath.string());
        useFile(backupPath, backup.bytes, backup.values, backup.skipped);
        // Put a main file back in place at the next save.
        dirty_ = true;
        return true;
    }
    if (backup.kind == FileRead::Kind::Damaged) {
        fs::path aside = moveAside(backupPath);
        logError("settings: " + backupPath.string() + " " + backup.why + "; " +
                 (aside.empty() ? "could not move it aside (" + errnoText(errno) + ")"
                                : "kept as " + aside.string()));
    }
    if (main.kind == FileRead::Kind::Missing && backup.kind == FileRead::Kind::Missing) return true;
    logError("settings: no readable settings in " + directory_ + "; starting empty");
    return false;
}

bool SettingsStore::save() {
    if (directory_.empty()) {
        dirty_ = false;
        return true;
    }
    const fs::path dir(directory_);
    const fs::path mainPath = dir / kFileName;
    auto fail = [&](const std::string& what, int err) {
        logError("settings: cannot save " + mainPath.string() + ": " + what + ": " + errnoText(err) +
                 " (the previous file is kept)");
        return false;
    };

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fail("cannot create the folder " + directory_, ec.value());

    auto tempName = [&] {
        return dir / (std::string(kTempPrefix) + std::to_string(::getpid()) + "-" +
                      std::to_string(tempCounter.fetch_add(1)));
    };
    const fs::path temp = tempName();
    if (!writeNewFile(temp, serialize(values_))) return fail("writing " + temp.string(), errno);

    // The current file becomes the backup only when it is a good one: a damaged file must not
    // push the last good backup out.
    FileRead current = readSettingsFile(mainPath);
    if (current.kind == FileRead::Kind::Ok) {
        const fs::path link = tempName();
        if (::link(mainPath.c_str(), link.c_str()) != 0 && !writeNewFile(link, current.bytes)) {
            logError("settings: cannot keep a backup in " + directory_ + ": " + errnoText(errno));
        } else if (::rename(link.c_str(), (dir / kBackupName).c_str()) != 0) {
            logError("settings: cannot keep a backup in " + directory_ + ": " + errnoText(errno));
            ::unlink(link.c_str());
        }
    }

    if (::rename(temp.c_str(), mainPath.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return fail("replacing the file", err);
    }
    if (!syncFolder(dir)) {
        // The new file is in place but may not survive a power cut; stay dirty to try again.
        logError("settings: cannot sync the folder " + directory_ + ": " + errnoText(errno));
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace bh
