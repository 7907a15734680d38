// PageProbe in the browser: boxhaul_print, called by the page (Module.ccall), runs autopilot
// `print` lines against the game the window is running; boxhaul_frame and boxhaul_hold let a
// test count the window's frames and hold them, so that its page events land between known
// frames even while the frames run back to back.
#include "platform/render/sdl/PageProbe.h"

#include <emscripten.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/script/Script.h"
#include "platform/script/ScriptRunner.h"

namespace bh {

namespace {
Engine* offered = nullptr;
}  // namespace

void offerEngineToPage(Engine* engine) {
    offered = engine;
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

// Holds the window's frames (1) or lets them run again (0); page events still queue meanwhile.
extern "C" EMSCRIPTEN_KEEPALIVE void boxhaul_hold(int held) {
    if (held)
        emscripten_pause_main_loop();
    else
        emscripten_resume_main_loop();
}
