// FrameLoop: how the window's frames are driven. On the desktop a plain loop; in the browser
// one frame per animation frame of the page (platform/render/web/FrameLoop.cpp), since a page
// must hand control back to the browser to show anything.
#pragma once

#include <functional>

namespace bh {

// Runs `frame` once per shown frame until it returns false, then `done` once. On the desktop
// runFrames returns after `done`; in the browser it returns at once and the frames and `done`
// come later, so both functions must own (or outlive) everything they use. `unpaced` runs the
// frames back to back instead of at the display's rate (screenshots, like vsync off).
void runFrames(std::function<bool()> frame, std::function<void()> done, bool unpaced = false);

// The last step of a `done` that ends the program: records `code` for leaveMain (desktop) or
// ends the page's program with it (browser).
void endProgram(int code);

// main's return: `code`, or, when runFrames has left frames to run (browser), hands the
// program over to them without returning.
int leaveMain(int code);

// A short rest between frames while nothing moves (window in the background). The browser
// stops animation frames by itself there.
void restBetweenFrames(int milliseconds);

}  // namespace bh
