// The small menu classes: quitting, the scene loader, the camera spin and the single-copy keeper.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/SettingsKeys.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/settings/SettingsStore.h"
#include "shell/AdsManager.h"
#include "shell/ApplicationManager.h"
#include "shell/addScript.h"
#include "shell/mainCameraRotation.h"
#include "shell/menuScript.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Files.h"

using namespace bh;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Quitting is split in two: Quit only raises the request, and the unsaved value reaches the disk
// when the engine is destroyed. The inner block sets the moment of that destruction.
TEST(ApplicationManagerTest, QuitLeavesSavingToTheStoreWhichStillWritesAtExit) {
    auto dir = bh::test::scratchPath("boxhaul_quit");
    // Clears what an interrupted run may have left, since an old file holding 40 would let the
    // last check pass without any write.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        EngineOptions o;
        o.dataDir = dir.string();
        Engine engine(o);
        engine.settings().load();
        auto* app = engine.scenes().createObject("App")->addComponent<ApplicationManager>();
        engine.settings().setInt(keys::kMoney, 40);
        app->Quit();
        EXPECT_TRUE(engine.quitRequested());
        EXPECT_TRUE(engine.settings().dirty()) << "Quit itself does not save";
    }
    // A separate store sees only what is on disk. The default of -1 tells a missing key apart from
    // the expected 40.
    SettingsStore fresh(dir.string());
    fresh.load();
    EXPECT_EQ(fresh.getInt(keys::kMoney, -1), 40) << "the value set before quitting is not lost";
    std::filesystem::remove_all(dir);
}

// Runs menuScript over three scene names whose builder creates nothing, so scene indices can
// change without any assets. Log lines are gathered in a vector, starting after the first scene is
// loaded.
class MenuScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.scenes().setSceneList({"menu", "modes", "garage"});
        engine.scenes().setBuilder([](int, SceneManager&) { return true; });
        engine.scenes().loadNow(0);
        setLogSink([this](std::string_view l) { log.emplace_back(l); });
    }
    // The sink holds a pointer to this fixture, so it must be replaced before the fixture is
    // destroyed, or a later log line would write into a dead vector.
    void TearDown() override { setLogSink({}); }

    // The object stays inactive until its field is set, so the creation step, which runs on
    // activation, already sees the loading image. With withImage false, both the field and the
    // fixture's pointer stay unset.
    menuScript* make(bool withImage) {
        GameObject* o = engine.scenes().createObject("Menu");
        o->setActive(false);
        auto* m = o->addComponent<menuScript>();
        if (withImage) {
            loading = engine.scenes().createObject("Loading");
            loading->setActive(false);
            m->loadingImage = loading;
        }
        o->setActive(true);
        return m;
    }

    Engine engine{EngineOptions{}};
    GameObject* loading = nullptr;
    std::vector<std::string> log;
};

TEST_F(MenuScriptTest, CreationRestoresNormalSpeed) {
    // Stands for a menu entered from a paused game. No frame is stepped before the check, so
    // creation alone must put the speed back to 1.
    engine.time().timeScale = 0.0f;
    make(true);
    EXPECT_EQ(engine.time().timeScale, 1.0f);
}

TEST_F(MenuScriptTest, LoadSceneShowsTheLoadingImageThenLoads) {
    menuScript* m = make(true);
    m->LoadScene(2);
    EXPECT_TRUE(loading->activeSelf());
    // LoadScene only files a request; the current scene changes in the next tick. That is why the
    // index is checked once before and once after it.
    EXPECT_EQ(engine.scenes().requestedIndex(), 2);
    engine.tick(kFrame);
    EXPECT_EQ(engine.scenes().currentIndex(), 2);
}

TEST_F(MenuScriptTest, LoadSceneWithoutItsImageStopsBeforeLoading) {
    make(false)->LoadScene(1);
    EXPECT_FALSE(engine.scenes().loadRequested());
}

TEST_F(MenuScriptTest, InterstitialRequestWithNoAdInstanceOnlyLogs) {
    // The instance is static and outlives a single test, so a leftover one would send the call
    // down another path.
    ASSERT_EQ(AdsManager::instance, nullptr);
    make(true)->showIntestitial();
    EXPECT_EQ(log, std::vector<std::string>{"show interstitial"});
}

TEST(MainCameraRotationTest, SpinsAboutTheVerticalThroughItsOwnPositionUntilDisabled) {
    Engine engine{EngineOptions{}};
    GameObject* cam = engine.scenes().createObject("MenuCamera");
    // Away from the origin on purpose: a turn about the world's axis instead of the camera's own
    // would move it, and the distance check below would notice.
    cam->transform().setPosition(Vec3(3, 2, -5));
    auto* spin = cam->addComponent<mainCameraRotation>();
    spin->rot = Vec3(1, 0, 0);  // replaced on start
    bh::test::stepFrames(engine, 1000, kFrame);
    EXPECT_EQ(spin->rot, Vec3(0, 1, 0));
    // 1000 frames of 0.001 degrees each, whatever the frame time.
    Vec3 euler = cam->transform().localEulerDegrees();
    EXPECT_NEAR(euler.y, 1.0f, 1e-3f);
    EXPECT_NEAR(euler.x, 0.0f, 1e-4f);
    Vec3 p = cam->transform().position();
    EXPECT_NEAR(glm::distance(p, Vec3(3, 2, -5)), 0.0f, 1e-4f);
    spin->setEnabled(false);
    // Had the spin gone on, these 100 frames would add 0.1 degrees, far beyond the tolerance.
    bh::test::stepFrames(engine, 100, 0.5f);
    EXPECT_NEAR(cam->transform().localEulerDegrees().y, euler.y, 1e-6f);
}

// Scene 0 holds one kept object; loading scene 0 again (or any scene holding a copy) must leave
// exactly one alive, the first.
TEST(AddScriptTest, LaterCopiesRemoveThemselvesAndTheOldestStays) {
    Engine engine{EngineOptions{}};
    SceneManager& s = engine.scenes();
    s.setSceneList({"menu", "modes"});
    int built = 0;
    s.setBuilder([&built](int index, SceneManager& scenes) {
        if (index == 0) {
            // The counter gives every build its own name, so the check can tell the first keeper
            // from a later copy, not just count them.
            GameObject* keeper = scenes.createObject("Keeper " + std::to_string(built++));
            keeper->addComponent<addScript>();
            scenes.createObject("Child", keeper);
        }
        return true;
    });
    ASSERT_TRUE(s.loadNow(0));
    auto keepers = [&s] {
        std::vector<std::string> names;
        for (addScript* a : s.findObjectsOfType<addScript>(true)) names.push_back(a->gameObject().name());
        return names;
    };
    engine.tick(kFrame);
    EXPECT_EQ(keepers(), std::vector<std::string>{"Keeper 0"});
    // Loading 0 builds Keeper 1, which must go; 1 builds none, so Keeper 0 must survive the change
    // by itself; the last two loads build Keepers 2 and 3.
    for (int load : {0, 1, 0, 0}) {
        s.loadScene(load);
        // The first tick carries out the requested load, and the second leaves the new copy a full
        // frame to be gone.
        engine.tick(kFrame);
        engine.tick(kFrame);
        EXPECT_EQ(keepers(), std::vector<std::string>{"Keeper 0"}) << "after loading scene " << load;
    }
    ASSERT_NE(s.findByName("Keeper 0"), nullptr);
    EXPECT_TRUE(s.findByName("Keeper 0")->persistent());
    EXPECT_EQ(s.findByName("Keeper 0")->childCount(), 1);
}

}  // namespace
