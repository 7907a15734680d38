// The main menu's options: first run, the steering cycle, the sound toggle, and the ways out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/SettingsKeys.h"
#include "platform/engine/Engine.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Ui.h"
#include "shell/mainmenuAI.h"

using namespace bh;

namespace {

// A menu as a scene would hold it: the options panel with the five images, all shown, so
// that any image the menu touches is visible in the result.
class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& ch : name)
            if (ch == '/') ch = '_';  // parameterised names hold a slash
        dir = std::filesystem::temp_directory_path() /
              ("boxhaul_menu_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        EngineOptions o;
        o.dataDir = dir.string();
        engine = std::make_unique<Engine>(o);
        engine->settings().load();
    }
    void TearDown() override {
        engine.reset();
        std::filesystem::remove_all(dir);
    }

    Image* image(GameObject* parent, const char* name) {
        GameObject* o = engine->scenes().createObject(name, parent);
        return o->addComponent<Image>();
    }

    // Creates the menu object inactive, wires it, then shows it: onCreate runs with the fields set.
    mainmenuAI* createMenu() {
        SceneManager& s = engine->scenes();
        panel = s.createObject("Options");
        gyro = image(panel, "gyro");
        steer = image(panel, "steer");
        arrow = image(panel, "arrow");
        tick = image(panel, "tick");
        cross = image(panel, "cross");
        panel->setActive(false);
        GameObject* brain = s.createObject("MainMenu");
        brain->setActive(false);
        auto* m = brain->addComponent<mainmenuAI>();
        m->playerChoice = panel;
        m->gyro = gyro;
        m->steer = steer;
        m->arrow = arrow;
        m->tick = tick;
        m->cross = cross;
        brain->setActive(true);
        return m;
    }

    // "gyro steer arrow" as 1/0 for shown/hidden.
    std::string steering() const {
        auto f = [](Image* i) { return i->gameObject().activeSelf() ? '1' : '0'; };
        return {f(gyro), f(steer), f(arrow)};
    }
    std::string sound() const {
        auto f = [](Image* i) { return i->gameObject().activeSelf() ? '1' : '0'; };
        return {f(tick), f(cross)};
    }
    // What a fresh run of the program would read.
    std::optional<int32_t> onDisk(const char* key) const {
        SettingsStore fresh(dir.string());
        fresh.load();
        if (!fresh.hasKey(key)) return std::nullopt;
        return fresh.getInt(key);
    }

    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
    GameObject* panel = nullptr;
    Image *gyro = nullptr, *steer = nullptr, *arrow = nullptr, *tick = nullptr, *cross = nullptr;
};

TEST_F(MainMenuTest, FirstRunStoresAndSavesDefaultsAndLeavesTheImagesAlone) {
    engine->audio().setPaused(true);  // whatever the audio is, a first run does not touch it
    mainmenuAI* m = createMenu();
    EXPECT_EQ(m->c, 1);
    EXPECT_EQ(m->aud, 1);
    EXPECT_EQ(onDisk(keys::kController), 1);
    EXPECT_EQ(onDisk(keys::kAudio), 1);
    EXPECT_EQ(steering(), "111");
    EXPECT_EQ(sound(), "11");
    EXPECT_TRUE(engine->audio().paused());

    // The first press of the sound button pauses, shows the cross and stores 0.
    engine->audio().setPaused(false);
    m->toggleSound();
    EXPECT_TRUE(engine->audio().paused());
    EXPECT_EQ(sound(), "01");
    EXPECT_EQ(onDisk(keys::kAudio), 0);
}

struct StoredSteering {
    int32_t stored;
    const char* shownOnCreate;  // gyro steer arrow
    int32_t afterPress;
    const char* shownAfterPress;
};

class SteeringCycle : public MainMenuTest, public ::testing::WithParamInterface<StoredSteering> {};

TEST_P(SteeringCycle, CreationShowsTheStoredTypeAndAPressAdvancesAndSaves) {
    const StoredSteering& p = GetParam();
    engine->settings().setInt(keys::kController, p.stored);
    mainmenuAI* m = createMenu();
    EXPECT_EQ(m->c, p.stored);
    EXPECT_EQ(steering(), p.shownOnCreate);
    m->selectController();
    EXPECT_EQ(m->c, p.afterPress);
    EXPECT_EQ(onDisk(keys::kController), p.afterPress);
    EXPECT_EQ(steering(), p.shownAfterPress);
}

INSTANTIATE_TEST_SUITE_P(
    StoredValues, SteeringCycle,
    ::testing::Values(StoredSteering{0, "001", 1, "100"}, StoredSteering{1, "100", 2, "010"},
                      StoredSteering{2, "010", 0, "001"},
                      // Out of range: no image on creation, +1 per press until 2 wraps.
                      StoredSteering{3, "111", 4, "111"}, StoredSteering{57, "111", 58, "111"},
                      StoredSteering{-1, "111", 0, "001"}, StoredSteering{INT32_MAX, "111", 0, "001"}));

TEST_F(MainMenuTest, ThreePressesFromTiltComeBackToTiltSavingEachStep) {
    engine->settings().setInt(keys::kController, 1);
    mainmenuAI* m = createMenu();
    for (int32_t want : {2, 0, 1}) {
        m->selectController();
        EXPECT_EQ(onDisk(keys::kController), want);
    }
    EXPECT_EQ(steering(), "100");
}

struct StoredSound {
    int32_t stored;
    bool pausedOnCreate;
    const char* shownOnCreate;  // tick cross
    int32_t afterPress;
    bool pausedAfterPress;
    const char* shownAfterPress;
};

class SoundToggle : public MainMenuTest, public ::testing::WithParamInterface<StoredSound> {};

TEST_P(SoundToggle, CreationAppliesTheStoredValueAndAPressFlipsAndSaves) {
    const StoredSound& p = GetParam();
    engine->settings().setInt(keys::kAudio, p.stored);
    engine->settings().save();
    mainmenuAI* m = createMenu();
    EXPECT_EQ(engine->audio().paused(), p.pausedOnCreate);
    EXPECT_EQ(sound(), p.shownOnCreate);
    m->toggleSound();
    EXPECT_EQ(m->aud, p.afterPress);
    EXPECT_EQ(onDisk(keys::kAudio), p.afterPress);
    EXPECT_FALSE(engine->settings().dirty()) << "the toggle saves at once";
    EXPECT_EQ(engine->audio().paused(), p.pausedAfterPress);
    EXPECT_EQ(sound(), p.shownAfterPress);
}

INSTANTIATE_TEST_SUITE_P(
    StoredValues, SoundToggle,
    ::testing::Values(StoredSound{1, false, "10", 0, true, "01"}, StoredSound{0, true, "01", 1, false, "10"},
                      // Out of range: nothing changes, the value is written back as it is.
                      StoredSound{2, false, "11", 2, false, "11"},
                      StoredSound{-4, false, "11", -4, false, "11"}));

TEST_F(MainMenuTest, ReenteringTheMenuKeepsTheChosenSteering) {
    for (int32_t chosen : {0, 2}) {
        engine->settings().setInt(keys::kController, chosen);
        engine->settings().save();
        mainmenuAI* m = createMenu();
        EXPECT_EQ(m->c, chosen);
        EXPECT_EQ(onDisk(keys::kController), chosen);
    }
}

TEST_F(MainMenuTest, OptionsButtonShowsThePanel) {
    mainmenuAI* m = createMenu();
    EXPECT_FALSE(panel->activeSelf());
    m->OptionsButton();
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(MainMenuTest, AMissingImageStopsTheRuleThereAndKeepsEarlierSteps) {
    engine->settings().setInt(keys::kController, 0);
    SceneManager& s = engine->scenes();
    GameObject* brain = s.createObject("MainMenu");
    brain->setActive(false);
    auto* m = brain->addComponent<mainmenuAI>();
    GameObject* p = s.createObject("Options");
    m->arrow = image(p, "arrow");
    m->steer = image(p, "steer");  // gyro is missing: steer is never reached
    brain->setActive(true);
    EXPECT_EQ(m->c, 0);
    EXPECT_TRUE(m->arrow->gameObject().activeSelf());
    EXPECT_TRUE(m->steer->gameObject().activeSelf());
    m->OptionsButton();  // no panel: nothing happens, nothing breaks
}

TEST_F(MainMenuTest, EndGameSavesBeforeQuitting) {
    mainmenuAI* m = createMenu();
    engine->settings().setInt(keys::kMoney, 250);
    m->EndGame();
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_EQ(onDisk(keys::kMoney), 250);
}

}  // namespace
