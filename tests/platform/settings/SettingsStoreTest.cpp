// The settings file: restarts, interrupted saves, damaged files and failed writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "platform/settings/StoreLock.h"
#include "tests/support/BrowserBuild.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/Files.h"

using namespace bh;
namespace fs = std::filesystem;
using Values = std::map<std::string, int32_t, std::less<>>;

namespace {

using test::ErrorCapture;

using test::readFile;
using test::writeFile;

std::string settingsText(const Values& values) {
    nlohmann::json j = {{"format", 1}, {"values", nlohmann::json::object()}};
    for (const auto& [k, v] : values) j["values"][k] = v;
    return j.dump();
}

// Values of a settings file read directly, bypassing the store; empty when unreadable.
Values valuesInFile(const fs::path& path) {
    Values out;
    auto j = nlohmann::json::parse(readFile(path), nullptr, false);
    if (j.is_discarded() || !j.contains("values")) return out;
    for (const auto& [k, v] : j["values"].items()) out[k] = v.get<int32_t>();
    return out;
}

// The names in `dir`; none when it is not there yet (a run killed before its first save never
// made it).
std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<fs::path> damagedCopies(const fs::path& dir, const std::string& of) {
    std::vector<fs::path> out;
    for (const auto& name : entries(dir)) {
        if (name.rfind(of + ".damaged-", 0) == 0) out.push_back(dir / name);
    }
    return out;
}

bool hasTempFiles(const fs::path& dir) {
    for (const auto& name : entries(dir)) {
        if (name.find(".tmp") != std::string::npos) return true;
    }
    return false;
}

struct ChildResult {
    int code = -1;
    std::string errors;
};

// Runs `body` in a forked child (for limits and identities the test process must not take on);
// the child's error lines come back through a pipe, its return value is the exit code.
ChildResult runInChild(const std::function<int()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        int out = fds[1];
        setErrorSink([out](std::string_view line) {
            std::string l(line);
            l += "\n";
            [[maybe_unused]] auto n = ::write(out, l.data(), l.size());
        });
        ::_exit(body());
    }
    ::close(fds[1]);
    ChildResult r;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.errors.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    return r;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/boxhaul-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        dir_ = root_ / "data";
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }
    fs::path mainFile() const { return dir_ / "settings.json"; }
    fs::path backupFile() const { return dir_ / "settings.json.bak"; }
    void saveValues(const Values& values) {
        SettingsStore s(dir_.string());
        for (const auto& [k, v] : values) s.setInt(k, v);
        ASSERT_TRUE(s.save());
    }

    fs::path root_;
    fs::path dir_;
};

const Values kGood = {{"Coins", 120}, {"Level?Unlocked", 3}};

TEST_F(SettingsStoreTest, ValuesSurviveARestart) {
    const Values values = {
        {"Level?Unlocked", 4},
        {"Mission?Town?2", std::numeric_limits<int32_t>::min()},
        {"Money", std::numeric_limits<int32_t>::max()},
        {"quote \" back\\slash", -1},
        {"line\nbreak\ttab", 7},
        {"\xc3\xbc"
         "ber",
         9},
        {"", 0},
    };
    // The folder does not exist yet, two levels deep.
    SettingsStore first((dir_ / "nested" / "deeper").string());
    for (const auto& [k, v] : values) {
        first.setInt(k, v);
        EXPECT_EQ(first.getInt(k, 12345), v) << k;
        EXPECT_TRUE(first.dirty());
    }
    ErrorCapture errors;
    ASSERT_TRUE(first.save());
    EXPECT_FALSE(first.dirty());

    SettingsStore second((dir_ / "nested" / "deeper").string());
    EXPECT_TRUE(second.load());
    EXPECT_EQ(second.values(), values);
    EXPECT_FALSE(second.dirty());
    EXPECT_FALSE(second.hasKey("Level?Unlocked?"));
    EXPECT_EQ(second.getInt("absent", -5), -5);
    EXPECT_TRUE(errors.lines.empty()) << errors.all();

    // The file is the documented format, so people and tests can read and seed it.
    auto j = nlohmann::json::parse(readFile(dir_ / "nested" / "deeper" / "settings.json"));
    EXPECT_EQ(j["format"], 1);
    EXPECT_EQ(j["values"]["Level?Unlocked"], 4);
}

TEST_F(SettingsStoreTest, HandWrittenFileIsRead) {
    fs::create_directories(dir_);
    writeFile(mainFile(), "{\"format\": 1, \"values\": {\"Garage?Truck\": 2, \"Sound\": 0}}\n");
    SettingsStore s(dir_.string());
    ErrorCapture errors;
    EXPECT_TRUE(s.load());
    EXPECT_EQ(s.values(), (Values{{"Garage?Truck", 2}, {"Sound", 0}}));
    EXPECT_TRUE(errors.lines.empty()) << errors.all();
}

TEST_F(SettingsStoreTest, MemoryOnlyStoreNeverTouchesDisk) {
    SettingsStore s;
    s.setInt("Coins", 3);
    EXPECT_TRUE(s.dirty());
    EXPECT_TRUE(s.save());
    EXPECT_FALSE(s.dirty());
    EXPECT_TRUE(s.load());
    EXPECT_EQ(s.getInt("Coins"), 3);
    EXPECT_FALSE(fs::exists("settings.json"));
}

TEST_F(SettingsStoreTest, PreviousGoodFileIsKeptAsBackupAndUsedWhenTheFileIsDamaged) {
    const Values older = {{"Coins", 1}};
    const Values newer = {{"Coins", 2}, {"Level?Unlocked", 1}};
    saveValues(older);
    saveValues(newer);
    EXPECT_EQ(valuesInFile(mainFile()), newer);
    EXPECT_EQ(valuesInFile(backupFile()), older);
    EXPECT_FALSE(hasTempFiles(dir_));

    writeFile(mainFile(), "{\"format\": 1, \"val");
    SettingsStore s(dir_.string());
    ErrorCapture errors;
    EXPECT_TRUE(s.load());
    EXPECT_EQ(s.values(), older);
}

// The file may be damaged on disk after the game read it (another program, a disk fault): the
// next save must not make that file the backup in place of the last good one.
TEST_F(SettingsStoreTest, ASaveNeverMakesAFileDamagedSinceTheLoadTheBackup) {
    using namespace std::string_literals;
    const Values older = {{"Coins", 1}};
    const Values newer = {{"Coins", 2}, {"Level?Unlocked", 1}};
    const std::string damages[] = {"garbage \x01\xff"s, "{\"format\": 1, \"val"s, ""s,
                                   "{\"format\": 1, \"values\": {\"Coins\": 9}}\0tail"s};
    for (const std::string& damage : damages) {
        SCOPED_TRACE(damage);
        fs::remove_all(dir_);
        saveValues(older);
        saveValues(newer);
        SettingsStore s(dir_.string());
        ErrorCapture errors;
        ASSERT_TRUE(s.load());
        writeFile(mainFile(), damage);
        s.setInt("Coins", 3);
        ASSERT_TRUE(s.save()) << errors.all();
        Values read, want = newer;
        want["Coins"] = 3;
        std::vector<std::string> skipped;
        std::string why;
        EXPECT_TRUE(parseSettingsText(readFile(backupFile()), read, skipped, why)) << why;
        EXPECT_EQ(read, older) << "the last good backup stays";
        EXPECT_EQ(valuesInFile(mainFile()), want);
    }
}

// Saves killed at arbitrary instants must leave a complete old or new file behind every time.
TEST_F(SettingsStoreTest, KilledSavesLeaveTheOldOrTheNewMap) {
    SKIP_IN_BROWSER_BUILD("kills saving child processes");
    Values a;
    Values b;
    for (int i = 0; i < 40; ++i) {
        a["Slot?" + std::to_string(i)] = i;
        b["Slot?" + std::to_string(i)] = -1000 * i - 7;
    }
    saveValues(a);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int sawA = 0;
    int sawB = 0;
    for (int round = 0; round < 300; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            SettingsStore s(dir_.string());
            s.load();
            // The first save writes the map the file does not hold, so a round whose first save
            // is through always changes the file, however slowly the machine runs the child.
            for (unsigned n = s.values() == b ? 1 : 0;; ++n) {
                for (const auto& [k, v] : (n % 2 ? a : b)) s.setInt(k, v);
                if (s.save() && fds[1] >= 0) {
                    if (::write(fds[1], "s", 1) < 0) ::_exit(4);
                    ::close(fds[1]);
                    fds[1] = -1;
                }
            }
        }
        ::close(fds[1]);
        // Every other round the kill waits for the child's first save, so that kills land among
        // later saves on a loaded machine too; the others may land anywhere, start-up included.
        char first = 0;
        if (round % 2) {
            ASSERT_EQ(::read(fds[0], &first, 1), 1) << "round " << round;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(fds[0]);  // only now, so that the child's one write never meets a closed pipe

        SettingsStore check(dir_.string());
        ErrorCapture errors;
        ASSERT_TRUE(check.load()) << "round " << round;
        ASSERT_TRUE(check.values() == a || check.values() == b) << "round " << round;
        ASSERT_TRUE(errors.lines.empty()) << "round " << round << "\n" << errors.all();
        if (fs::exists(backupFile())) {
            Values backup = valuesInFile(backupFile());
            ASSERT_TRUE(backup == a || backup == b) << "round " << round;
        }
        ASSERT_FALSE(hasTempFiles(dir_)) << "round " << round;
        (check.values() == a ? sawA : sawB)++;
    }
    // Both maps were seen, so the kills did land while saves were going on.
    EXPECT_GT(sawA, 0);
    EXPECT_GT(sawB, 0);
}

// Rounds of the kill test below: a few hundred by default; BOXHAUL_KILL_ROUNDS=5000 for a long run
// by hand.
int killRounds() {
    const char* env = std::getenv("BOXHAUL_KILL_ROUNDS");
    return env && std::atoi(env) > 0 ? std::atoi(env) : 300;
}

// A run killed at any instant loses no key whose save had returned: each run adds keys and
// tells the test after every save that worked; after the kill every key told so far, from this
// run and every earlier one, is read back with its value, from a file that is not damaged.
TEST_F(SettingsStoreTest, KilledSavesLoseNoSavedKey) {
    SKIP_IN_BROWSER_BUILD("kills saving child processes");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayMicros(0, 20000);
    Values saved;  // every key a run reported saved, with its value
    const int rounds = killRounds();
    int roundsThatSaved = 0;
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            SettingsStore s(dir_.string());
            s.load();
            // A counter shared by every key, so that a rewrite of an old key is seen too.
            for (int32_t n = 0;; ++n) {
                const std::string key = "Round?" + std::to_string(round) + "?" + std::to_string(n);
                s.setInt(key, n);
                s.setInt("Last?Round", round);
                if (!s.save()) ::_exit(3);
                const std::string line = key + " " + std::to_string(n) + "\n";
                if (::write(fds[1], line.data(), line.size()) < 0) ::_exit(4);
            }
        }
        ::close(fds[1]);
        std::string told;
        char buf[4096];
        // Every other round the kill waits for the run's first save, so that some kills land among
        // later saves however slow the disk is; the others may land anywhere, start-up included.
        if (round % 2) {
            while (told.find('\n') == std::string::npos) {
                ssize_t n = ::read(fds[0], buf, sizeof buf);
                if (n <= 0) break;
                told.append(buf, static_cast<size_t>(n));
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "round " << round << ": the run ended by itself, status " << status;
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) told.append(buf, static_cast<size_t>(n));
        ::close(fds[0]);
        std::istringstream lines(told);
        if (!told.empty()) ++roundsThatSaved;
        for (std::string key, value; lines >> key >> value;) saved[key] = std::stoi(value);

        SettingsStore check(dir_.string());
        ErrorCapture errors;
        ASSERT_TRUE(check.load()) << "round " << round;
        ASSERT_TRUE(errors.lines.empty()) << "round " << round << "\n" << errors.all();
        for (const auto& [key, value] : saved) {
            ASSERT_TRUE(check.hasKey(key)) << "round " << round << ": lost " << key;
            ASSERT_EQ(check.getInt(key), value) << "round " << round << ": " << key;
        }
        ASSERT_TRUE(damagedCopies(dir_, "settings.json").empty()) << "round " << round;
    }
    EXPECT_GE(roundsThatSaved, rounds / 2);
}

struct DamagedCase {
    const char* name;
    std::function<std::string()> bytes;
    const char* reason = "";  // what the report must say of the damage, when the case names it
};

std::string oversized() {
    std::string s = "{\"format\": 1, \"values\": {";
    for (int i = 0; s.size() <= (1u << 20); ++i)
        s += "\"key" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    return s + "\"last\": 1}}";
}

// Wide rather than deep: a million bytes of empty objects in one list.
std::string wide() {
    std::string s = "[";
    while (s.size() < 1000000) s += "{},";
    return s + "{}]";
}

std::string deeplyNested() {
    return "{\"format\": 1, \"values\": {\"a\": " + std::string(100000, '[') + std::string(100000, ']') +
           "}}";
}

TEST_F(SettingsStoreTest, DamagedFileIsReportedKeptAsideAndTheBackupUsed) {
    const std::vector<DamagedCase> cases = {
        {"garbage", [] { return std::string("\x01\x02 not settings at all \xff\xfe"); }},
        {"truncated", [] { return std::string("{\"format\": 1, \"values\": {\"Coins\": 12, \"Lev"); }},
        {"empty", [] { return std::string(); }},
        {"array at the top", [] { return std::string("[1, 2, 3]"); }},
        {"format missing", [] { return std::string("{\"values\": {\"Coins\": 1}}"); }},
        {"format as text", [] { return std::string("{\"format\": \"1\", \"values\": {\"Coins\": 1}}"); }},
        {"newer format", [] { return std::string("{\"format\": 2, \"values\": {\"Coins\": 1}}"); }},
        {"values as a list", [] { return std::string("{\"format\": 1, \"values\": [[\"Coins\", 1]]}"); }},
        {"values missing", [] { return std::string("{\"format\": 1}"); }},
        {"larger than 1 MiB", oversized},
        {"nested 100000 deep", deeplyNested},
        {"350000 empty objects", wide},
        {"a lone number beyond a double", [] { return std::string("1e400"); }},
        {"a value beyond a double",
         [] { return std::string("{\"format\": 1, \"values\": {\"a\": -1e400}}"); }},
        {"a format beyond a double", [] { return std::string("{\"format\": 1e999, \"values\": {}}"); }},
        // The parser takes a NUL for the end of the text: what comes before it must not pass as whole.
        {"a NUL byte after the document",
         [] { return std::string("{\"format\": 1, \"values\": {\"Coins\": 5}}\0garbage", 45); },
         "a NUL byte at line 1, column 38"},
        {"a NUL byte inside a key",
         [] { return std::string("{\"format\": 1, \"values\": {\"Co\0ins\": 5}}", 38); },
         "a NUL byte at line 1, column 29"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::string bad = c.bytes();
        writeFile(mainFile(), bad);
        writeFile(backupFile(), settingsText(kGood));

        SettingsStore s(dir_.string());
        ErrorCapture errors;
        EXPECT_TRUE(s.load());
        EXPECT_EQ(s.values(), kGood);

        auto aside = damagedCopies(dir_, "settings.json");
        ASSERT_EQ(aside.size(), 1u) << errors.all();
        EXPECT_EQ(readFile(aside[0]), bad);
        EXPECT_FALSE(fs::exists(mainFile()));
        const std::string text = errors.all();
        EXPECT_NE(text.find(mainFile().string()), std::string::npos) << text;
        EXPECT_NE(text.find("kept as " + aside[0].string()), std::string::npos) << text;
        EXPECT_NE(text.find("backup"), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;

        // The next save puts a main file back and leaves the good backup alone.
        EXPECT_TRUE(s.dirty());
        ASSERT_TRUE(s.save());
        EXPECT_EQ(valuesInFile(mainFile()), kGood);
        EXPECT_EQ(valuesInFile(backupFile()), kGood);
        EXPECT_EQ(readFile(aside[0]), bad);
    }
}

// Anything but a regular file under the name is reported with what it is and moved aside whole
// (a link is moved, not what it points to); a FIFO is never opened in a way that could block.
TEST_F(SettingsStoreTest, WhatIsNotARegularFileIsReportedAndMovedAside) {
    SKIP_IN_BROWSER_BUILD("node's file system shows a FIFO as a regular file");
    struct Case {
        const char* name;
        std::function<void()> plant;
        const char* reason;
        std::function<bool(const fs::path&)> keptWhole;
    };
    const std::vector<Case> cases = {
        {"folder", [this] { fs::create_directories(mainFile() / "inside"); }, "not a regular file",
         [](const fs::path& p) { return fs::is_directory(p / "inside"); }},
        {"FIFO", [this] { ::mkfifo(mainFile().c_str(), 0600); }, "not a regular file",
         [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
        {"link to nothing", [this] { fs::create_symlink(dir_ / "gone.json", mainFile()); },
         "link to a file that does not exist",
         [this](const fs::path& p) { return fs::read_symlink(p) == dir_ / "gone.json"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.plant();
        writeFile(backupFile(), settingsText(kGood));
        SettingsStore s(dir_.string());
        ErrorCapture errors;
        EXPECT_TRUE(s.load());
        EXPECT_EQ(s.values(), kGood);
        auto aside = damagedCopies(dir_, "settings.json");
        ASSERT_EQ(aside.size(), 1u) << errors.all();
        EXPECT_TRUE(c.keptWhole(aside[0]));
        EXPECT_NE(errors.all().find(c.reason), std::string::npos) << errors.all();
        EXPECT_NE(errors.all().find("using the backup"), std::string::npos) << errors.all();
    }
}

// The writer keeps to the reader's size limit: a map whose file would pass it is not written, the
// old file stays, the fault is reported and the values stay in memory for a later, smaller save.
// The largest map that fits is written and read back whole.
TEST_F(SettingsStoreTest, MapTooLargeForTheFileIsNotWritten) {
    // The keys already saved are among them, since a save keeps what the file holds.
    auto progress = [](int n) {
        Values v = kGood;
        for (int i = 0; i < n; ++i) v["Progress?" + std::to_string(i)] = i;
        return v;
    };
    // The largest number of keys whose file fits, found by halving.
    int fits = 1, fails = 200000;
    while (fails - fits > 1) {
        int mid = (fits + fails) / 2;
        (serializeSettings(progress(mid)).size() <= (1u << 20) ? fits : fails) = mid;
    }
    saveValues(kGood);
    const std::string old = readFile(mainFile());
    {
        SettingsStore s(dir_.string());
        ASSERT_TRUE(s.load());
        for (const auto& [k, v] : progress(fails)) s.setInt(k, v);
        ErrorCapture errors;
        EXPECT_FALSE(s.save());
        EXPECT_TRUE(s.dirty());
        EXPECT_EQ(readFile(mainFile()), old);
        EXPECT_FALSE(hasTempFiles(dir_));
        EXPECT_NE(errors.all().find("more than the 1048576"), std::string::npos) << errors.all();
    }
    Values largest = progress(fits);
    SettingsStore smaller(dir_.string());
    for (const auto& [k, v] : largest) smaller.setInt(k, v);
    ASSERT_TRUE(smaller.save());
    SettingsStore again(dir_.string());
    ErrorCapture errors;
    EXPECT_TRUE(again.load());
    EXPECT_EQ(again.values(), largest);
    EXPECT_TRUE(errors.lines.empty()) << errors.all();
}

// Whatever the reader takes the writer can give back: files as large as the limit allows, in
// the layouts a person or another tool may write, are read whole, and a change to them is saved
// and read back. (A compact file of this size was once read as good and never saved again.)
TEST_F(SettingsStoreTest, FileAsLargeAsTheReaderTakesCanBeSavedAgain) {
    struct LayoutCase {
        const char* name;
        const char* head;
        std::function<std::string(int)> entry;  // the text of key number i, after the first
        const char* tail;
    };
    const std::vector<LayoutCase> cases = {
        {"compact", "{\"format\":1,\"values\":{",
         [](int i) { return ",\"Progress?" + std::to_string(i) + "\":7"; }, "}}"},
        {"one key a line", "{\"format\": 1, \"values\": {",
         [](int i) { return ",\n\"Progress?" + std::to_string(i) + "\": 7"; }, "\n}}\n"},
        // Escapes that read as plain letters are written shorter than they were read.
        {"escaped keys", "{\"format\":1,\"values\":{",
         [](int i) { return ",\"\\u0050rogress\\/" + std::to_string(i) + "\":-0"; }, "}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(dir_, ec);
        fs::create_directories(dir_);
        std::string text = std::string(c.head) + "\"first\":1";
        for (int i = 0;; ++i) {
            std::string more = c.entry(i);
            if (text.size() + more.size() + std::strlen(c.tail) > kMaxSettingsFileBytes) break;
            text += more;
        }
        text += c.tail;
        ASSERT_GT(text.size(), kMaxSettingsFileBytes - 64);
        writeFile(mainFile(), text);
        Values expected;
        std::vector<std::string> skipped;
        std::string why;
        ASSERT_TRUE(parseSettingsText(text, expected, skipped, why)) << why;

        ErrorCapture errors;
        {
            SettingsStore s(dir_.string());
            ASSERT_TRUE(s.load());
            EXPECT_EQ(s.values(), expected);
            s.setInt("first", 2);
            EXPECT_TRUE(s.save()) << errors.all();
        }
        expected["first"] = 2;
        SettingsStore again(dir_.string());
        EXPECT_TRUE(again.load());
        EXPECT_EQ(again.values(), expected);
        EXPECT_TRUE(errors.lines.empty()) << errors.all();
        EXPECT_LE(fs::file_size(mainFile()), kMaxSettingsFileBytes);
    }
}

// Two games on one folder, each saving only what it changed: neither undoes the other's keys,
// and each sees the other's after its own next save.
TEST_F(SettingsStoreTest, SavesMergeWithWhatAnotherGameSaved) {
    saveValues({{"Coins", 0}, {"Sound", 1}, {"Level?Unlocked", 1}});
    SettingsStore a(dir_.string());
    SettingsStore b(dir_.string());
    ASSERT_TRUE(a.load());
    ASSERT_TRUE(b.load());

    a.setInt("Coins", 100);  // the first game earns money
    ASSERT_TRUE(a.save());
    b.setInt("Sound", 0);  // the second, started earlier, turns the sound off
    ASSERT_TRUE(b.save());
    EXPECT_EQ(valuesInFile(mainFile()), (Values{{"Coins", 100}, {"Sound", 0}, {"Level?Unlocked", 1}}));
    EXPECT_EQ(b.getInt("Coins"), 100);

    // A key both change: the later save holds it, and the earlier game takes it at its next save.
    a.setInt("Level?Unlocked", 2);
    b.setInt("Level?Unlocked", 3);
    ASSERT_TRUE(a.save());
    ASSERT_TRUE(b.save());
    a.setInt("Garage?Truck", 1);
    ASSERT_TRUE(a.save());
    const Values last = {{"Coins", 100}, {"Sound", 0}, {"Level?Unlocked", 3}, {"Garage?Truck", 1}};
    EXPECT_EQ(valuesInFile(mainFile()), last);
    EXPECT_EQ(a.values(), last);

    // A file removed by hand meanwhile is written back whole from the game's own map.
    fs::remove(mainFile());
    b.setInt("Sound", 1);
    ASSERT_TRUE(b.save());
    EXPECT_EQ(valuesInFile(mainFile()), (Values{{"Coins", 100}, {"Sound", 1}, {"Level?Unlocked", 3}}));
    EXPECT_FALSE(hasTempFiles(dir_));
}

// A backup that already is the current file (its last save failed after the backup step) makes
// the backup's rename a no-op; the link made for it must not stay behind.
TEST_F(SettingsStoreTest, BackupThatIsAlreadyTheFileLeavesNoTempBehind) {
    SKIP_IN_BROWSER_BUILD("the browser's file system has no hard links");
    saveValues(kGood);
    fs::remove(backupFile());
    fs::create_hard_link(mainFile(), backupFile());
    saveValues({{"Coins", 5}});
    EXPECT_FALSE(hasTempFiles(dir_)) << ::testing::PrintToString(entries(dir_));
    EXPECT_EQ(valuesInFile(backupFile()), kGood);
}

// The sweep at load takes only temporary files no live save holds: while another game holds the
// folder's lock (in the middle of a save) a starting game leaves them, and once the lock is free
// the ones that are left, from saves that were killed, go.
TEST_F(SettingsStoreTest, StartingGameSweepsOnlyTempFilesNoSaveHolds) {
    SKIP_IN_BROWSER_BUILD("the browser's file system grants every lock; its tabs merge in the page");
    saveValues(kGood);
    const fs::path temp = dir_ / "settings.json.tmp-1-0";
    writeFile(temp, "half a save");
    {
        StoreLock otherGameSaving((dir_ / "settings.json.lock").string(), 0);
        ASSERT_TRUE(otherGameSaving.held()) << otherGameSaving.why();
        SettingsStore starting(dir_.string());
        EXPECT_TRUE(starting.load());
        EXPECT_EQ(starting.values(), kGood);
        EXPECT_TRUE(fs::exists(temp));
        // Its own saves wait for the lock and give up, reporting it, rather than freezing.
        starting.setInt("Coins", 1);
        ErrorCapture errors;
        EXPECT_FALSE(starting.save());
        EXPECT_NE(errors.all().find("has held the lock file"), std::string::npos) << errors.all();
    }
    SettingsStore later(dir_.string());
    EXPECT_TRUE(later.load());
    EXPECT_FALSE(fs::exists(temp));
}

// A player who starts the game twice: two processes on one folder, each restarting (a load,
// which sweeps stale temporary files) and saving its own keys round after round, at the same
// time. Every save works, both games' last values are in the file, and no temporary file stays.
TEST_F(SettingsStoreTest, TwoGamesRacingOnOneFolderLoseNothing) {
    SKIP_IN_BROWSER_BUILD("races two processes");
    constexpr int kRounds = 200;
    saveValues(kGood);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> games;
    for (const std::string game : {"A", "B"}) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(go[1]);
            char c;
            if (::read(go[0], &c, 1) != 0) ::_exit(20);  // both start when the pipe closes
            setErrorSink([](std::string_view) {});
            for (int round = 0; round < kRounds; ++round) {
                SettingsStore s(dir_.string());
                if (!s.load()) ::_exit(21);
                // What this game saved last time is still there, whatever the other did.
                if (round > 0 && s.getInt("Game" + game + "?Round", -1) != round - 1) ::_exit(22);
                s.setInt("Game" + game + "?Round", round);
                s.setInt("Game" + game + "?Key" + std::to_string(round), round);
                if (!s.save()) ::_exit(23);
                // A second save in the same run, as the end of a later frame would make.
                s.setInt("Game" + game + "?Frames", round);
                if (!s.save()) ::_exit(24);
            }
            ::_exit(0);
        }
        games.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t pid : games) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    Values expected = kGood;
    for (const std::string game : {"A", "B"}) {
        expected["Game" + game + "?Round"] = kRounds - 1;
        expected["Game" + game + "?Frames"] = kRounds - 1;
        for (int round = 0; round < kRounds; ++round)
            expected["Game" + game + "?Key" + std::to_string(round)] = round;
    }
    EXPECT_EQ(valuesInFile(mainFile()), expected);
    EXPECT_FALSE(hasTempFiles(dir_)) << ::testing::PrintToString(entries(dir_));
}

// Keys of any bytes come back as written (bytes that are not UTF-8 come back replaced).
TEST(SettingsFormat, WrittenTextReadsBackToTheSameMap) {
    const Values values = {{"", 0},
                           {"quote \" and \\", 1},
                           {"tab\tnew\nline", -2147483647 - 1},
                           {"\x01\x1f", 2147483647},
                           {"caf\xc3\xa9 \xe2\x82\xac", 7}};
    Values back;
    std::vector<std::string> skipped;
    std::string why;
    ASSERT_TRUE(parseSettingsText(serializeSettings(values), back, skipped, why)) << why;
    EXPECT_EQ(back, values);
    EXPECT_TRUE(skipped.empty());
    EXPECT_EQ(serializeSettings({}), "{\n  \"format\": 1,\n  \"values\": {}\n}\n");
    EXPECT_EQ(serializeSettings({{"a", 1}, {"b", 2}}),
              "{\n  \"format\": 1,\n  \"values\": {\n    \"a\": 1,\n    \"b\": 2\n  }\n}\n");
    back.clear();
    ASSERT_TRUE(parseSettingsText(serializeSettings({{"bad \xff", 3}}), back, skipped, why)) << why;
    EXPECT_EQ(back, (Values{{"bad \xef\xbf\xbd", 3}}));
}

// A save that keeps failing is tried again on a growing delay and reported once; the save that
// works again is reported once too. Frames come every 1/60 s of a clock the test sets.
TEST_F(SettingsStoreTest, FailedSavesBackOffAndAreReportedOncePerStreak) {
    writeFile(root_ / "blocker", "x");
    const fs::path blocked = root_ / "blocker" / "data";
    SettingsStore s(blocked.string());
    double now = 100;
    s.setClock([&] { return now; });
    s.setInt("Coins", 5);
    ErrorCapture errors;
    std::vector<double> failedAt;
    for (int frame = 0; frame < 600; ++frame, now += 1.0 / 60) {
        int before = s.failedSaves();
        s.saveIfDirty();
        if (s.failedSaves() != before) failedAt.push_back(now - 100);
    }
    // Tried at once, then 1, 2 and 4 seconds after each failure (to the next frame): four attempts
    // in ten seconds of play.
    ASSERT_EQ(failedAt.size(), 4u) << ::testing::PrintToString(failedAt);
    EXPECT_NEAR(failedAt[1], 1, 0.1);
    EXPECT_NEAR(failedAt[2], 3, 0.1);
    EXPECT_NEAR(failedAt[3], 7, 0.1);
    ASSERT_EQ(errors.lines.size(), 1u) << errors.all();
    EXPECT_NE(errors.lines[0].find("cannot save"), std::string::npos);

    // The delay doubles up to a minute and stays there.
    for (int i = 0; i < 20; ++i) {
        now += 1000;
        s.saveIfDirty();
    }
    int failures = s.failedSaves();
    now += 59;
    s.saveIfDirty();
    EXPECT_EQ(s.failedSaves(), failures);
    now += 1.5;
    s.saveIfDirty();
    EXPECT_EQ(s.failedSaves(), failures + 1);
    EXPECT_EQ(errors.lines.size(), 1u) << errors.all();

    // The way clears: the next due attempt works, is reported once, and the streak is over.
    fs::remove(root_ / "blocker");
    now += 61;
    s.saveIfDirty();
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(s.failedSaves(), 0);
    ASSERT_EQ(errors.lines.size(), 2u) << errors.all();
    EXPECT_NE(errors.lines[1].find("again after " + std::to_string(failures + 1) + " failed attempts"),
              std::string::npos)
        << errors.lines[1];
    SettingsStore check(blocked.string());
    EXPECT_TRUE(check.load());
    EXPECT_EQ(check.getInt("Coins"), 5);

    // A new streak is reported again, and retried at once rather than after the old delay.
    writeFile(root_ / "blocker2", "x");
    SettingsStore t((root_ / "blocker2" / "data").string());
    t.setClock([&] { return now; });
    t.setInt("Coins", 1);
    t.saveIfDirty();
    EXPECT_EQ(errors.lines.size(), 3u) << errors.all();
}

TEST_F(SettingsStoreTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    fs::create_directories(dir_);
    const std::vector<std::string> bad = {"first damage", "second damage", "third damage"};
    for (const auto& b : bad) {
        writeFile(mainFile(), b);
        SettingsStore s(dir_.string());
        ErrorCapture errors;
        s.load();
    }
    std::vector<std::string> kept;
    for (const auto& p : damagedCopies(dir_, "settings.json")) kept.push_back(readFile(p));
    std::sort(kept.begin(), kept.end());
    auto expected = bad;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
}

TEST_F(SettingsStoreTest, ValuesThatAreNotInt32AreReportedAndSkipped) {
    fs::create_directories(dir_);
    const std::string text =
        "{\"format\": 1, \"values\": {\"Coins\": 5, \"max\": 2147483647, \"min\": -2147483648,"
        " \"big\": 2147483648, \"small\": -2147483649, \"huge\": 18446744073709551615,"
        " \"fraction\": 1.5, \"whole float\": 2.0, \"text\": \"7\", \"flag\": true, \"none\": null,"
        " \"list\": [1], \"object\": {\"x\": 1}}}";
    writeFile(mainFile(), text);
    writeFile(backupFile(), settingsText({{"Coins", 1}}));

    SettingsStore s(dir_.string());
    {
        ErrorCapture errors;
        EXPECT_TRUE(s.load());
        // The file's own good values are newer than the backup's, so they win.
        EXPECT_EQ(s.values(), (Values{{"Coins", 5}, {"max", 2147483647}, {"min", -2147483647 - 1}}));
        for (const char* key :
             {"big", "small", "huge", "fraction", "whole float", "text", "flag", "none", "list", "object"}) {
            EXPECT_NE(errors.all().find("\"" + std::string(key) + "\" is not a 32-bit integer"),
                      std::string::npos)
                << key << "\n"
                << errors.all();
        }
        // Nothing stored is lost: the file as it was is kept beside the one about to be rewritten.
        auto aside = damagedCopies(dir_, "settings.json");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), text);
        EXPECT_EQ(readFile(mainFile()), text);
    }
    ASSERT_TRUE(s.dirty());
    ASSERT_TRUE(s.save());
    SettingsStore again(dir_.string());
    ErrorCapture errors;
    EXPECT_TRUE(again.load());
    EXPECT_EQ(again.values(), s.values());
    EXPECT_TRUE(errors.lines.empty()) << errors.all();
}

TEST_F(SettingsStoreTest, NothingReadableStartsEmptyAndKeepsBothFilesAside) {
    fs::create_directories(dir_);
    writeFile(mainFile(), "{broken");
    writeFile(backupFile(), "also broken");
    SettingsStore s(dir_.string());
    ErrorCapture errors;
    EXPECT_FALSE(s.load());
    EXPECT_TRUE(s.values().empty());
    ASSERT_EQ(damagedCopies(dir_, "settings.json").size(), 1u);
    ASSERT_EQ(damagedCopies(dir_, "settings.json.bak").size(), 1u);
    EXPECT_EQ(readFile(damagedCopies(dir_, "settings.json.bak")[0]), "also broken");
}

TEST_F(SettingsStoreTest, MissingFileFallsBackToTheBackup) {
    fs::create_directories(dir_);
    writeFile(backupFile(), settingsText(kGood));
    SettingsStore s(dir_.string());
    ErrorCapture errors;
    EXPECT_TRUE(s.load());
    EXPECT_EQ(s.values(), kGood);
}

// A failed write must keep the old file whole, report it and keep the store dirty for a retry.
// The tests run as root, where a read-only mode bit stops nothing, so the faults are made for
// real: a file size limit stands in for a full disk, and a child that gives up root meets a
// folder it may not write.
TEST_F(SettingsStoreTest, FailedWriteLeavesTheOldFileWhole) {
    SKIP_IN_BROWSER_BUILD("makes writes fail inside a child process");
    Values big;
    for (int i = 0; i < 200; ++i) big["Key number " + std::to_string(i)] = i;

    struct FailCase {
        const char* name;
        std::function<void()> arrange;  // in the test process, before the child runs
        std::function<bool()> inChild;  // makes writing fail; false when it cannot
    };
    const std::vector<FailCase> cases = {
        {"full disk", [] {},
         [] {
             ::signal(SIGXFSZ, SIG_IGN);
             rlimit limit{};
             ::getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = 512;
             return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
         }},
        {"no permission",
         [this] {
             fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
             fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
             if (::geteuid() != 0) fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
         },
         [] { return ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
        saveValues(kGood);
        saveValues(kGood);
        const std::string oldMain = readFile(mainFile());
        const std::string oldBackup = readFile(backupFile());
        c.arrange();

        ChildResult r = runInChild([&] {
            if (!c.inChild()) return 10;
            SettingsStore s(dir_.string());
            if (!s.load() || s.values() != kGood) return 11;
            for (const auto& [k, v] : big) s.setInt(k, v);
            if (s.save()) return 12;
            if (!s.dirty()) return 13;
            if (s.values().size() != big.size() + kGood.size()) return 14;
            return 0;
        });
        EXPECT_EQ(r.code, 0) << r.errors;
        EXPECT_EQ(readFile(mainFile()), oldMain);
        EXPECT_EQ(readFile(backupFile()), oldBackup);
        EXPECT_FALSE(hasTempFiles(dir_)) << ::testing::PrintToString(entries(dir_));
        EXPECT_NE(r.errors.find("cannot save " + mainFile().string()), std::string::npos) << r.errors;
    }
}

TEST_F(SettingsStoreTest, FolderThatCannotBeCreatedIsReported) {
    writeFile(root_ / "plain-file", "x");
    SettingsStore s((root_ / "plain-file" / "data").string());
    s.setInt("Coins", 1);
    ErrorCapture errors;
    EXPECT_FALSE(s.save());
    EXPECT_TRUE(s.dirty());
    EXPECT_EQ(s.getInt("Coins"), 1);
    EXPECT_NE(errors.all().find("cannot create the folder"), std::string::npos) << errors.all();
    EXPECT_EQ(readFile(root_ / "plain-file"), "x");
}

}  // namespace
