// Every level of both level scenes can be driven to the finish in time with the cargo on board.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/BestRunRace.h"
#include "common/SettingsKeys.h"
#include "levels/AI.h"
#include "levels/LevelBestMarks.h"
#include "platform/data/BestRuns.h"
#include "platform/engine/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/ReplayViewer.h"
#include "platform/vehicle/RunRecorder.h"
#include "platform/vehicle/VehicleController.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Files.h"
#include "tests/support/PlainDriver.h"
#include "tests/support/RecordingAds.h"

namespace {

// Plays each level from the menu choice to the finish with a simulated driver. The test loads the
// scene, picks the level through the controller's button methods and reads the road's centre line
// from the level's objects. Each frame it then finds the truck's segment, aims at a point further
// along the line and sets steering and throttle before the engine ticks. When the controller's
// running flag falls, the panels, the time used and the crates' distance decide the result.
struct DriveCase {
    int scene;
    int level;
};

std::string caseName(const ::testing::TestParamInfo<DriveCase>& i) {
    return "Scene" + std::to_string(i.param.scene) + "Level" + std::to_string(i.param.level);
}

class DriveLevels : public ::testing::TestWithParam<DriveCase> {
protected:
    bh::Engine engine{bh::test::shippedGame("levels")};

    std::vector<bh::Vec3> route(bh::GameObject& level) { return bh::test::levelRoute(level); }
    bh::GameObject* levelOf(AI& ai, int n) { return bh::test::levelOf(ai, n); }
    template <class FrameTime>
    int drive(AI& ai, const std::vector<bh::Vec3>& path, FrameTime frameTime, size_t& at,
              float cruise = 10.0f) {
        return bh::test::driveRoute(engine, ai, path, frameTime, at, cruise);
    }
};

TEST_P(DriveLevels, FinishesInTimeWithTheCargo) {
    const DriveCase c = GetParam();
    ASSERT_TRUE(engine.start());
    engine.scenes().loadScene(c.scene);
    bh::test::stepFrames(engine, 90);  // past the loading image
    auto ais = engine.scenes().findObjectsOfType<AI>();
    ASSERT_EQ(ais.size(), 1u);
    AI& ai = *ais[0];
    ai.allButtons(c.level);
    if (c.level == 1) ai.continueBtn();
    bh::GameObject& truck = *ai.car;
    const std::vector<bh::Vec3> path = route(*levelOf(ai, c.level));
    ASSERT_GT(path.size(), 3u);
    size_t at = 0;
    const int frames = drive(
        ai, path, [](int) { return bh::test::kFrame; }, at);
    EXPECT_TRUE(ai.levelCompletePanel->activeSelf())
        << "scene " << c.scene << " level " << c.level << ": stopped after " << frames / 60.0f << " s at ("
        << truck.transform().position().x << ", " << truck.transform().position().y << ", "
        << truck.transform().position().z << "), segment " << at << " of " << path.size();
    EXPECT_FALSE(ai.gameOverPanel->activeSelf());
    EXPECT_LT(frames / 60.0f, static_cast<float>(ai.timerCount)) << "with time to spare";
    for (int b = 0; b < 2; ++b) {
        const bh::Vec3 box = ai.boxes->child(b)->transform().position();
        EXPECT_LT(glm::distance(box, truck.transform().position()), 5.0f)
            << "crate " << b << " still on board";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, DriveLevels,
                         ::testing::Values(DriveCase{1, 1}, DriveCase{1, 2}, DriveCase{1, 3}, DriveCase{1, 4},
                                           DriveCase{1, 5}, DriveCase{2, 1}, DriveCase{2, 2}, DriveCase{2, 3},
                                           DriveCase{2, 4}, DriveCase{2, 5}),
                         caseName);

}  // namespace

namespace {

// A finished run kept as the level's best drives the level again from its steps alone, with
// frames that fall on the steps differently (the governor's brakes come back at their steps),
// and reaches the finish at the step it was finished at, where it was finished.
class BestRunReplays : public DriveLevels {
protected:
    std::filesystem::path data = bh::test::scratchPath("best-run-replays");
    BestRunReplays() {
        std::filesystem::remove_all(data);
        engine.~Engine();
        bh::EngineOptions options = bh::test::shippedGame("levels");
        options.dataDir = data.string();
        new (&engine) bh::Engine(options);
    }
    ~BestRunReplays() override { std::filesystem::remove_all(data); }

    AI& startLevel(const DriveCase& c) {
        engine.scenes().loadScene(c.scene);
        bh::test::stepFrames(engine, 90);
        AI& ai = *engine.scenes().findObjectsOfType<AI>().at(0);
        ai.allButtons(c.level);
        if (c.level == 1) ai.continueBtn();
        return ai;
    }
};

TEST_P(BestRunReplays, ToItsFinish) {
    const DriveCase c = GetParam();
    ASSERT_TRUE(engine.start());
    AI& ai = startLevel(c);
    size_t at = 0;
    // Frames of uneven length: none, one or two steps each, some of them with no step at all.
    const float lengths[] = {0.4f, 1.9f, 1.0f, 0.7f, 2.2f};
    // Faster than the governor lets the truck go on the straights, so that it brakes.
    drive(
        ai, route(*levelOf(ai, c.level)), [&](int i) { return bh::test::kFrame * lengths[i % 5]; }, at,
        14.0f);
    ASSERT_TRUE(ai.levelCompletePanel->activeSelf());
    const bh::Vec3 end = ai.car->transform().position();
    const bh::Quat turned = ai.car->transform().rotation();
    bh::Replay best;
    const std::string key = LevelBestMarks::runKey(c.scene, c.level);
    ASSERT_TRUE(BestRunRace::bestOf(key, best)) << key;
    EXPECT_TRUE(std::filesystem::exists(data / "runs")) << "kept in the data folder";
    bool braked = false;
    for (const bh::RunStep& s : best.steps) braked |= s.setsVelocity;
    EXPECT_TRUE(braked) << "the governor braked during the run";

    AI& again = startLevel(c);
    ASSERT_NE(engine.scenes().findByName("Ghost"), nullptr) << "the best drives beside the truck";
    bh::RunRecorder replay;
    replay.play(*again.carScript, best);
    size_t finishedAt = 0;
    for (int frame = 0; frame < 120 * 60 && again.sg; ++frame) {
        engine.tick(bh::test::kFrame);
        finishedAt = replay.steps();
    }
    EXPECT_TRUE(again.levelCompletePanel->activeSelf());
    EXPECT_FALSE(again.gameOverPanel->activeSelf());
    EXPECT_EQ(finishedAt, best.steps.size()) << "finished at the recorded step";
    const bh::Vec3 replayedEnd = again.car->transform().position();
    const bh::Quat replayedTurn = again.car->transform().rotation();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(bh::floatBits(replayedEnd[k]), bh::floatBits(end[k])) << "position " << k;
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(bh::floatBits(replayedTurn[k]), bh::floatBits(turned[k])) << "rotation " << k;
}

// The viewer plays a stored best from its steps to its verified finish; a run whose stored time
// or level data it does not reproduce is refused with the player's message, and is no ghost.
class WatchedBestRuns : public BestRunReplays {};

TEST_F(WatchedBestRuns, TheViewerChecksTheStoredFinish) {
    const DriveCase c{1, 2};
    ASSERT_TRUE(engine.start());
    AI& ai = startLevel(c);
    size_t at = 0;
    drive(
        ai, route(*levelOf(ai, c.level)), [](int) { return bh::test::kFrame; }, at);
    ASSERT_TRUE(ai.levelCompletePanel->activeSelf());
    const std::string key = LevelBestMarks::runKey(c.scene, c.level);
    bh::Replay best;
    ASSERT_TRUE(BestRunRace::bestOf(key, best));
    const std::filesystem::path file = data / "runs" / bh::BestRuns::fileNameOf(key);
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string storedBytes = bh::test::readFile(file);

    // Plays `run` from the main menu (the viewer loads the level), to the viewer's verdict.
    auto watch = [&](const bh::Replay& run) {
        engine.scenes().loadScene(0);
        bh::test::stepFrames(engine, 2);
        bh::ReplayViewer* viewer = bh::ReplayViewer::watch(std::make_shared<const bh::Replay>(run), false);
        const bh::ComponentId id = viewer->id();
        for (int frame = 0; frame < 120 * 60; ++frame) {
            auto* live = dynamic_cast<bh::ReplayViewer*>(engine.scenes().find(id));
            if (!live || live->done()) break;
            engine.tick(bh::test::kFrame);
        }
        auto* live = dynamic_cast<bh::ReplayViewer*>(engine.scenes().find(id));
        return live ? std::make_pair(live->state, live->message)
                    : std::make_pair(std::string("gone"), std::string());
    };

    auto [state, message] = watch(best);
    EXPECT_EQ(state, "verified") << message;
    AI& watched = *engine.scenes().findObjectsOfType<AI>().at(0);
    EXPECT_TRUE(watched.levelCompletePanel->activeSelf()) << "the level saw its own finish";
    EXPECT_EQ(engine.scenes().findByName("Ghost"), nullptr) << "a watched run races no ghost";
    EXPECT_EQ(bh::test::readFile(file), storedBytes) << "watching keeps no run";

    // The level map offers the stored run, and its WATCH button plays it there; the result
    // panel's WATCH REPLAY plays it again.
    auto clickNamed = [&](const char* name) {
        bh::GameObject* o = engine.scenes().findByName(name);
        auto* button = o && o->activeInHierarchy() ? o->getComponent<bh::Button>() : nullptr;
        if (button) button->click();
        return button != nullptr;
    };
    auto verdict = [&]() {
        for (int frame = 0; frame < 120 * 60; ++frame) {
            bh::ReplayViewer* viewer = bh::ReplayViewer::current();
            if (!viewer || viewer->done()) break;
            engine.tick(bh::test::kFrame);
        }
        bh::ReplayViewer* viewer = bh::ReplayViewer::current();
        return viewer ? viewer->state : std::string("gone");
    };
    engine.scenes().loadScene(c.scene);
    bh::test::stepFrames(engine, 90);
    EXPECT_FALSE(engine.scenes().findByName("b1Watch", true)->activeSelf()) << "level 1 has no run";
    ASSERT_TRUE(clickNamed("b2Watch"));
    EXPECT_EQ(verdict(), "verified");
    EXPECT_EQ(bh::ReplayViewer::current()->returnScene, c.scene) << "BACK goes to the map";
    ASSERT_TRUE(clickNamed("doneWatch"));
    EXPECT_EQ(verdict(), "verified");
    bh::ReplayViewer::current()->backToMenu();
    bh::test::stepFrames(engine, 2);
    EXPECT_EQ(bh::ReplayViewer::current(), nullptr);
    EXPECT_EQ(engine.scenes().currentIndex(), c.scene);

    // The same file from the command line, headless: played to its verdict, one line printed.
    const std::filesystem::path cli = data / "cli";
    std::filesystem::create_directories(cli);
    auto runBinary = [&](const std::string& args) {
        const std::string cmd = std::string("'") + BOXHAUL_BINARY + "' --headless --data-dir '" +
                                (cli / "data").string() + "' " + args + " >'" + (cli / "out").string() +
                                "' 2>'" + (cli / "err").string() + "'";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(runBinary("--replay '" + file.string() + "'"), 0) << bh::test::readFile(cli / "err");
    EXPECT_NE(
        bh::test::readFile(cli / "out").find("@replay {\"level\":\"levels/1/2\",\"state\":\"verified\""),
        std::string::npos)
        << bh::test::readFile(cli / "out");
    struct BadFile {
        const char* what;
        std::string bytes;
        const char* says;
    };
    const BadFile bad[] = {
        {"a file cut short", storedBytes.substr(0, storedBytes.size() / 2),
         "not a replay this game can read"},
        {"a foreign file", "{\"format\": 1}", "not a replay this game can read"},
        {"an empty file", "", "not a replay this game can read"},
    };
    for (const BadFile& b : bad) {
        std::filesystem::remove_all(cli / "data");
        bh::test::writeFile(cli / "bad.bhrun", b.bytes);
        EXPECT_EQ(runBinary("--replay '" + (cli / "bad.bhrun").string() + "'"), 2) << b.what;
        const std::string err = bh::test::readFile(cli / "err");
        EXPECT_NE(err.find((cli / "bad.bhrun").string()), std::string::npos) << b.what << ": " << err;
        EXPECT_NE(err.find(b.says), std::string::npos) << b.what << ": " << err;
        EXPECT_FALSE(std::filesystem::exists(cli / "data" / "runs")) << b.what << ": nothing stored";
    }
    EXPECT_EQ(runBinary("--replay '" + (cli / "missing.bhrun").string() + "'"), 2);

    struct Tampered {
        const char* what;
        void (*change)(bh::Replay&);
    };
    const Tampered cases[] = {
        {"a faster stored time", [](bh::Replay& r) { r.finishTime -= 1.0f; }},
        {"a slower stored time", [](bh::Replay& r) { r.finishTime += 1.0f; }},
        {"steps the run does not end with", [](bh::Replay& r) { r.steps.resize(r.steps.size() / 2); }},
        {"a steering that leaves the road",
         [](bh::Replay& r) {
             for (size_t i = 0; i < r.steps.size(); i += 3) r.steps[i].steer = 1.0f;
         }},
    };
    for (const Tampered& t : cases) {
        bh::Replay run = best;
        t.change(run);
        auto [got, why] = watch(run);
        EXPECT_EQ(got, "refused") << t.what;
        EXPECT_EQ(why, bh::ReplayViewer::kRefusal) << t.what;
        EXPECT_TRUE(bh::ReplayViewer::refusedBefore(run)) << t.what;
    }

    // Another version of the level's data: refused before anything plays.
    bh::Replay other = best;
    other.dataHash ^= 1;
    std::string why;
    EXPECT_FALSE(bh::ReplayViewer::playable(other, why));
    EXPECT_EQ(why, bh::ReplayViewer::kRefusal);
    EXPECT_EQ(watch(other).first, "refused");
    std::string otherBytes = bh::encodeReplay(other);
    bh::test::writeFile(cli / "other.bhrun", otherBytes);
    EXPECT_EQ(runBinary("--replay '" + (cli / "other.bhrun").string() + "'"), 2);
    EXPECT_NE(bh::test::readFile(cli / "err").find(bh::ReplayViewer::kRefusal), std::string::npos)
        << bh::test::readFile(cli / "err");

    // A stored best the viewer refused is raced by nobody.
    bh::Replay refusedBest = best;
    refusedBest.finishTime -= 1.0f;
    std::string error;
    ASSERT_TRUE(bh::BestRuns((data / "runs").string()).write(refusedBest, error)) << error;
    bh::Replay read;
    EXPECT_FALSE(BestRunRace::bestOf(key, read)) << "refused above: no best to race";
    AI& again = startLevel(c);
    (void)again;
    EXPECT_EQ(engine.scenes().findByName("Ghost"), nullptr);
}

// A watched run drives the level's own code to its finish, which for the player unlocks the
// next level, counts the finish and calls for an advert. Watching does none of it: the settings
// (in memory and on disk), the kept best and the adverts stay as the player left them, whoever
// drove the run. Once the viewer has gone, the player's own start calls for its advert again.
TEST_F(WatchedBestRuns, WatchingLeavesThePlayersGameAsItWas) {
    auto owned = std::make_unique<bh::test::RecordingAds>();
    bh::test::RecordingAds& ads = *owned;
    ads.interstitialIsReady = true;
    engine.setAdService(std::move(owned));
    const DriveCase c{1, 2};
    ASSERT_TRUE(engine.start());
    AI& ai = startLevel(c);
    size_t at = 0;
    drive(
        ai, route(*levelOf(ai, c.level)), [](int) { return bh::test::kFrame; }, at);
    ASSERT_TRUE(ai.levelCompletePanel->activeSelf());
    const std::string key = LevelBestMarks::runKey(c.scene, c.level);
    bh::Replay best;
    ASSERT_TRUE(BestRunRace::bestOf(key, best)) << "a tampered copy refused before is another run";
    engine.scenes().loadScene(0);
    bh::test::stepFrames(engine, 2);
    ASSERT_TRUE(engine.settings().save());
    const auto values = engine.settings().values();
    const std::string settingsBytes = bh::test::readFile(data / "settings.json");
    const std::string bestBytes = bh::test::readFile(data / "runs" / bh::BestRuns::fileNameOf(key));
    auto adverts = [&] {
        return std::count_if(ads.calls.begin(), ads.calls.end(),
                             [](const std::string& call) { return call.rfind("show interstitial", 0) == 0; });
    };
    const auto advertsBefore = adverts();

    bh::ReplayViewer::watch(std::make_shared<const bh::Replay>(best), true);
    for (int frame = 0; frame < 120 * 60 && !bh::ReplayViewer::current()->done(); ++frame)
        engine.tick(bh::test::kFrame);
    ASSERT_EQ(bh::ReplayViewer::current()->state, "verified");
    AI& watched = *engine.scenes().findObjectsOfType<AI>().at(0);
    EXPECT_TRUE(watched.levelCompletePanel->activeSelf()) << "the level ran its own finish";
    bh::test::stepFrames(engine, 60);
    EXPECT_EQ(engine.settings().values(), values) << "no unlock, count or choice kept in memory";
    EXPECT_EQ(adverts(), advertsBefore) << "no advert at the watched start or finish";
    bh::ReplayViewer::current()->backToMenu();
    bh::test::stepFrames(engine, 2);
    ASSERT_EQ(bh::ReplayViewer::current(), nullptr);
    engine.settings().save();
    EXPECT_EQ(bh::test::readFile(data / "settings.json"), settingsBytes) << "nothing written";
    EXPECT_EQ(bh::test::readFile(data / "runs" / bh::BestRuns::fileNameOf(key)), bestBytes);

    // The player's game is the player's again: a start calls for its advert, a setting is kept.
    AI& own = startLevel(c);
    (void)own;
    EXPECT_EQ(adverts(), advertsBefore + 1);
    engine.settings().setInt(keys::kGhosts, 0);
    EXPECT_EQ(engine.settings().getInt(keys::kGhosts, 1), 0);
}

// Level 1 waits behind its instructions for the player's START. A watched run has nobody to read
// them: the panel is gone from the viewer's start of the level to its verdict, and the run is
// still the stored one. The player's own start of the level opens on the instructions again.
TEST_F(WatchedBestRuns, ShowTheRoadWithoutTheInstructions) {
    const DriveCase c{1, 1};
    ASSERT_TRUE(engine.start());
    AI& driven = startLevel(c);
    size_t at = 0;
    drive(
        driven, route(*levelOf(driven, c.level)), [](int) { return bh::test::kFrame; }, at);
    ASSERT_TRUE(driven.levelCompletePanel->activeSelf());
    bh::Replay best;
    ASSERT_TRUE(BestRunRace::bestOf(LevelBestMarks::runKey(c.scene, c.level), best));
    engine.scenes().loadScene(0);
    bh::test::stepFrames(engine, 2);

    bh::ReplayViewer::watch(std::make_shared<const bh::Replay>(best), true);
    int framesPlayed = 0, framesWithInstructions = 0;
    for (int frame = 0; frame < 120 * 60 && !bh::ReplayViewer::current()->done(); ++frame) {
        engine.tick(bh::test::kFrame);
        if (bh::ReplayViewer::current()->state != "playing" && !bh::ReplayViewer::current()->done()) continue;
        ++framesPlayed;
        AI& watched = *engine.scenes().findObjectsOfType<AI>().at(0);
        if (watched.instPanel->activeSelf()) ++framesWithInstructions;
    }
    ASSERT_EQ(bh::ReplayViewer::current()->state, "verified") << bh::ReplayViewer::current()->message;
    EXPECT_GT(framesPlayed, 60);
    EXPECT_EQ(framesWithInstructions, 0) << "of " << framesPlayed << " frames played";
    bh::ReplayViewer::current()->backToMenu();
    bh::test::stepFrames(engine, 2);
    ASSERT_EQ(bh::ReplayViewer::current(), nullptr);

    engine.scenes().loadScene(c.scene);
    bh::test::stepFrames(engine, 90);
    AI& own = *engine.scenes().findObjectsOfType<AI>().at(0);
    own.allButtons(c.level);
    EXPECT_TRUE(own.instPanel->activeSelf()) << "the player's start waits behind the instructions";
    bh::test::stepFrames(engine, 30);
    EXPECT_TRUE(own.instPanel->activeSelf()) << "until the player presses START";
}

INSTANTIATE_TEST_SUITE_P(Levels, BestRunReplays, ::testing::Values(DriveCase{1, 2}, DriveCase{2, 2}),
                         caseName);

}  // namespace

namespace {

// Against a kept best, the HUD shows at the best's gates how the run stands: the best itself
// driven again from its steps comes in level with it at every gate, and a slower drive of the
// same road comes in behind, in red, further behind at each gate. The result panel's RACE GHOST
// then starts the level again against that best.
using SplitsAgainstTheBest = BestRunReplays;

TEST_P(SplitsAgainstTheBest, ShowLevelForTheBestAndBehindForASlowerRun) {
    const DriveCase c = GetParam();
    ASSERT_TRUE(engine.start());
    AI& first = startLevel(c);
    size_t at = 0;
    drive(
        first, route(*levelOf(first, c.level)), [](int) { return bh::test::kFrame; }, at, 14.0f);
    bh::Replay best;
    ASSERT_TRUE(BestRunRace::bestOf(LevelBestMarks::runKey(c.scene, c.level), best));

    // Every split the HUD shows while the run goes on: its text and its colour.
    struct Shown {
        std::string text;
        bh::Vec4 colour;
    };
    bool showing = false;
    auto watch = [&](AI& ai, std::vector<Shown>& shown) {
        bh::GameObject* note = ai.splitNote;
        ASSERT_NE(note, nullptr);
        const auto& label = *note->getComponent<bh::Text>();
        if (note->activeSelf() && (!showing || shown.back().text != label.text))
            shown.push_back({label.text, label.color});
        showing = note->activeSelf();
    };

    AI& again = startLevel(c);
    bh::RunRecorder replay;
    replay.play(*again.carScript, best);
    std::vector<Shown> level;
    for (int frame = 0; frame < 120 * 60 && again.sg; ++frame) {
        engine.tick(bh::test::kFrame);
        watch(again, level);
    }
    replay.stop();
    EXPECT_EQ(level.size(), bh::splitGatesOf(best, bh::RunSplits::kSpacing).size())
        << "a split at every gate";
    ASSERT_GE(level.size(), 2u) << "a gate every 100 m of the road";
    for (const Shown& s : level) {
        EXPECT_TRUE(s.text == "+0.0 s" || s.text == "+0.1 s" || s.text == "\u22120.1 s") << s.text;
        EXPECT_GT(s.colour.g, s.colour.r) << s.text << ": level with the best shows green";
    }

    AI& slower = startLevel(c);
    std::vector<Shown> behind;
    showing = false;
    at = 0;
    const std::vector<bh::Vec3> path = route(*levelOf(slower, c.level));
    // The plain driver at a lower cruise, watching the HUD before every frame.
    drive(
        slower, path,
        [&](int) {
            watch(slower, behind);
            return bh::test::kFrame;
        },
        at, 9.0f);
    ASSERT_GE(behind.size(), 2u);
    float last = 0;
    for (const Shown& s : behind) {
        ASSERT_EQ(s.text.rfind("+", 0), 0u) << s.text << ": behind the best";
        EXPECT_GT(s.colour.r, s.colour.g) << s.text << ": behind shows red";
        const float seconds = std::stof(s.text.substr(1));
        EXPECT_GE(seconds, last) << s.text << ": the slower run loses time at every gate";
        last = seconds;
    }
    EXPECT_GT(last, 0.5f);

    // RACE GHOST is offered while there is a best, and races it even with the ghosts turned off.
    EXPECT_TRUE(slower.raceGhostButton->activeSelf());
    engine.settings().setInt(keys::kGhosts, 0);
    AI& off = startLevel(c);
    bh::test::stepFrames(engine, 2);
    EXPECT_EQ(engine.scenes().findByName("Ghost"), nullptr) << "ghosts off: none";
    off.raceGhost();
    bh::test::stepFrames(engine, 90);  // the restart waits behind its loading image
    ASSERT_TRUE(off.sg);
    EXPECT_NE(engine.scenes().findByName("Ghost"), nullptr) << "RACE GHOST: the best beside the truck";
    off.restartGameBbutton();
    bh::test::stepFrames(engine, 90);
    EXPECT_EQ(engine.scenes().findByName("Ghost"), nullptr) << "only for the one start it asked for";

    // A RACE GHOST press the player walks away from before its restart drives waits for no
    // later start: not after the level menu or the home button, nor on another level.
    const struct {
        const char* away;
        std::function<void(AI&)> leave;
    } aways[] = {
        {"the level menu", [](AI& ai) { ai.selectLevel(); }},
        {"the home button", [](AI& ai) { ai.backButton(); }},
        {"another level",
         [&](AI&) {
             startLevel(DriveCase{c.scene, c.level + 1});
         }},
    };
    for (const auto& a : aways) {
        SCOPED_TRACE(a.away);
        AI& pressed = startLevel(c);
        bh::test::stepFrames(engine, 2);
        pressed.raceGhost();
        EXPECT_EQ(BestRunRace::ghostRequest(), LevelBestMarks::runKey(c.scene, c.level));
        a.leave(pressed);
        bh::test::stepFrames(engine, 2);
        startLevel(c);
        bh::test::stepFrames(engine, 2);
        EXPECT_EQ(engine.scenes().findByName("Ghost"), nullptr) << "the request went with the player";
        EXPECT_EQ(BestRunRace::ghostRequest(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SplitsAgainstTheBest, ::testing::Values(DriveCase{1, 2}), caseName);

}  // namespace

namespace {

// The on-screen pause freezes the truck and the crates at a frame, which no replay of the steps
// does again: a run paused on the way still finishes, but it is kept as no best, and the result
// panel says so rather than saying nothing.
using PausedRun = BestRunReplays;

TEST_P(PausedRun, FinishesButIsNotKeptAndThePanelSaysSo) {
    const DriveCase c = GetParam();
    ASSERT_TRUE(engine.start());
    AI& ai = startLevel(c);
    bh::test::stepFrames(engine, 120);
    ai.pauseButtonFunction();
    bh::test::stepFrames(engine, 30);
    ai.continueBtn();
    size_t at = 0;
    drive(
        ai, route(*levelOf(ai, c.level)), [](int) { return bh::test::kFrame; }, at, 14.0f);
    ASSERT_TRUE(ai.levelCompletePanel->activeSelf());
    bh::Replay best;
    EXPECT_FALSE(BestRunRace::bestOf(LevelBestMarks::runKey(c.scene, c.level), best));
    EXPECT_EQ(ai.bestNote->getComponent<bh::Text>()->text, "A PAUSED RUN IS NOT KEPT AS BEST");
    EXPECT_FALSE(ai.raceGhostButton->activeSelf()) << "no best to race";
}

INSTANTIATE_TEST_SUITE_P(Levels, PausedRun, ::testing::Values(DriveCase{1, 2}), caseName);

}  // namespace
