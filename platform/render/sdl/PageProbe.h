// PageProbe: the page around the browser build may ask the running game what the autopilot
// would print, so that tests can work the page's real devices (touch, tilt, keys) and read the
// game's state back. The desktop has no page; there it is nothing.
#pragma once

namespace bh {

class Engine;

// Offers `engine` to the page while a window runs it; nullptr withdraws it. In the browser the
// page then calls boxhaul_print("print SELECTOR ...") between frames; each line must be a
// `print` command, and the lines come out on stdout as in a scripted run.
void offerEngineToPage(Engine* engine);
// The engine offered now, or nullptr (always on the desktop): for the page's other questions.
Engine* engineOfferedToPage();

}  // namespace bh
