// Shared fixture of the mission-mode tests: an engine, small object trees, class-wide reset.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/SettingsKeys.h"
#include "missions/GameManager.h"
#include "missions/Mission2Play.h"
#include "missions/MissionPass.h"
#include "missions/MissionsScript.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "tests/support/EngineFixture.h"

// Puts every class-wide member back to its program-start value.
inline void resetMissionState() {
    // These are static members shared by the whole test process, so one left out here would carry
    // its value into the next test. A new class-wide member in these classes needs a line here
    // too.
    GameManager::time = 0;
    GameManager::CoinsCounter = 0;
    GameManager::MoneyCounter = 0;
    GameManager::MoneyCounterKey = keys::kMoney;
    GameManager::GameOver = false;
    GameManager::GameStart = false;
    GameManager::TimeFreeze = false;
    Mission2Play::MissionNoToPlay = 1;
    Mission2Play::TownMissions = false;
    MissionPass::MissionComplete = false;
    MissionPass::Mission3Part1Complete = false;
    MissionPass::Mission4Part1Complete = false;
    MissionPass::Mission5Part1Complete = false;
    MissionPass::vehicleHolds = false;
    MissionsScript::TownMissionCount = 0;
    MissionsScript::ForestMissionCount = 0;
    MissionsScript::TownMissionCountkey = keys::kTownMissions;
    MissionsScript::ForestMissionCountkey = keys::kForestMissions;
    MissionsScript::PartsMission = false;
}

// Base of the mission tests. GoogleTest constructs a new fixture for each test, so engine,
// settings access and logs start over with it, while the static mission state has to be reset
// explicitly.
class MissionFixture : public ::testing::Test {
protected:
    // The sinks capture this and append to the vectors below, so they must not outlive the
    // fixture.
    void SetUp() override {
        resetMissionState();
        bh::setLogSink([this](std::string_view line) { log.emplace_back(line); });
        bh::setErrorSink([this](std::string_view line) { errors.emplace_back(line); });
    }
    // Sinks go first. The vectors are destroyed before the engine, as members die in reverse order
    // of declaration, and a line logged while the engine shuts down would otherwise reach a dead
    // vector.
    void TearDown() override {
        bh::setLogSink({});
        bh::setErrorSink({});
        resetMissionState();
    }

    bh::GameObject* make(const std::string& name, bh::GameObject* parent = nullptr, bool active = true) {
        bh::GameObject* o = engine.scenes().createObject(name, parent);
        o->setActive(active);
        return o;
    }
    bh::GameObject* hidden(const std::string& name, bh::GameObject* parent = nullptr) {
        return make(name, parent, false);
    }
    // A mission run with its five hidden containers and panels, as a mission scene holds it.
    Mission2Play* makeMissionRun() {
        auto* run = make("run")->addComponent<Mission2Play>();
        bh::GameObject** containers[] = {&run->Mission1, &run->Mission2, &run->Mission3, &run->Mission4,
                                         &run->Mission5};
        // Containers start hidden, so one that is shown was shown by the run.
        for (int i = 0; i < 5; ++i) *containers[i] = hidden("Mission" + std::to_string(i + 1));
        // Visible from the start, unlike the panels, so that a test can see it being hidden.
        run->CarControls = make("controls");
        run->MissionComplete = hidden("complete");
        run->LoadImage = hidden("loading");
        run->Accelerator = hidden("accelerator");
        run->Brake = hidden("brake");
        run->InfoPanel = hidden("info");
        run->RateUsPanel = hidden("rateUs");
        return run;
    }
    void frame() { engine.tick(bh::test::kFrame); }
    void frames(int n) { bh::test::stepFrames(engine, n); }
    // Whole seconds of game time at 60 frames a second.
    void seconds(float s) { bh::test::stepSeconds(engine, s); }
    bh::SettingsStore& store() { return engine.settings(); }
    // Compares whole lines: "2" does not match "waqa2".
    bool logged(const std::string& line) const {
        for (const auto& l : log)
            if (l == line) return true;
        return false;
    }

    // Declared ahead of the logs and built before SetUp, so lines from its construction are not
    // captured.
    bh::Engine engine{bh::EngineOptions{}};
    std::vector<std::string> log;
    std::vector<std::string> errors;
};
