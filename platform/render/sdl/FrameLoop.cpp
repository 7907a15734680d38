// FrameLoop on the desktop: the frames run in the caller's own loop.
#include "platform/render/sdl/FrameLoop.h"

#include <SDL.h>

namespace bh {

namespace {
bool ended = false;
int endCode = 0;
}  // namespace

void runFrames(std::function<bool()> frame, std::function<void()> done, bool) {
    while (frame()) {
    }
    done();
}

void endProgram(int code) {
    ended = true;
    endCode = code;
}

int leaveMain(int code) {
    return ended ? endCode : code;
}

void restBetweenFrames(int milliseconds) {
    SDL_Delay(static_cast<Uint32>(milliseconds));
}

}  // namespace bh
