// Autopilot routes through the shipped games to a few places tests look at, and a runner for
// lists of lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/script/Script.h"
#include "platform/script/ScriptRunner.h"
#include "tests/support/EngineFixture.h"

namespace bh::test {

using Steps = std::vector<std::string>;

inline Steps operator+(Steps a, const Steps& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Town mission 1 through the menus and the garage, its intro up.
inline const Steps kTownMission1 = {"press op:menuScript.LoadScene 1",
                                    "frames 2",
                                    "press op:UiFunctions.TownMissionSelection",
                                    "wait 0.5",
                                    "press path:Canvas/Levels/TownLevels/Mission1",
                                    "frames 2",
                                    "press op:VehicleSelection.SelectedVehicle",
                                    "frames 2",
                                    "wait 2"};
// The tour's first level scene, its panel waiting for Start.
inline const Steps kTourLevel1 = {"press op:menuScript.LoadScene 1", "frames 3",
                                  "press op:menuScript.LoadScene 3", "frames 3"};
// The first timed level started and running.
inline const Steps kTimedLevel1 = {"load 1", "wait 1.1", "press op:AI.allButtons 1", "press name:instGo"};

// Runs the lines on `engine` at the tests' frame time; the autopilot's exit code.
inline int runSteps(Engine& engine, const Steps& steps) {
    std::string text;
    for (const std::string& s : steps) text += s + "\n";
    std::vector<ScriptCommand> commands;
    std::string error;
    if (!parseScript(text, "steps", commands, error)) {
        ADD_FAILURE() << error;
        return kExitBadScript;
    }
    ScriptRunner runner(engine, kFrame);
    return runner.run(commands);
}

}  // namespace bh::test
