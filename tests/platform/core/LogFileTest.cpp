// The game's log in a file: the lines as given, the terminal left alone unless asked, the
// previous run kept, and a cap on the size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

TEST_F(LogFileTest, ANewRunKeepsTheLastRunsFileBesideItAndStopsAtTheCap) {
    std::string error;
    ASSERT_TRUE(bh::logToFile(path, false, error, 1024)) << error;
    bh::logLine("first run");
    // Reopening the same path stands for a new run, with no return to stdout in between.
    ASSERT_TRUE(bh::logToFile(path, false, error, 64)) << error;
    for (int i = 0; i < 20; ++i) bh::logLine("line " + std::to_string(i));
    bh::logToStdout();
    EXPECT_EQ(bh::test::readFile(path + ".old"), "first run\n");
    std::string now = bh::test::readFile(path);
    EXPECT_EQ(now.rfind("line 0\n", 0), 0u) << now;
    EXPECT_NE(now.find("log limit reached"), std::string::npos) << now;
    EXPECT_EQ(now.find("line 19"), std::string::npos) << now;
    // The extra 80 bytes leave room for the limit message.
    EXPECT_LT(now.size(), 64u + 80u);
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
