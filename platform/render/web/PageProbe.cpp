// PageProbe in the browser: boxhaul_print, called by the page (Module.ccall), runs autopilot
// `print` lines against the game the window is running; boxhaul_frame and boxhaul_hold let a
// test count the window's frames and hold them, so that its page events land between known
// frames even while the frames run back to back.
#include "platform/render/sdl/PageProbe.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/render/sdl/PageLife.h"
#include "platform/script/Script.h"
#include "platform/script/ScriptRunner.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiSystem.h"

namespace bh {

namespace {
Engine* offered = nullptr;
}  // namespace

void offerEngineToPage(Engine* engine) {
    offered = engine;
}

Engine* engineOfferedToPage() {
    return offered;
}

}  // namespace bh

// The autopilot's exit code: 0 when everything printed, 3 for a malformed line, a command
// other than print, or a selector that finds nothing; -1 while no game runs in a window. Only
// print is taken: anything else would step or work the game behind the window's back.
extern "C" EMSCRIPTEN_KEEPALIVE int boxhaul_print(const char* text) {
    using namespace bh;
    if (!offered) return -1;
    std::vector<ScriptCommand> commands;
    std::string error;
    int code = kExitOk;
    if (!parseScript(text ? text : "", "page", commands, error)) {
        std::cerr << "boxhaul: " << error << "\n";
        code = kExitBadScript;
    }
    for (const ScriptCommand& c : commands)
        if (code == kExitOk && c.verb != "print") {
            std::cerr << "boxhaul: page:" << c.line << ": only print is taken from the page\n";
            code = kExitBadScript;
        }
    if (code == kExitOk) code = ScriptRunner(*offered, Time::kFixedStep).run(commands);
    std::fflush(stdout);
    std::cout.flush();
    return code;
}

// The frames the running game has had (-1 while none runs); a double, which JavaScript reads
// as a plain number.
extern "C" EMSCRIPTEN_KEEPALIVE double boxhaul_frame() {
    return bh::offered ? static_cast<double>(bh::offered->time().frameCount) : -1.0;
}

// The scene the running game shows (0 is every game's main menu, where the page offers its
// replay panel), or -1 while none runs.
extern "C" EMSCRIPTEN_KEEPALIVE int boxhaul_scene() {
    return bh::offered ? bh::offered->scenes().currentIndex() : -1;
}

// Holds the window's frames (1) or lets them run again (0); page events still queue meanwhile.
extern "C" EMSCRIPTEN_KEEPALIVE void boxhaul_hold(int held) {
    if (held)
        emscripten_pause_main_loop();
    else
        emscripten_resume_main_loop();
}

// What a finger and an eye meet on the page now, as JSON: every control a pointer can reach with
// its tappable box, and the smallest text last drawn, in CSS pixels.
extern "C" EMSCRIPTEN_KEEPALIVE const char* boxhaul_boxes() {
    using namespace bh;
    static std::string json;
    json = "{\"controls\":[";
    if (offered) {
        const UiScreen& screen = uiScreen();
        const double pointsPerUnit = pagePointsWide() / std::max(1.0, static_cast<double>(screen.window.w));
        std::vector<GameObject*> controls;
        offered->ui().reachableControls(controls);
        for (size_t i = 0; i < controls.size(); ++i) {
            Rect r = tapRect(*controls[i]), d = layoutRect(*controls[i]);
            auto css = [&](const Rect& q) {
                char box[160];
                std::snprintf(
                    box, sizeof box, "[%.2f,%.2f,%.2f,%.2f]", (q.x - screen.window.x) * pointsPerUnit,
                    (q.y - screen.window.y) * pointsPerUnit, q.w * pointsPerUnit, q.h * pointsPerUnit);
                return std::string(box);
            };
            json += std::string(i ? "," : "") + "{\"path\":\"" + controls[i]->path() +
                    "\",\"tap\":" + css(r) + ",\"drawn\":" + css(d) + "}";
        }
    }
    char tail[96];
    std::snprintf(tail, sizeof tail, "],\"smallestText\":%.2f}", lastSmallestTextPoints());
    json += tail;
    return json.c_str();
}
