// The window's remembered size, place, full screen and vsync: written whole, read back, and a
// damaged file reported by field with the defaults used.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/render/WindowPlacement.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;

namespace {

// Saves and loads window placements in a scratch folder that is emptied before each test and
// removed after it. Both calls take the folder, and the loaded struct's known flag tells whether a
// place is remembered; the size survives without it. Damaged input still returns a usable
// placement, with the complaint going to the error log.
class WindowPlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = bh::test::scratchPath("boxhaul-placement");
        // A file left by an interrupted run would spoil the check for a new player; removing a
        // folder that does not exist is no error.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(WindowPlacementTest, WhatIsSavedIsReadBackAndANewPlayerGetsTheDefaults) {
    bh::WindowPlacement fresh = bh::loadWindowPlacement(dir.string());
    EXPECT_FALSE(fresh.known);
    EXPECT_EQ(fresh.width, 1280);
    EXPECT_TRUE(fresh.vsync);
    // Values differ from the defaults checked above, 1600 against 1280 and vsync off against on,
    // so a field lost on the way would come back as its default and fail.
    bh::WindowPlacement p;
    p.known = true;
    p.x = -300;  // a second screen left of the first
    p.y = 40;
    p.width = 1600;
    p.height = 900;
    p.fullscreen = true;
    p.vsync = false;
    std::string error;
    ASSERT_TRUE(bh::saveWindowPlacement(dir.string(), p, error)) << error;
    bh::WindowPlacement back = bh::loadWindowPlacement(dir.string());
    EXPECT_TRUE(back.known);
    EXPECT_EQ(back.x, -300);
    EXPECT_EQ(back.y, 40);
    EXPECT_EQ(back.width, 1600);
    EXPECT_EQ(back.height, 900);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_FALSE(back.vsync);
    // A window never shown as a plain window keeps no place: it opens centred next time.
    p.known = false;
    // This overwrites the first file, so the earlier true must not linger, while the unchanged
    // width of 1600 must still be written.
    ASSERT_TRUE(bh::saveWindowPlacement(dir.string(), p, error)) << error;
    EXPECT_FALSE(bh::loadWindowPlacement(dir.string()).known);
    EXPECT_EQ(bh::loadWindowPlacement(dir.string()).width, 1600);
}

TEST_F(WindowPlacementTest, ADamagedFileIsReportedByFieldAndTheDefaultsUsed) {
    struct Case {
        const char* text;
        const char* named;
    };
    // The rows cover a number out of range at each end (100 and 1e9), a wrong type (1 is not a
    // boolean), a wrong top-level value and text cut short. The last has no field to blame, so
    // just the file is named.
    for (Case c :
         {Case{"{\"width\": 100, \"height\": 720}", "'width'"}, Case{"{\"height\": 1e9}", "'height'"},
          Case{"{\"fullscreen\": 1}", "'fullscreen'"}, Case{"{\"x\": \"left\", \"y\": 0}", "'x'"},
          Case{"[1, 2]", "not an object"}, Case{"{\"width\": ", "window.json"}}) {
        bh::test::writeFile(dir / "window.json", c.text);
        // Made anew for each row, so a name reported for an earlier row cannot satisfy this one.
        bh::test::ErrorCapture errors;
        bh::WindowPlacement p = bh::loadWindowPlacement(dir.string());
        EXPECT_FALSE(p.known) << c.text;
        EXPECT_EQ(p.width, 1280) << c.text;
        EXPECT_EQ(p.height, 720) << c.text;
        EXPECT_NE(errors.all().find(c.named), std::string::npos) << c.text << ": " << errors.all();
        EXPECT_NE(errors.all().find("window.json"), std::string::npos) << errors.all();
    }
}

}  // namespace
