// The game's log in a file: the lines as given, the terminal left alone unless asked, the
// previous run kept, repeats folded, and a bound on the size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "tests/support/BrowserBuild.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder and a log path inside it. The log target is shared by the whole
// process, so it has to be put back after every test.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = bh::test::scratchPath("boxhaul-log");
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "boxhaul.log").string();
    }
    void TearDown() override {
        // Runs even when an ASSERT ended the test early, so later tests don't log into this file.
        // It comes before the folder is removed, while the file may still be open.
        bh::logToStdout();
        fs::remove_all(dir);
    }
    fs::path dir;
    std::string path;
};

TEST_F(LogFileTest, LinesGoToTheFileAndToStdoutOnlyWhenEchoed) {
    SKIP_IN_BROWSER_BUILD("captures the process's stdout descriptor");
    // Both passes use the same path, so the exact comparison below also shows that the second pass
    // starts a new file instead of appending.
    for (bool echo : {false, true}) {
        std::string error;
        ASSERT_TRUE(bh::logToFile(path, echo, error)) << error;
        ::testing::internal::CaptureStdout();
        bh::logLine("wa0");
        bh::logLine("**************************************************");
        std::string printed = ::testing::internal::GetCapturedStdout();
        // The log leaves the file before it is read back.
        bh::logToStdout();
        EXPECT_EQ(bh::test::readFile(path), "wa0\n**************************************************\n")
            << echo;
        EXPECT_EQ(printed, echo ? "wa0\n**************************************************\n" : "") << echo;
    }
    // Back on stdout once the file is closed.
    ::testing::internal::CaptureStdout();
    bh::logLine("3");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "3\n");
}

TEST_F(LogFileTest, ANewRunKeepsTheLastRunsFileBesideItAndAFullFileIsMovedAside) {
    std::string error;
    ASSERT_TRUE(bh::logToFile(path, false, error, 1024)) << error;
    bh::logLine("first run");
    ASSERT_TRUE(bh::logToFile(path, false, error, 64)) << error;
    for (int i = 0; i < 20; ++i) bh::logLine("line " + std::to_string(i));
    bh::logToStdout();
    EXPECT_EQ(bh::test::readFile(path + ".old"), "first run\n");
    // Each file stays within the limit; the newest lines are in the current file and the part
    // before them beside it, so a long run keeps its latest history in bounded space.
    std::string now = bh::test::readFile(path), before = bh::test::readFile(path + ".1");
    EXPECT_LE(now.size(), 64u) << now;
    EXPECT_LE(before.size(), 64u) << before;
    EXPECT_NE(now.find("line 19\n"), std::string::npos) << now;
    EXPECT_NE(before.find("line "), std::string::npos) << before;
    EXPECT_EQ(before.find("line 19"), std::string::npos) << before;
}

// A line written frame after frame (the tour's marker line in its menus) is kept once, with a
// count of the repeats when something else comes or the run ends.
TEST_F(LogFileTest, RepeatedLinesFoldIntoOneLineWithACount) {
    SKIP_IN_BROWSER_BUILD("captures the process's stdout descriptor");
    const std::string stars = "**************************************************";
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string file;
    };
    std::vector<std::string> many(3000, stars);
    many.push_back("show interstitial");
    const std::vector<Case> cases = {
        {"no repeats", {"wa0", "waqa0", "wa1"}, "wa0\nwaqa0\nwa1\n"},
        {"a run of repeats, then another line", many,
         stars + "\n(the line above came 2999 more times)\nshow interstitial\n"},
        {"one repeat at the end of the run", {"1", "7", "7"}, "1\n7\n(the line above came 1 more time)\n"},
        {"lines that alternate are all kept", {"a", "b", "a", "b"}, "a\nb\na\nb\n"},
    };
    for (const Case& c : cases) {
        for (bool echo : {false, true}) {
            std::string error;
            ASSERT_TRUE(bh::logToFile(path, echo, error)) << error;
            ::testing::internal::CaptureStdout();
            for (const std::string& line : c.lines) bh::logLine(line);
            bh::logToStdout();
            std::string printed = ::testing::internal::GetCapturedStdout();
            EXPECT_EQ(bh::test::readFile(path), c.file) << c.name;
            EXPECT_EQ(printed, echo ? c.file : "") << c.name;
        }
    }
}

TEST_F(LogFileTest, AFolderThatCannotHoldTheFileIsReportedAndTheLogStaysOnStdout) {
    SKIP_IN_BROWSER_BUILD("captures the process's stdout descriptor");
    std::string error;
    // SetUp never creates the folder "missing", so the file can't be opened.
    EXPECT_FALSE(bh::logToFile((dir / "missing" / "boxhaul.log").string(), false, error));
    EXPECT_NE(error.find("missing/boxhaul.log"), std::string::npos) << error;
    ::testing::internal::CaptureStdout();
    bh::logLine("show banner");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "show banner\n");
}

}  // namespace
