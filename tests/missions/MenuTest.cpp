// The mode and mission menu: unlocking by the stored counts, choosing a mission, panel moves.
#include "missions/UiFunctions.h"
#include "tests/missions/MissionFixture.h"

namespace {

// Scene loads requested by the menus land in empty scenes.
void emptyScenes(bh::Engine& engine) {
    // Five entries give the indices 0 to 4, which cover the scenes 0, 1 and 2 that the menus ask
    // for.
    engine.scenes().setSceneList({"s0", "s1", "s2", "s3", "s4"});
    // Returning true without creating anything makes the load succeed and leaves the scene empty.
    engine.scenes().setBuilder([](int, bh::SceneManager&) { return true; });
}

// Holds a menu with two lists of five buttons. build() runs no frame, because the menu unlocks its
// buttons in its first one and a test may still have to shorten a list before that.
class MenuTest : public MissionFixture {
protected:
    void build() {
        emptyScenes(engine);
        menu = make("menu")->addComponent<MissionsScript>();
        for (int i = 1; i <= 5; ++i) {
            for (auto* list : {&menu->TownMissionButton, &menu->ForestMissionButton}) {
                auto* b = make("Mission" + std::to_string(i))->addComponent<bh::Button>();
                // Buttons start locked, so one that is pressable later was opened by the menu
                // itself.
                b->interactable = false;
                list->push_back(b);
            }
        }
        menu->LoadImage = hidden("loading");
    }
    // Length of the unbroken run of pressable buttons from the front. With on, on, off, off, off
    // it is 2; with on, on, off, on, off the second loop finds the fourth button and returns -1,
    // so a wrong pattern cannot pass as a count.
    static int pressable(const std::vector<bh::Button*>& buttons) {
        int n = 0;
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (!buttons[i]->interactable) break;
            ++n;
        }
        for (size_t i = static_cast<size_t>(n); i < buttons.size(); ++i)
            if (buttons[i]->interactable) return -1;  // a gap: not a prefix
        return n;
    }

    MissionsScript* menu = nullptr;
};

TEST_F(MenuTest, CountsFromTheStoreUnlockMissionsUpToCountPlusOne) {
    struct Case {
        int32_t town, forest;
        bool stored;
        int townOpen, forestOpen;
        int32_t townRead, forestRead;  // a damaged (negative) count reads as no progress
    };
    const int32_t top = INT32_MAX, bottom = INT32_MIN;
    // A stored 2 opens missions 1 to 3. Counts of 5 and 9 both open five buttons, as there are no
    // more, but 9 is still read as 9. INT32_MAX has to open all five as well, so adding 1 to the
    // count must not overflow. The row with nothing stored comes first because resetMissionState()
    // does not clear the store.
    const Case cases[] = {
        {0, 0, false, 1, 1, 0, 0}, {2, 0, true, 3, 1, 2, 0},  {4, 1, true, 5, 2, 4, 1},
        {5, 9, true, 5, 5, 5, 9},  {-2, 3, true, 1, 4, 0, 3}, {bottom, top, true, 1, 5, 0, top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.town) + "/" + std::to_string(c.forest));
        resetMissionState();
        log.clear();
        if (c.stored) {
            store().setInt(keys::kTownMissions, c.town);
            store().setInt(keys::kForestMissions, c.forest);
        }
        build();
        frame();
        EXPECT_EQ(MissionsScript::TownMissionCount, c.townRead);
        EXPECT_EQ(MissionsScript::ForestMissionCount, c.forestRead);
        EXPECT_EQ(pressable(menu->TownMissionButton), c.townOpen);
        EXPECT_EQ(pressable(menu->ForestMissionButton), c.forestOpen);
        // The town count is logged as read, so a negative stored value appears as 0.
        EXPECT_TRUE(logged(std::to_string(c.townRead)));
    }
}

// A count of 4 would open five buttons, but the list ends after two.
TEST_F(MenuTest, AShortButtonListStopsTheUnlockingWithoutHarm) {
    store().setInt(keys::kTownMissions, 4);
    build();
    // Has to happen before the frame, in which the unlocking runs over the list.
    menu->TownMissionButton.resize(2);
    frame();
    EXPECT_EQ(pressable(menu->TownMissionButton), 2);
}

TEST_F(MenuTest, MissionButtonsSetTheChoiceAndLoadTheGarage) {
    struct Case {
        bool town;
        const char* name;
        int32_t mission;
        bool parts;
        bool loads;
    };
    // A matching name sets the number, and the parts flag becomes true only for forest missions 3
    // to 5. The two names without a match must leave the number, the flag and the loading image
    // alone.
    const Case cases[] = {
        {true, "Mission1", 1, false, true},  {true, "Mission5", 5, false, true},
        {false, "Mission2", 2, false, true}, {false, "Mission3", 3, true, true},
        {false, "Mission4", 4, true, true},  {false, "Mission5", 5, true, true},
        {true, "Other", 7, true, false},     {false, "Mission", 7, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.town ? "town " : "forest ") + c.name);
        resetMissionState();
        build();
        frame();
        // 7 belongs to no button, so a number left untouched can be told from one that was set.
        Mission2Play::MissionNoToPlay = 7;
        MissionsScript::PartsMission = true;   // left from an earlier choice
        Mission2Play::TownMissions = !c.town;  // as if coming back another way
        // A bare object is enough, because the choice is read from its name.
        bh::GameObject* btn = make(c.name);
        c.town ? menu->TownMission(btn) : menu->ForrestMission(btn);
        EXPECT_EQ(Mission2Play::MissionNoToPlay, c.mission);
        EXPECT_EQ(MissionsScript::PartsMission, c.parts);
        EXPECT_EQ(menu->LoadImage->activeSelf(), c.loads);
        // -1 stands for no load requested.
        EXPECT_EQ(engine.scenes().requestedIndex(), c.loads ? 2 : -1);
        // A town button always picks the town chain; a forest one does so only on a match.
        EXPECT_EQ(Mission2Play::TownMissions, c.town ? true : !c.loads);
        frame();  // the load clears the scene for the next case
    }
}

// Two panels, modes and levels, trade places: selecting a chain plays "in" on the levels and "out"
// on the modes, and going back does the reverse. The test supplies the clip names, and the
// component finds the animations itself.
class UiFunctionsTest : public MissionFixture {
protected:
    void build() {
        emptyScenes(engine);
        ui = make("ui")->addComponent<UiFunctions>();
        ui->Levels = make("levels");
        ui->LevelsMode = make("modes");
        for (bh::GameObject* panel : {ui->Levels, ui->LevelsMode}) {
            auto* a = panel->addComponent<bh::Animation>();
            for (const char* clip : {"in", "out"})
                a->clips[clip] = bh::AnimationClip{{{0.0f, {}, {}, {}}, {1.0f, {}, {}, {}}}, false};
        }
        ui->LevelsLoaded = ui->LevelsModeLoaded = "in";
        ui->LevelsRemove = ui->LevelsModeRemove = "out";
        ui->TownLevels = hidden("town");
        ui->ForestLevels = hidden("forest");
        ui->LoadImage = hidden("loading");
        // The back button starts hidden and the main menu button shown, which is the state of the
        // mode page.
        ui->LevelsModeBtn = hidden("back")->addComponent<bh::Button>();
        ui->MainMenuBtn = make("mainMenu")->addComponent<bh::Button>();
        // LevelsAnim and LevelsModeAnim are not set by this method; they are filled in during this
        // frame from the panels.
        frame();
    }
    UiFunctions* ui = nullptr;
};

TEST_F(UiFunctionsTest, SelectionsSwitchListsButtonsAndClips) {
    build();
    ASSERT_NE(ui->LevelsAnim, nullptr);
    ASSERT_NE(ui->LevelsModeAnim, nullptr);
    // The third pass returns to town, so a list that is shown but not hidden again would be
    // noticed.
    for (bool town : {true, false, true}) {
        town ? ui->TownMissionSelection() : ui->ForestMissionSelection();
        EXPECT_EQ(ui->TownLevels->activeSelf(), town);
        EXPECT_EQ(ui->ForestLevels->activeSelf(), !town);
        EXPECT_TRUE(ui->LevelsModeBtn->gameObject().activeSelf());
        EXPECT_FALSE(ui->MainMenuBtn->gameObject().activeSelf());
        EXPECT_EQ(ui->LevelsAnim->clip, "in");
        EXPECT_EQ(ui->LevelsModeAnim->clip, "out");
        EXPECT_TRUE(ui->LevelsAnim->isPlaying());
    }
    ui->BackToLevelMode();
    EXPECT_EQ(ui->LevelsAnim->clip, "out");
    EXPECT_EQ(ui->LevelsModeAnim->clip, "in");
    EXPECT_FALSE(ui->LevelsModeBtn->gameObject().activeSelf());
    EXPECT_TRUE(ui->MainMenuBtn->gameObject().activeSelf());
}

TEST_F(UiFunctionsTest, WaysOutShowTheLoadingImageAndLoad) {
    build();
    ui->LevelMenu();
    EXPECT_TRUE(ui->LoadImage->activeSelf());
    EXPECT_EQ(engine.scenes().requestedIndex(), 1);
    // No frame runs between the two calls, so this request replaces the pending one for scene 1.
    ui->MainMenu();
    EXPECT_EQ(engine.scenes().requestedIndex(), 0);
}

}  // namespace
