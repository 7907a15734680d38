// The game's log (plain lines on stdout) and the engine's own diagnostics (stderr).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace bh {

// A line of the game's own log, written exactly as given with nothing added.
void logLine(std::string_view line);
// The engine's warnings and errors; never mixed into the game's log.
void logError(std::string_view message);

// Tests redirect the game log; pass an empty function to restore stdout.
void setLogSink(std::function<void(std::string_view)> sink);
void setErrorSink(std::function<void(std::string_view)> sink);

}  // namespace bh
