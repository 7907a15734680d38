// The games index: the shipped one, and how a damaged one is reported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/data/GamesIndex.h"
#include "tests/support/Files.h"

using namespace bh;
namespace fs = std::filesystem;

namespace {

// Loads a games index with loadGamesIndex and checks both outcomes. The first test reads the index
// under BOXHAUL_ASSETS and pins its default game, the order and icons of its cards, and that the
// games it names have a JSON file in the assets. The second writes one malformed text after
// another to a single scratch file; each load must return false, give an error with the path and
// the faulty field, and leave the caller's index as it was.
TEST(GamesIndexTest, TheShippedIndexOffersTheThreeGamesAndStartsWithMissions) {
    GamesIndex index;
    std::string error;
    const std::string assets = BOXHAUL_ASSETS;
    ASSERT_TRUE(loadGamesIndex(assets + "/" + kGamesIndexFile, index, error)) << error;
    EXPECT_EQ(index.defaultGame, "missions");
    ASSERT_EQ(index.launcher.size(), 3u);
    const char* games[] = {"missions", "levels", "tour"};
    const char* icons[] = {"flag", "clock", "truck"};
    for (size_t i = 0; i < 3; ++i) {
        const GameCard& c = index.launcher[i];
        EXPECT_EQ(c.game, games[i]);
        EXPECT_EQ(c.icon, icons[i]);
        EXPECT_FALSE(c.title.empty());
        EXPECT_FALSE(c.blurb.empty());
        EXPECT_TRUE(fs::exists(assets + "/games/" + c.game + ".json")) << c.game;
    }
    EXPECT_EQ(index.launcher[0].colour, Vec4(0.90f, 0.42f, 0.16f, 1));
    EXPECT_TRUE(fs::exists(assets + "/games/" + index.defaultGame + ".json"));
}

TEST(GamesIndexTest, ADamagedIndexNamesTheFileAndTheFieldAndChangesNothing) {
    const fs::path dir = bh::test::scratchPath("boxhaul_games_index");
    fs::create_directories(dir);
    const std::string path = (dir / "index.json").string();
    // A complete card, so that in the cases that use it the fault lies elsewhere in the text.
    const std::string card =
        R"({"game": "g", "title": "T", "blurb": "B", "icon": "flag", "colour": [1, 0, 0, 1]})";
    struct Case {
        std::string text;
        std::string field;
    };
    // The field is matched as a substring of the error. The first text is cut off in the middle,
    // so there is no field to name and only the file is expected. With a good card before {"game":
    // "h"}, the error must count to launcher[1] and stop at its missing title.
    const Case cases[] = {
        {"{\"default\": ", "index.json"},
        {"[1]", "expected an object"},
        {"{\"launcher\": [" + card + "]}", "'default'"},
        {"{\"default\": \"\", \"launcher\": [" + card + "]}", "'default'"},
        {"{\"default\": \"g\"}", "'launcher'"},
        {"{\"default\": \"g\", \"launcher\": []}", "'launcher'"},
        {"{\"default\": \"g\", \"launcher\": [3]}", "'launcher[0]'"},
        {"{\"default\": \"g\", \"launcher\": [" + card + ", {\"game\": \"h\"}]}", "'launcher[1].title'"},
        {R"({"default": "g", "launcher": [{"game": "g", "title": "T", "blurb": "B", "icon": 4}]})",
         "'launcher[0].icon'"},
        {R"({"default": "g", "launcher": [{"game": "g", "title": "T", "blurb": "B", "icon": "i", "colour": [1, 0, 0]}]})",
         "'launcher[0].colour'"},
        {R"({"default": "g", "launcher": [{"game": "g", "title": "T", "blurb": "B", "icon": "i", "colour": [2, 0, 0, 1]}]})",
         "'launcher[0].colour'"},
    };
    for (const Case& c : cases) {
        test::writeFile(path, c.text);
        GamesIndex index;
        // A value no case contains, so a load that writes to the index before it has checked
        // everything shows up.
        index.defaultGame = "kept";
        std::string error;
        EXPECT_FALSE(loadGamesIndex(path, index, error)) << c.text;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << c.text << "\n" << error;
        EXPECT_EQ(index.defaultGame, "kept") << c.text;
        EXPECT_TRUE(index.launcher.empty()) << c.text;
    }
    fs::remove_all(dir);
}

}  // namespace
