// The main menu scene of each game: wiring, first-run look, and the buttons into the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"
#include "shell/AdsManager.h"
#include "shell/addScript.h"
#include "shell/mainCameraRotation.h"
#include "shell/mainmenuAI.h"
#include "shell/menuScript.h"
#include "tests/support/EngineFixture.h"

using namespace bh;

namespace {

// One row for each game's menu. The same three tests run on every row, each on a newly started
// engine with that game's shipped scene, and they look up buttons by the class and operation names
// bound to them.
struct MenuCase {
    const char* game;
    std::vector<int32_t> entries;  // the scenes the play buttons enter, in button order
};

class MenuScene : public ::testing::TestWithParam<MenuCase> {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>(bh::test::shippedGame(GetParam().game));
        ASSERT_TRUE(engine->start());
    }
    // Every button bound to `cls.op`, in scene order.
    std::vector<Button*> bound(const std::string& cls, const std::string& op) {
        // The order found here matters, because the play button test compares it with the entries
        // list. The break keeps a button with two matching bindings from being listed twice.
        std::vector<Button*> out;
        engine->scenes().forEachObject([&](GameObject& o) {
            if (Button* b = o.getComponent<Button>())
                for (const ButtonBinding& x : b->onClick)
                    if (x.className == cls && x.operation == op) {
                        out.push_back(b);
                        break;
                    }
        });
        return out;
    }
    std::unique_ptr<Engine> engine;
};

TEST_P(MenuScene, MenuIsWiredAndShowsTheFirstRunDefaults) {
    SceneManager& s = engine->scenes();
    auto menus = s.findObjectsOfType<mainmenuAI>(true);
    // Fatal checks come first, since the lines after them index the list and follow the pointers.
    ASSERT_EQ(menus.size(), 1u);
    mainmenuAI* m = menus[0];
    ASSERT_TRUE(m->playerChoice && m->gyro && m->steer && m->arrow && m->tick && m->cross);
    EXPECT_FALSE(m->playerChoice->activeSelf()) << "the options panel opens on request";
    // The scene's own state is what a first run shows: tilt steering, sound on.
    EXPECT_TRUE(m->gyro->gameObject().activeSelf());
    EXPECT_FALSE(m->steer->gameObject().activeSelf());
    EXPECT_FALSE(m->arrow->gameObject().activeSelf());
    EXPECT_TRUE(m->tick->gameObject().activeSelf());
    EXPECT_FALSE(m->cross->gameObject().activeSelf());

    ASSERT_EQ(s.findObjectsOfType<menuScript>().size(), 1u);
    EXPECT_FALSE(s.findObjectsOfType<menuScript>()[0]->loadingImage->activeSelf());
    // Bindings are plain strings, so the compiler cannot notice a renamed operation. Exactly one
    // button for each also catches a copy left in the scene.
    for (const char* op : {"OptionsButton", "selectController", "toggleSound", "MoreGames", "EndGame"})
        EXPECT_EQ(bound("mainmenuAI", op).size(), 1u) << op;
    EXPECT_EQ(bound("ApplicationManager", "Quit").size(), 1u);
    EXPECT_FALSE(bound("ObjectSwitch", "hide").empty()) << "a way to close the options";
}

TEST_P(MenuScene, PlayButtonsAskForAnInterstitialThenLoadTheirScene) {
    std::vector<int32_t> entered;
    for (Button* b : bound("menuScript", "LoadScene")) {
        // The order of the two bindings is part of the rule: the interstitial is asked for first,
        // then the scene is loaded. The size is checked fatally because both entries are indexed
        // next.
        ASSERT_EQ(b->onClick.size(), 2u);
        EXPECT_EQ(b->onClick[0].operation, "showIntestitial");
        EXPECT_EQ(b->onClick[1].operation, "LoadScene");
        entered.push_back(b->onClick[1].arg.intValue);
    }
    // For "levels" the first button must carry 1 and the second 2; the same numbers in the other
    // order fail.
    EXPECT_EQ(entered, GetParam().entries);
}

TEST_P(MenuScene, OneAdObjectKeepsItselfAndTheCameraSpins) {
    // One frame is run first, so the components have started before their effects are checked.
    engine->tick(1.0f / 60.0f);
    SceneManager& s = engine->scenes();
    auto ads = s.findObjectsOfType<AdsManager>();
    ASSERT_EQ(ads.size(), 1u);
    // The keeper has to sit on the ad object itself: it makes that object persistent and removes
    // the later copy each time the menu is loaded again.
    EXPECT_NE(ads[0]->gameObject().getComponent<addScript>(), nullptr);
    EXPECT_EQ(AdsManager::instance, ads[0]);
    EXPECT_TRUE(ads[0]->gameObject().persistent());
    auto spins = s.findObjectsOfType<mainCameraRotation>();
    ASSERT_EQ(spins.size(), 1u);
    EXPECT_NE(spins[0]->gameObject().getComponent<Camera>(), nullptr);
    // The spin must be on the camera that is really drawing, not merely on some camera in the
    // scene.
    EXPECT_EQ(activeCamera(), spins[0]->gameObject().getComponent<Camera>());
}

INSTANTIATE_TEST_SUITE_P(Games, MenuScene,
                         ::testing::Values(MenuCase{"missions", {1}}, MenuCase{"levels", {1, 2}},
                                           MenuCase{"tour", {1}}),
                         [](const auto& tested) { return std::string(tested.param.game); });

}  // namespace
