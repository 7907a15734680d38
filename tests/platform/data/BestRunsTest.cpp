// Best runs: the first finished run is kept, a better one replaces it and a worse one does not;
// missions go by money first; a damaged or foreign file never blocks a new best; level names
// never reach outside the folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/data/BestRuns.h"

using namespace bh;
namespace fs = std::filesystem;

namespace {

// Builds a run that differs from others only in level, time and money. Steps follow the time at 60
// a second, so 40 s gives 2400 of them, and there is one pose more than the whole groups of
// poseEvery steps.
Replay run(const std::string& level, float seconds, int32_t money = 0) {
    Replay r;
    r.gameVersion = "0.1.0";
    r.level = level;
    r.finishTime = seconds;
    r.money = money;
    r.steps.assign(static_cast<size_t>(seconds * 60), RunStep{1.0f, 0.0f, false});
    r.poses.assign(r.steps.size() / r.poseEvery + 1, BodyPose{});
    return r;
}

class BestRunsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's final name over the X's, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/boxhaul-best-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }
    // Reads the best back from the disk through load. A failed load gives -1, which no run in
    // these tests has as its time.
    float storedTime(BestRuns& best, const std::string& level) {
        Replay r;
        std::string error;
        return best.load(level, r, error) ? r.finishTime : -1.0f;
    }
    fs::path root;
};

}  // namespace

TEST_F(BestRunsTest, TheFirstFinishIsKeptAndOnlyABetterOneReplacesIt) {
    // SetUp makes only the root, so the runs folder does not exist yet: the first load must fail,
    // and the first offer must make the folder.
    BestRuns best((root / "runs").string());
    std::string error;
    EXPECT_EQ(storedTime(best, "levels/1"), -1.0f);
    EXPECT_EQ(best.offer(run("levels/1", 40), false, error), BestRuns::Offer::NewBest) << error;
    EXPECT_EQ(best.offer(run("levels/1", 45), false, error), BestRuns::Offer::NotBetter);
    EXPECT_EQ(storedTime(best, "levels/1"), 40.0f);
    EXPECT_EQ(best.offer(run("levels/1", 38.5f), false, error), BestRuns::Offer::NewBest);
    EXPECT_EQ(storedTime(best, "levels/1"), 38.5f);
    // Each level has its own best, and no temp file is left beside them.
    EXPECT_EQ(best.offer(run("levels/2", 50), false, error), BestRuns::Offer::NewBest);
    EXPECT_EQ(storedTime(best, "levels/1"), 38.5f);
    size_t files = 0;
    // Two levels were offered, so exactly two files may be here. The extension check would catch a
    // leftover under another ending.
    for (const auto& e : fs::directory_iterator(root / "runs")) {
        EXPECT_EQ(e.path().extension(), ".bhrun") << e.path();
        ++files;
    }
    EXPECT_EQ(files, 2u);
}

TEST_F(BestRunsTest, MissionsGoByMoneyThenByTime) {
    struct Case {
        float storedSeconds;
        int32_t storedMoney;
        float seconds;
        int32_t money;
        bool better;
    };
    const Case cases[] = {
        {30, 100, 40, 120, true},   // more money, though slower
        {30, 100, 20, 80, false},   // faster, but less money
        {30, 100, 25, 100, true},   // the same money, faster
        {30, 100, 30, 100, false},  // the same run again
    };
    for (const Case& c : cases) {
        // The new run goes first and the stored one second. The last argument chooses the mission
        // rule, where money decides before time.
        EXPECT_EQ(
            BestRuns::beats(run("m", c.seconds, c.money), run("m", c.storedSeconds, c.storedMoney), true),
            c.better)
            << c.seconds << " s, $" << c.money;
    }
    // With false the $500 counts for nothing: 20 s beats 30 s.
    EXPECT_TRUE(BestRuns::beats(run("l", 20, 0), run("l", 30, 500), false));  // levels: time alone
}

TEST_F(BestRunsTest, ADamagedOrForeignFileIsReportedAndANewBestReplacesIt) {
    BestRuns best((root / "runs").string());
    fs::create_directories(root / "runs");
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {"not a replay", "{\"format\":1}", "bad magic"},
        {"cut short", encodeReplay(run("tour/1", 30)).substr(0, 40), "check sum"},
        {"a run of another level", encodeReplay(run("tour/2", 30)), "not of \"tour/1\""},
    };
    for (const Case& c : cases) {
        // The stream is a temporary, closed at the end of the statement, so the bytes are in the
        // file before load opens it. Truncating also clears the good run that the previous case
        // left there.
        std::ofstream(best.pathOf("tour/1"), std::ios::binary | std::ios::trunc) << c.bytes;
        Replay r;
        // A marker: if it survives, the failed load did not touch the caller's replay.
        r.level = "kept";
        std::string error;
        EXPECT_FALSE(best.load("tour/1", r, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("tour-1.bhrun"), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(r.level, "kept") << c.what;
        // 99 s is slower than the 30 s run the bytes were made from. It still wins, because a file
        // that load refuses does not count as a best.
        EXPECT_EQ(best.offer(run("tour/1", 99), false, error), BestRuns::Offer::NewBest) << c.what;
        EXPECT_EQ(storedTime(best, "tour/1"), 99.0f) << c.what;
    }
}

TEST_F(BestRunsTest, AFolderThatCannotBeWrittenFailsAndSaysWhy) {
    // A plain file takes the folder's name, so nothing can be created beneath it, whatever rights
    // the test runs with.
    std::ofstream(root / "runs") << "a file where the folder should be";
    BestRuns best((root / "runs").string());
    std::string error;
    EXPECT_EQ(best.offer(run("levels/1", 40), false, error), BestRuns::Offer::Failed);
    EXPECT_NE(error.find("runs"), std::string::npos) << error;
}

TEST(BestRunsNames, LevelNamesStayInsideTheFolder) {
    struct Case {
        const char* level;
        const char* file;
    };
    // A slash becomes a dash; dots, spaces and line breaks become underscores. So ".." turns into
    // "__" and can no longer climb, and an empty name still gives a file name.
    const Case cases[] = {
        {"levels/3", "levels-3.bhrun"},
        {"missions/town/1", "missions-town-1.bhrun"},
        {"../../etc/passwd", "__-__-etc-passwd.bhrun"},
        {"a b\n", "a_b_.bhrun"},
        {"", "_.bhrun"},
    };
    for (const Case& c : cases) EXPECT_EQ(BestRuns::fileNameOf(c.level), c.file) << c.level;
}
