// The keys on every kind of screen of the shipped games: where the highlight starts and goes,
// what Return presses, and where Escape (a pad's B) leads. Each case plays a short autopilot
// script from a fresh start and looks at the scene, the highlighted button and one object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Ui.h"
#include "tests/support/ShippedRoutes.h"

using namespace bh;

namespace {

struct KeysCase {
    const char* what;
    const char* game;
    // Autopilot lines; "K name" taps a key (down and up, then three frames).
    std::vector<std::string> steps;
    int scene;
    const char* focus;   // path of the highlighted button, "" for none
    const char* hidden;  // an object (by name) that must not be active at the end, or ""
    const char* shown;   // an object (by name) that must be active at the end, or ""
};

// Keys into the town missions list of the mission menu, the highlight on its first card.
const std::vector<std::string> kTownList = {"K submit", "K submit", "wait 0.6", "K submit", "wait 0.8"};
// A tour level started by keys and driven for a moment.
const std::vector<std::string> kTourDriving = {"K submit", "K submit", "K submit",
                                               "wait 1.2", "K submit", "wait 1"};
// Timed level 1 finished: the level-complete panel is up.
const std::vector<std::string> kLevelWon = {"load 1",
                                            "wait 1.2",
                                            "K submit",
                                            "K submit",
                                            "wait 1.5",
                                            "K submit",
                                            "wait 0.5",
                                            "place tag:car at name:nearFinish",
                                            "axis Vertical 1",
                                            "wait 4",
                                            "axis Vertical release",
                                            "wait 1"};

using test::operator+;

class FocusAndBackKeysTest : public ::testing::TestWithParam<KeysCase> {};

TEST_P(FocusAndBackKeysTest, Screen) {
    const KeysCase& c = GetParam();
    Engine engine(test::shippedGame(c.game));
    ASSERT_TRUE(engine.start());
    test::Steps lines;
    for (const std::string& s : c.steps) {
        if (s.rfind("K ", 0) == 0)
            lines.insert(lines.end(),
                         {"key " + s.substr(2) + " down", "key " + s.substr(2) + " up", "frames 3"});
        else
            lines.push_back(s);
    }
    ASSERT_EQ(test::runSteps(engine, lines), kExitOk);
    EXPECT_EQ(engine.scenes().currentIndex(), c.scene);
    Button* focused = engine.ui().focused();
    EXPECT_EQ(focused ? focused->gameObject().path() : "", c.focus);
    if (*c.hidden) {
        GameObject* o = engine.scenes().findByName(c.hidden);
        EXPECT_TRUE(!o || !o->activeInHierarchy()) << c.hidden << " is still up";
    }
    if (*c.shown) {
        GameObject* o = engine.scenes().findByName(c.shown);
        EXPECT_TRUE(o && o->activeInHierarchy()) << c.shown << " is not up";
    }
}

const KeysCase kCases[] = {
    // The main menu and the mission menu.
    {"first_return_only_shows_the_highlight", "missions", {"K submit"}, 0, "Canvas/Play", "", ""},
    {"return_presses_the_highlight",
     "missions",
     {"K submit", "K submit"},
     1,
     "Canvas/LevelsMode/townCard",
     "",
     ""},
    {"the_hidden_list_is_no_stop_beside_the_cards",
     "missions",
     {"K submit", "K submit", "wait 0.6", "K right", "K right", "K right"},
     1,
     "Canvas/LevelsMode/forestCard",
     "",
     ""},
    {"town_list_left_of_the_first_card_is_back", "missions", kTownList + std::vector<std::string>{"K left"},
     1, "Canvas/LevelsModeBtn", "", ""},
    {"town_list_tab_from_back_is_the_first_card", "missions",
     kTownList + std::vector<std::string>{"K left", "K next"}, 1, "Canvas/Levels/TownLevels/Mission1", "",
     ""},
    {"town_list_back_goes_to_the_mode_cards", "missions",
     kTownList + std::vector<std::string>{"K back", "wait 0.8"}, 1, "Canvas/LevelsMode/townCard", "", ""},
    {"mode_cards_back_goes_to_the_main_menu",
     "missions",
     {"K submit", "K submit", "wait 0.6", "K back", "wait 1"},
     0,
     "Canvas/Play",
     "",
     ""},
    // The garage's pop-up closes on Escape and leaves the garage where it was.
    {"garage_popup_closes_on_escape",
     "missions",
     {"load 2", "wait 1", "press op:VehicleSelection.NextVehicle", "frames 2", "press op:GarageLabels.Ask",
      "frames 2", "K back"},
     2,
     "Canvas/Buy",
     "NotEnoughMoney",
     ""},
    // A key once used, the pointer working the menus after it: the mission intro still comes
    // up highlighted, and Return starts the run.
    {"intro_return_starts_after_pointer_presses",
     "missions",
     {"K submit", "press op:menuScript.LoadScene 1", "frames 2", "press op:UiFunctions.TownMissionSelection",
      "wait 0.6", "press path:Canvas/Levels/TownLevels/Mission1", "frames 2",
      "press op:VehicleSelection.SelectedVehicle", "frames 2", "wait 1", "K submit", "wait 2"},
     3,
     "",
     "InfoPanel",
     ""},
    // A mission's result panel: Escape is its MENU, back to the mission menu.
    {"town_failed_back_goes_to_the_mission_menu", "missions",
     test::kTownMission1 + test::Steps{"press name:Start", "wait 45", "K back", "wait 2"}, 1,
     "Canvas/LevelsMode/townCard", "", ""},
    // The tour.
    {"tour_list_shows_the_highlight",
     "tour",
     {"K submit", "K submit"},
     1,
     "MenuCanvas/LevelStrip/Cards/Level1",
     "",
     ""},
    {"tour_list_back_goes_to_the_main_menu",
     "tour",
     {"K submit", "K submit", "K back", "frames 2"},
     0,
     "Canvas/StartTour",
     "",
     ""},
    {"tour_level_starts_on_start",
     "tour",
     {"K submit", "K submit", "K submit", "wait 1.2"},
     3,
     "RigCanvas/MainPanel/StartButton",
     "",
     ""},
    {"tour_driving_shows_no_highlight", "tour", kTourDriving, 3, "", "MainPanel", ""},
    {"tour_escape_while_driving_pauses", "tour", kTourDriving + std::vector<std::string>{"K back"}, 3,
     "RigCanvas/PausePanel/Card/Resume", "", "PausePanel"},
    {"tour_escape_again_resumes", "tour", kTourDriving + std::vector<std::string>{"K back", "K back"}, 3, "",
     "PausePanel", ""},
    {"tour_restart_leaves_no_highlight_on_pause", "tour",
     kTourDriving + std::vector<std::string>{"K pause", "K down", "K submit", "wait 2.5"}, 3, "",
     "PausePanel", ""},
    {"tour_main_panel_back_goes_to_the_level_list",
     "tour",
     {"K submit", "K submit", "K submit", "wait 1.2", "K back", "wait 1.2"},
     1,
     "MenuCanvas/LevelStrip/Cards/Level1",
     "",
     ""},
    // The timed levels: Escape shows the exit question on the safe answer; Return keeps
    // playing, a second Escape closes it.
    {"levels_escape_highlights_stay",
     "levels",
     {"load 1", "wait 1.2", "key back down", "frames 3", "key back up", "frames 2"},
     1,
     "hud/exitpanel/exitpanelCard/exitNo",
     "",
     "exitpanel"},
    {"levels_escape_then_return_stays",
     "levels",
     {"load 1", "wait 1.2", "key back down", "frames 3", "key back up", "frames 2", "K submit"},
     1,
     "hud/starting/cards/b1",
     "exitpanel",
     ""},
    {"levels_second_escape_closes",
     "levels",
     {"load 1", "wait 1.2", "key back down", "frames 3", "key back up", "frames 2", "key back down",
      "frames 3", "key back up", "frames 2"},
     1,
     "hud/starting/cards/b1",
     "exitpanel",
     ""},
    {"levels_exit_panel_stays_while_back_is_held",
     "levels",
     {"load 1", "wait 1.2", "key back down", "frames 3", "key back up", "frames 2", "key back down",
      "frames 3"},
     1,
     "hud/exitpanel/exitpanelCard/exitNo",
     "",
     "exitpanel"},
    {"levels_won_highlights_next_level", "levels", kLevelWon, 1,
     "hud/levelCompletePanel/levelCompletePanelCard/doneLevels", "", "levelCompletePanel"},
    {"levels_next_level_focuses_level_two", "levels",
     kLevelWon + std::vector<std::string>{"K submit", "wait 1"}, 1, "hud/starting/cards/b2",
     "levelCompletePanel", "starting"},
};

INSTANTIATE_TEST_SUITE_P(Keys, FocusAndBackKeysTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeysCase>& tested) {
                             return std::string(tested.param.what);
                         });

}  // namespace
