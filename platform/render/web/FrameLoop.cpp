// FrameLoop in the browser: each frame is one animation-frame callback of the page, and the
// program ends with the last one (no Asyncify: the game's loops are callbacks, not blocking).
#include "platform/render/sdl/FrameLoop.h"

#include <emscripten.h>

#include <memory>
#include <utility>

namespace bh {

namespace {
struct Frames {
    std::function<bool()> frame;
    std::function<void()> done;
};
// The loop now running; main's stack is gone by the time frames run, so it lives here.
std::unique_ptr<Frames> running;

void onAnimationFrame(void*) {
    if (running->frame()) return;
    emscripten_cancel_main_loop();
    // `done` may start the next loop (the launcher hands over to the game), so the finished
    // one is moved out before it runs.
    std::unique_ptr<Frames> finished = std::move(running);
    finished->done();
}
}  // namespace

void runFrames(std::function<bool()> frame, std::function<void()> done, bool unpaced) {
    running = std::make_unique<Frames>(Frames{std::move(frame), std::move(done)});
    emscripten_set_main_loop_arg(onAnimationFrame, nullptr, 0, 0);
    if (unpaced) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
}

void endProgram(int code) {
    emscripten_force_exit(code);
}

int leaveMain(int code) {
    if (running) emscripten_exit_with_live_runtime();
    return code;
}

void restBetweenFrames(int) {}

}  // namespace bh
