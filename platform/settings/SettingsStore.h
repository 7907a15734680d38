// SettingsStore: the persistent map of string keys to 32-bit integers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace bh {

// The most bytes a settings file may hold, read or written.
constexpr size_t kMaxSettingsFileBytes = size_t{1} << 20;

// File-backed and crash-safe: see the .cpp for the file format and the save procedure.
// Keys are stored as UTF-8 JSON strings; bytes that are not valid UTF-8 are replaced on save.
class SettingsStore {
public:
    // `directory` holds settings.json; an empty directory keeps the store in memory only.
    explicit SettingsStore(std::string directory = {});

    // Reads the file; a damaged file is reported, moved aside and the backup used.
    // Returns false only when nothing could be read at all and the store starts empty.
    bool load();

    bool hasKey(std::string_view key) const;
    int32_t getInt(std::string_view key) const { return getInt(key, 0); }
    int32_t getInt(std::string_view key, int32_t fallback) const;
    // Ignored while held (see hold()).
    void setInt(std::string_view key, int32_t value);
    // While held, the store takes no new value: the game's code runs as ever but changes nothing
    // the player keeps. A replay being watched drives the game's own level code, whose finish
    // would unlock, pay and count as if the player had driven, for a run that may be anyone's.
    void hold(bool on) { held_ = on; }
    bool held() const { return held_; }
    // Makes everything set so far permanent. Another game sharing the folder may have saved
    // meanwhile: its keys are kept, this store's changed keys are applied over them, and this
    // store then holds the merged map. False when the write failed (a full disk, no permission, a
    // map too large for the file, the folder's lock held too long); the previous file is then
    // still whole. The first failure of a streak is reported, and the first success after it.
    bool save();

    // Saved by the engine at the end of a frame in which a value changed, and at exit. After a
    // failed save the next attempt waits 1 s, then twice as long each time up to 60 s.
    bool dirty() const { return dirty_; }
    void saveIfDirty();
    // Failed saves since the last one that worked.
    int failedSaves() const { return failures_; }
    // Seconds on a monotonic clock, for the retry delays; tests set their own.
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }

    const std::map<std::string, int32_t, std::less<>>& values() const { return values_; }
    const std::string& directory() const { return directory_; }

private:
    using Values = std::map<std::string, int32_t, std::less<>>;
    // Takes the values read from `path`; reports skipped keys and keeps a copy of the file aside.
    bool useFile(const std::string& path, const std::string& bytes, Values& values,
                 const std::vector<std::string>& skipped);
    // Removes temporary files left by saves that were interrupted; only under the lock.
    void removeStaleTemps() const;
    // One save attempt; returns what went wrong, or "" when the new file is in place.
    std::string write();

    std::string directory_;
    std::map<std::string, int32_t, std::less<>> values_;
    // Keys set since the last save that worked: what a save applies over the file as it is now.
    std::set<std::string, std::less<>> changed_;
    bool dirty_ = false;
    bool held_ = false;
    std::function<double()> clock_;
    int failures_ = 0;
    double retryDelay_ = 0;
    double nextTry_ = 0;
};

// The file format on its own, for tools that check it: reading gives the int32 values and the
// keys skipped for not being int32, or false with `why`; writing gives what reading takes back,
// indented, or compact when the indented text would pass kMaxSettingsFileBytes.
bool parseSettingsText(const std::string& bytes, std::map<std::string, int32_t, std::less<>>& values,
                       std::vector<std::string>& skipped, std::string& why);
std::string serializeSettings(const std::map<std::string, int32_t, std::less<>>& values);

}  // namespace bh
