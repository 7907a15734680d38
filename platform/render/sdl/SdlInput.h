// SdlInput: keyboard, mouse, touch, game controllers and tilt sensors into the game's Input.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/ObjectId.h"
#include "platform/input/Input.h"

namespace bh {

class Engine;
class Recorder;
class ScriptRunner;
struct CanvasPlacement;

// While a recorder is given, every change is also written as an autopilot command, and
// presses of on-screen controls go through the autopilot's own commands, so that the
// recording replays the same run.
class SdlInput {
public:
    SdlInput(Engine& engine, Recorder* recorder);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // One SDL event. `toReference` maps window pixels (drawable) to reference units;
    // `pixelsPerPoint` converts mouse coordinates (window points) to drawable pixels.
    void handle(const SDL_Event& e, const CanvasPlacement& placement, Vec2 pixelsPerPoint);
    // Once a frame before the engine ticks: sticks, triggers, tilt.
    void frame(float dt);
    // Lets go of everything (focus lost: keys released elsewhere never arrive).
    void releaseAll();
    // The primary pointer's last position in reference units and whether it is down.
    Vec2 pointer() const { return pointer_; }

private:
    struct Finger {
        ComponentId control;
        float grabX = 0;
        bool isButton = false;
    };
    void setKeySource(int source, bool down);
    void applyKeys();
    void setAxis(const char* name, float value, float& last, bool& active);
    void setTilt(float value);
    void command(const std::string& line);
    // Records a command and carries it out through the autopilot, as the replay will.
    void runCommand(const std::string& line);
    void pointerDown(long id, Vec2 ref);
    void pointerMove(long id, Vec2 ref);
    void pointerUp(long id, Vec2 ref);
    void openController(int deviceIndex);
    void openSensors();

    Engine& engine_;
    Recorder* recorder_;
    std::unique_ptr<ScriptRunner> runner_;
    // Physical sources per logical key (arrows, WASD, d-pad), so one release does not cancel
    // another source still held.
    std::map<int, bool> keySources_;
    static constexpr int kKeys = static_cast<int>(Key::Count);
    bool keys_[kKeys] = {};
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    SDL_Sensor* accel_ = nullptr;
    float horizontal_ = 0, vertical_ = 0;
    bool horizontalActive_ = false, verticalActive_ = false;
    bool tiltLeft_ = false, tiltRight_ = false;
    float keyTilt_ = 0, tilt_ = 0;
    // A sensor has given a reading in this run: a sensor that is there but silent (a denied
    // permission, a desktop's page) cannot steer, and the game must not count on it.
    bool tiltReading_ = false;
    Vec2 pointer_{-1, -1};
    bool mouseDown_ = false;
    std::map<long, Finger> fingers_;
    long primary_ = -1;          // the finger (or -2 for the mouse) that works the engine's pointer
    ComponentId pressedButton_;  // the button the primary pointer went down on
};

}  // namespace bh
