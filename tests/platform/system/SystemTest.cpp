// Safe address opening and the validation of build settings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/system/System.h"
#include "tests/support/BrowserBuild.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/Files.h"

using namespace bh;
namespace fs = std::filesystem;

namespace {

using test::ErrorCapture;

// Owns a fresh directory for one test: the constructor creates it and the destructor deletes it
// with whatever was put inside. Declare it before objects that use its files, since locals are
// destroyed in reverse order.
struct TempDir {
    fs::path path;
    TempDir() {
        char pattern[] = "/tmp/boxhaul-system-XXXXXX";
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable array and
        // not a string literal. The assignment copies the result before that array goes out of
        // scope.
        path = ::mkdtemp(pattern);
    }
    ~TempDir() {
        // With an error_code, a failed removal is not thrown as a filesystem_error. An exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

using test::readFile;
using test::writeFile;

// Polls for something another process or thread brings about. It checks every 50 ms for 200
// rounds, about 10 seconds, and returns as soon as the condition holds, so the long limit costs
// time only when a test is failing.
bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 200; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // One last check, because the loop ends on a sleep and the condition may have come true during
    // it.
    return done();
}

TEST(SafeUrl, OnlyPlainHttpsAddressesPass) {
    struct Case {
        std::string url;
        bool safe;
    };
    // Most refused entries differ from a good address in one respect, so a failure points at one
    // rule. The entry with an embedded NUL passes its length, 23, because construction from a
    // plain literal would stop at the NUL and test a harmless address. Port 65536 is one past the
    // largest port, and the 64-letter label is one past the 63 that DNS allows.
    const std::vector<Case> cases = {
        {"https://store.example.com/apps/boxhaul", true},
        {"https://store.example.com/apps/boxhaul-offroad", true},
        {"https://example.com", true},
        {"https://example.com/", true},
        {"https://a.b-c.example.com:8443/details?id=com.example.boxhaul&hl=en#reviews", true},
        {"https://example.com/name%20with%20space", true},
        {"https://192.168.1.10/page", true},
        {"", false},
        {"http://store.example.com/apps/boxhaul", false},
        {"HTTPS://store.example.com/", false},
        {"https:store.example.com", false},
        {"https:/store.example.com", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"mailto:someone@example.com", false},
        {"xdg-open://x", false},
        {" https://example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://?q=1", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n", false},
        {"https://example.com/a\tb", false},
        {"https://example.com/\r\nX-Injected: 1", false},
        {std::string("https://example.com/a\0b", 23), false},
        {"https://example.com/\x7f", false},
        {"https://example.com/\xc3\xa9", false},
        {"https://example.com/;rm -rf ~", false},
        {"https://example.com/;rm", false},
        {"https://example.com/$(reboot)", false},
        {"https://example.com/`id`", false},
        {"https://example.com/'quoted'", false},
        {"https://example.com/\"quoted\"", false},
        {"https://example.com/a|b", false},
        {"https://example.com/a>out", false},
        {"https://example.com/a\\b", false},
        {"https://example.com/%zz", false},
        {"https://example.com/%4", false},
        {"https://user@evil.example.com/", false},
        {"https://example.com@evil.example.com/", false},
        {"https://exa mple.com/", false},
        {"https://example..com/", false},
        {"https://-example.com/", false},
        {"https://.example.com/", false},
        {"https://example.com:/", false},
        {"https://example.com:0/", false},
        {"https://example.com:65536/", false},
        {"https://example.com:80a/", false},
        {"https://[::1]/", false},
        {"https://example.com/" + std::string(2030, 'a'), false},
        {"https://" + std::string(64, 'a') + ".com/", false},
    };
    for (const auto& c : cases) {
        // The quotes in the failure message make an empty address or a leading space visible.
        EXPECT_EQ(System::isSafeUrl(c.url), c.safe) << "\"" << c.url << "\"";
    }
    // The length bound sits just above the longest address that passes.
    std::string longest = "https://example.com/";
    // The prefix is 20 characters, so 2028 letters are added to reach exactly 2048. That length
    // must pass, and one more letter, 2049, must fail.
    longest += std::string(2048 - longest.size(), 'a');
    EXPECT_TRUE(System::isSafeUrl(longest));
    EXPECT_FALSE(System::isSafeUrl(longest + "a"));
}

TEST(OpenUrl, HeadlessPrintsTheAddressAndRefusesUnsafeOnes) {
    // True selects headless mode, in which an accepted address is reported as a line of text that
    // ErrorCapture collects.
    System system(true);
    ErrorCapture errors;
    EXPECT_TRUE(system.openUrl("https://store.example.com/apps/boxhaul"));
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines[0], "open url: https://store.example.com/apps/boxhaul");

    errors.lines.clear();
    // The text after the newline imitates the line printed for an accepted address. If the refusal
    // echoed it raw, the output would seem to show a second, successful opening.
    EXPECT_FALSE(system.openUrl("javascript:alert(1)\nopen url: https://fake.example.com"));
    ASSERT_EQ(errors.lines.size(), 1u);
    // A refused address cannot forge a line of its own.
    EXPECT_EQ(errors.lines[0].find('\n'), std::string::npos);
    // rfind with position 0 can match only at the start, so this is a prefix test. The rest of the
    // message is left open.
    EXPECT_EQ(errors.lines[0].rfind("refused to open", 0), 0u) << errors.lines[0];
}

// Non-zero when a child of this process is left as a zombie.
int zombieChildren() {
    int count = 0;
    // Entries of /proc that are not processes give no text with a closing bracket and are skipped
    // below. So is a process that ends before its stat is read.
    for (const auto& e : fs::directory_iterator("/proc")) {
        std::string stat = readFile(e.path() / "stat");
        // The command name stands in brackets and may itself contain spaces or brackets, so the
        // fields are counted from the last closing bracket. From "123 (xdg-open) Z 100 ..." the
        // text left to parse is "Z 100 ...", giving state Z and parent 100.
        auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        long ppid = 0;
        rest >> state >> ppid;
        // State Z means the child has exited but its parent has not yet waited for it.
        if (ppid == ::getpid() && state == 'Z') ++count;
    }
    return count;
}

// A stand-in opener that records its arguments and stays open until released.
// Puts an executable xdg-open with `script` in `dir` first on PATH; the old PATH comes back
// with restore().
struct OpenerOnPath {
    // A copy is kept because the pointer from getenv may stop being valid once setenv changes the
    // variable.
    std::string oldPath;
    OpenerOnPath(const fs::path& dir, const std::string& script) {
        writeFile(dir / "xdg-open", script);
        // The search along PATH needs the execute bit to accept the script as a program.
        fs::permissions(dir / "xdg-open", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        // getenv gives null when PATH is unset, and a std::string must not be built from null. The
        // old PATH is kept behind the new directory so that the scripts still find tools such as
        // mv, sleep and touch.
        oldPath = path ? path : "";
        ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    }
    // There is no destructor that does this, so whoever creates the object has to call it, or
    // later tests would still find the fake program first.
    void restore() const { ::setenv("PATH", oldPath.c_str(), 1); }
};

// Runs tests against a script that reports its progress through files next to out_. It writes the
// argument count and the arguments to ".part" and renames that to out_, so a test never reads a
// half-written record. Then it waits for ".release", at most 200 rounds of 0.05 s, and finally
// creates ".done".
class FakeOpener : public ::testing::Test {
protected:
    void SetUp() override {
        // The script learns this path from BOXHAUL_FAKE_OUT, which a started program inherits
        // through the environment. The variable must therefore be set before a test calls openUrl.
        out_ = dir_.path / "args";
        opener_ = std::make_unique<OpenerOnPath>(
            dir_.path,
            "#!/bin/sh\n"
            "{ echo \"$#\"; printf '%s\\n' \"$@\"; } > \"$BOXHAUL_FAKE_OUT.part\"\n"
            "mv \"$BOXHAUL_FAKE_OUT.part\" \"$BOXHAUL_FAKE_OUT\"\n"
            "i=0\n"
            "while [ ! -e \"$BOXHAUL_FAKE_OUT.release\" ] && [ $i -lt 200 ]; do sleep 0.05; "
            "i=$((i+1)); done\n"
            "touch \"$BOXHAUL_FAKE_OUT.done\"\n");
        ::setenv("BOXHAUL_FAKE_OUT", out_.c_str(), 1);
    }
    void TearDown() override {
        // Also releases a script whose test stopped early at a failed ASSERT, so that it does not
        // linger for its full 10 seconds.
        writeFile(out_.string() + ".release", "");
        opener_->restore();
        ::unsetenv("BOXHAUL_FAKE_OUT");
    }
    TempDir dir_;
    fs::path out_;
    std::unique_ptr<OpenerOnPath> opener_;
};

TEST_F(FakeOpener, AddressGoesAsOneArgumentWithoutWaitingForTheBrowser) {
    SKIP_IN_BROWSER_BUILD("a page opens addresses in a new tab, not through an opener program");
    // The characters '?', '&' and '#' have a meaning in a shell. If the address went through a
    // shell command line, it would be cut or split and the recorded arguments would differ.
    const std::string url = "https://store.example.com/apps/boxhaul?ref=menu&x=1#top";
    System system(false);
    ErrorCapture errors;
    ASSERT_TRUE(system.openUrl(url)) << errors.all();
    // The opener stays open until released, so it is still running if openUrl did not wait.
    EXPECT_FALSE(fs::exists(out_.string() + ".done"));
    ASSERT_TRUE(waitFor([&] { return fs::exists(out_); }));
    // The first line is the script's argument count, so "1" proves the address arrived whole as a
    // single argument.
    EXPECT_EQ(readFile(out_), "1\n" + url + "\n");

    // The order matters: release the script, see its ".done" file, and only then look for zombies.
    // While the script is still running there is nothing to collect, and the check would pass
    // without proving anything.
    writeFile(out_.string() + ".release", "");
    ASSERT_TRUE(waitFor([&] { return fs::exists(out_.string() + ".done"); }));
    // The exit and its collection come slightly after ".done" appears, so this is polled too.
    EXPECT_TRUE(waitFor([] { return zombieChildren() == 0; }));
    EXPECT_TRUE(errors.lines.empty()) << errors.all();
}

TEST_F(FakeOpener, UnsafeAddressNeverReachesTheOpener) {
    System system(false);
    ErrorCapture errors;
    // A shell would expand ${IFS} to white space, which lets a command carry arguments without a
    // literal space in the address.
    EXPECT_FALSE(system.openUrl("https://example.com/;touch${IFS}/tmp/x"));
    EXPECT_FALSE(system.openUrl("file:///etc/passwd"));
    EXPECT_EQ(errors.lines.size(), 2u) << errors.all();
    // That nothing happens can only be checked after a pause: a script started by mistake gets
    // this long to write its record.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(out_));
}

// The opener's chatter (a desktop's xdg-open prints its errors) lands in the game's log, not in
// the player's terminal, and the game says at once that a browser is on its way.
TEST(OpenUrl, TheOpenersOutputGoesToTheLogAndThePlayerIsTold) {
    SKIP_IN_BROWSER_BUILD("a page opens addresses in a new tab, not through an opener program");
    TempDir dir;
    OpenerOnPath opener(dir.path,
                        "#!/bin/sh\n"
                        "echo \"opening $1\"\n"
                        "echo 'gio: no handler' >&2\n"
                        "exit 4\n");
    // Guards the list, since log lines may arrive from another thread while the test is polling
    // it.
    std::mutex lock;
    std::vector<std::string> logged;
    setLogSink([&](std::string_view line) {
        std::lock_guard<std::mutex> hold(lock);
        // The string_view only borrows the text of the line, so the list stores its own copy.
        logged.emplace_back(line);
    });
    System system(false);
    ErrorCapture errors;
    EXPECT_TRUE(system.openUrl("https://store.example.com/apps/boxhaul"));
    EXPECT_EQ(system.notice(), "Opening your browser…");
    // Kept to show later that the refusal raised a new notice and did not merely leave the old one
    // standing.
    unsigned first = system.noticeSerial();
    auto has = [&](const std::string& line) {
        std::lock_guard<std::mutex> hold(lock);
        return std::find(logged.begin(), logged.end(), line) != logged.end();
    };
    // Covers three separate things: a line from standard output, a line from standard error and
    // the exit code. They are looked up one by one, so their order in the log does not matter.
    EXPECT_TRUE(waitFor([&] {
        return has("xdg-open: opening https://store.example.com/apps/boxhaul") &&
               has("xdg-open: gio: no handler") && has("xdg-open: ended with code 4");
    }));
    // Waits until the script's lines have arrived, so PATH is not changed back while the script is
    // still being started.
    opener.restore();
    EXPECT_TRUE(errors.lines.empty()) << errors.all();

    // A refused address is not hidden behind the same words.
    EXPECT_FALSE(system.openUrl("file:///etc/passwd"));
    EXPECT_EQ(system.notice(), "Could not open the page");
    EXPECT_GT(system.noticeSerial(), first);
    // The sink holds references to the local lock and list, so it must be removed before they are
    // destroyed.
    setLogSink({});
}

TEST(OpenUrl, MissingOpenerIsReported) {
    SKIP_IN_BROWSER_BUILD("a page opens addresses in a new tab, not through an opener program");
    // An empty directory as the whole PATH guarantees that no opener is found, even on a machine
    // that has a real one.
    TempDir empty;
    const char* path = std::getenv("PATH");
    const std::string oldPath = path ? path : "";
    ::setenv("PATH", empty.path.c_str(), 1);
    System system(false);
    ErrorCapture errors;
    EXPECT_FALSE(system.openUrl("https://store.example.com/apps/boxhaul"));
    ::setenv("PATH", oldPath.c_str(), 1);
    // The message has to name the program that was not found, so that the player can tell what to
    // install.
    EXPECT_NE(errors.all().find("xdg-open"), std::string::npos) << errors.all();
}

// Exactly 86 characters of letters, digits, '-' and '_'. Besides being a well-formed value, it is
// the text the tests search for in error messages, to show that a key is never quoted.
const std::string kKey =
    "Q7vR2mXk9LpW4sTn8bYc3HdJ6fGa1ZeUq5oIx0wNrVtKy-Ej_MhBlPiSgOuDzCAF7n2kR9xW4mQ8vL3sT6pY1b";

// Builds a new object on each call, so one case's edit cannot leak into the next. The fill rate,
// latency and seed differ from the defaults 1.0, 0.5 and 1, which lets a test tell a value that
// was read from one that was filled in.
nlohmann::json validBuild() {
    return {{"adKey", kKey},
            {"interstitialUnit", "0123456789abcdef"},
            {"rewardedUnit", "fedcba9876543210"},
            {"bannerUnit", "00ff00ff00ff00ff"},
            {"ownStoreUrl", "https://store.example.com/apps/boxhaul"},
            {"otherStoreUrl", "https://store.example.com/apps/boxhaul-offroad"},
            {"adFillRate", 0.75},
            {"adLatencySeconds", 1.5},
            {"adSeed", 42}};
}

TEST(BuildSettings, ShippedFileIsValid) {
    BuildSettings b;
    std::string error;
    ASSERT_TRUE(loadBuildSettings(std::string(BOXHAUL_ASSETS) + "/config/build.json", b, error)) << error;
    EXPECT_EQ(b.adKey.size(), 86u);
    EXPECT_EQ(b.ownStoreUrl, "https://store.example.com/apps/boxhaul");
    EXPECT_EQ(b.otherStoreUrl, "https://store.example.com/apps/boxhaul-offroad");
    // These three equal the values that ValidFilesLoad expects when the fields are left out, so
    // the shipped file and the defaults agree.
    EXPECT_EQ(b.adFillRate, 1.0);
    EXPECT_EQ(b.adLatencySeconds, 0.5);
    EXPECT_EQ(b.adSeed, 1u);
}

TEST(BuildSettings, ValidFilesLoad) {
    // Other tests cut this key at fixed positions and rely on the length, so a changed key should
    // fail here first.
    ASSERT_EQ(kKey.size(), 86u);
    TempDir dir;
    const fs::path file = dir.path / "build.json";
    struct Case {
        const char* name;
        // Alters a fresh valid object before it is written; the three numbers after it are what
        // loading must then produce.
        std::function<void(nlohmann::json&)> edit;
        double fill, latency;
        unsigned seed;
    };
    // The edge case takes the lowest fill rate and latency, written as whole numbers, and the
    // largest 32-bit seed. They must load as given and not be mistaken for absent values.
    const std::vector<Case> cases = {
        {"all fields", [](nlohmann::json&) {}, 0.75, 1.5, 42},
        {"simulation values left out",
         [](nlohmann::json& j) {
             j.erase("adFillRate");
             j.erase("adLatencySeconds");
             j.erase("adSeed");
         },
         1.0, 0.5, 1},
        {"edge values",
         [](nlohmann::json& j) {
             j["adFillRate"] = 0;
             j["adLatencySeconds"] = 0;
             j["adSeed"] = 4294967295u;
         },
         0.0, 0.0, 4294967295u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto j = validBuild();
        c.edit(j);
        writeFile(file, j.dump(2));
        BuildSettings b;
        std::string error;
        ASSERT_TRUE(loadBuildSettings(file.string(), b, error)) << error;
        EXPECT_EQ(b.adKey, kKey);
        EXPECT_EQ(b.interstitialUnit, "0123456789abcdef");
        EXPECT_EQ(b.rewardedUnit, "fedcba9876543210");
        EXPECT_EQ(b.bannerUnit, "00ff00ff00ff00ff");
        EXPECT_EQ(b.ownStoreUrl, "https://store.example.com/apps/boxhaul");
        EXPECT_EQ(b.otherStoreUrl, "https://store.example.com/apps/boxhaul-offroad");
        // Exact comparison is sound here, because 0, 0.5, 0.75, 1 and 1.5 all have exact binary
        // forms.
        EXPECT_EQ(b.adFillRate, c.fill);
        EXPECT_EQ(b.adLatencySeconds, c.latency);
        EXPECT_EQ(b.adSeed, c.seed);
    }
}

TEST(BuildSettings, BrokenFilesNameTheFieldAndNeverTheKey) {
    TempDir dir;
    const fs::path file = dir.path / "build.json";
    using Edit = std::function<void(nlohmann::json&)>;
    // The returned function runs after this call has ended, so it captures the field and the value
    // by copy.
    auto set = [](const char* field, nlohmann::json value) -> Edit {
        return [=](nlohmann::json& j) { j[field] = value; };
    };
    auto drop = [](const char* field) -> Edit { return [=](nlohmann::json& j) { j.erase(field); }; };
    struct Case {
        const char* name;
        Edit edit;
        std::string field;          // must appear in the error
        // Defaults to the valid key, which most cases leave in the file. Cases that damage the key
        // give the damaged text, or its start, instead.
        std::string secret = kKey;  // must not
    };
    const std::string shortKey = kKey.substr(0, 85);
    const std::string longKey = kKey + "A";
    // Still 86 characters, so only the character check can refuse it, not the length check. The
    // key with a space below likewise swaps one character and keeps the length.
    const std::string badCharKey = kKey.substr(0, 85) + "!";
    const std::string spaceKey = kKey.substr(0, 40) + " " + kKey.substr(41);
    // The rewarded unit given as a number has 16 digits, which would be a valid unit as text, so
    // its type alone must cause the refusal. The seed 4294967296 is one past the 32-bit maximum.
    // The misspelt field is added beside the correct one, so nothing is missing and the unknown
    // name itself must be refused.
    const std::vector<Case> cases = {
        {"key missing", drop("adKey"), "adKey"},
        {"key not text", set("adKey", 12345), "adKey"},
        {"key 85 characters", set("adKey", shortKey), "adKey", shortKey},
        {"key 87 characters", set("adKey", longKey), "adKey", longKey},
        {"key with '!'", set("adKey", badCharKey), "adKey", badCharKey.substr(0, 80)},
        {"key with a space", set("adKey", spaceKey), "adKey", spaceKey.substr(0, 40)},
        {"interstitial missing", drop("interstitialUnit"), "interstitialUnit"},
        {"interstitial 15 characters", set("interstitialUnit", "0123456789abcde"), "interstitialUnit"},
        {"interstitial upper case", set("interstitialUnit", "0123456789ABCDEF"), "interstitialUnit"},
        {"interstitial not hex", set("interstitialUnit", "0123456789abcdeg"), "interstitialUnit"},
        {"rewarded not text", set("rewardedUnit", 1234567890123456), "rewardedUnit"},
        {"rewarded missing", drop("rewardedUnit"), "rewardedUnit"},
        {"banner 17 characters", set("bannerUnit", "0123456789abcdef0"), "bannerUnit"},
        {"own store over http", set("ownStoreUrl", "http://store.example.com/apps/boxhaul"), "ownStoreUrl"},
        {"own store script", set("ownStoreUrl", "javascript:alert(1)"), "ownStoreUrl"},
        {"own store missing", drop("ownStoreUrl"), "ownStoreUrl"},
        {"other store with a shell command", set("otherStoreUrl", "https://store.example.com/;rm -rf ~"),
         "otherStoreUrl"},
        {"other store empty", set("otherStoreUrl", ""), "otherStoreUrl"},
        {"fill rate above 1", set("adFillRate", 1.5), "adFillRate"},
        {"fill rate below 0", set("adFillRate", -0.1), "adFillRate"},
        {"fill rate as text", set("adFillRate", "1"), "adFillRate"},
        {"latency negative", set("adLatencySeconds", -1), "adLatencySeconds"},
        {"latency as text", set("adLatencySeconds", "0.5"), "adLatencySeconds"},
        {"seed negative", set("adSeed", -1), "adSeed"},
        {"seed fractional", set("adSeed", 1.5), "adSeed"},
        {"seed too large", set("adSeed", 4294967296ll), "adSeed"},
        {"misspelt field", set("adFilRate", 0.5), "adFilRate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto j = validBuild();
        c.edit(j);
        writeFile(file, j.dump(2));
        BuildSettings b;
        std::string error;
        EXPECT_FALSE(loadBuildSettings(file.string(), b, error));
        EXPECT_EQ(error.rfind(file.string() + ": " + c.field + ":", 0), 0u) << error;
        EXPECT_EQ(error.find(c.secret), std::string::npos) << error;
        // Looking for just the first 16 characters also catches a message that quotes a shortened
        // key.
        EXPECT_EQ(error.find(kKey.substr(0, 16)), std::string::npos) << error;
        // Nothing half-read is handed out.
        EXPECT_TRUE(b.adKey.empty());
        EXPECT_TRUE(b.ownStoreUrl.empty());
    }
}

TEST(BuildSettings, UnreadableFilesNameTheFileAndNeverTheKey) {
    SKIP_IN_BROWSER_BUILD("node's file system shows a FIFO as a regular file");
    TempDir dir;
    const fs::path file = dir.path / "build.json";
    const std::string valid = validBuild().dump(2);
    // Cut inside the key, where a parser's message would quote the text it stopped at.
    const std::string cut = valid.substr(0, valid.find(kKey) + 40);
    struct Case {
        const char* name;
        // Puts the file into the state under test. It refers to the test's locals and is called
        // after the previous case's leftovers have been removed.
        std::function<void()> arrange;
        std::string says;
    };
    // The huge file is valid JSON followed by spaces, so its size is the only ground for refusal.
    // The FIFO has no writer, and an ordinary open for reading would block forever, so it has to
    // be recognised by its type first. The dangling link gets its own message, apart from the
    // plain missing file.
    const std::vector<Case> cases = {
        {"missing", [&] { fs::remove(file); }, "cannot be read"},
        {"truncated in the key", [&] { writeFile(file, cut); }, "not valid JSON"},
        {"key with a stray quote", [&] { writeFile(file, "{\"adKey\": \"" + kKey + "\"\"}"); },
         "not valid JSON"},
        {"empty", [&] { writeFile(file, ""); }, "not valid JSON"},
        {"a list", [&] { writeFile(file, "[" + valid + "]"); }, "must be a JSON object"},
        {"a folder", [&] { fs::create_directory(file); }, "cannot be read"},
        {"huge", [&] { writeFile(file, valid + std::string(100000, ' ')); }, "cannot be read"},
        {"a number beyond a double",
         [&] {
             // The number is replaced in the text because a JSON object built in memory could not
             // hold it: a double ends near 1.8e308.
             std::string text = valid;
             text.replace(text.find("0.75"), 4, "1e400");
             writeFile(file, text);
         },
         "a number too large at line"},
        {"a FIFO", [&] { ::mkfifo(file.c_str(), 0600); }, "not a regular file"},
        {"a link to nothing", [&] { fs::create_symlink(dir.path / "gone.json", file); },
         "link to a file that does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // The previous case may have left a file, a folder, a FIFO or a link under this name.
        // remove_all handles each, removes a link itself and not its target, and does not treat an
        // absent path as an error.
        fs::remove_all(file, ec);
        c.arrange();
        BuildSettings b;
        std::string error;
        EXPECT_FALSE(loadBuildSettings(file.string(), b, error));
        EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find(kKey.substr(0, 16)), std::string::npos) << error;
        // Characters 24 to 39 are the last 16 of the 40 that the truncated file keeps. A parser
        // message quoting the text just before the break would show these and not the start of the
        // key.
        EXPECT_EQ(error.find(kKey.substr(24, 16)), std::string::npos) << error;
    }
}

}  // namespace
