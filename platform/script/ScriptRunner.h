// ScriptRunner: the headless autopilot. Runs the engine at a fixed frame time and carries out
// script commands between frames.
#pragma once

#include <string>
#include <vector>

#include "platform/script/Script.h"

namespace bh {

class Engine;
class GameObject;

// Exit codes of a scripted run.
constexpr int kExitOk = 0;
constexpr int kExitInternalError = 1;  // a fault of the program itself, reported on stderr
constexpr int kExitBadData = 2;        // bad options or data files
constexpr int kExitBadScript = 3;      // a malformed line, or a command that finds nothing

class ScriptRunner {
public:
    ScriptRunner(Engine& engine, float frameSeconds) : engine_(engine), dt_(frameSeconds) {}

    // Runs every command; returns the exit code. Stops early when the game quits.
    int run(const std::vector<ScriptCommand>& commands);

    // Every object matching the selector in scene order (current scene, then persistent).
    // False with `error` when the selector itself is bad (unknown class, empty name).
    bool select(const std::string& selector, const std::string* arg, std::vector<GameObject*>& out,
                std::string& error) const;

private:
    bool runFrames(long frames);  // false when the game stopped
    int execute(const ScriptCommand& c);
    int fail(const ScriptCommand& c, const std::string& message);
    GameObject* firstActive(const ScriptCommand& c, const std::string& selector, const std::string* arg,
                            int& code);

    Engine& engine_;
    float dt_;
    bool stopped_ = false;
};

}  // namespace bh
