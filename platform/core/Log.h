// The game's log (plain lines on stdout or in a log file) and the engine's own diagnostics (stderr).
#pragma once

#include <cstddef>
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

// A windowed game keeps its log out of the player's terminal: the lines go to `path` (the
// previous run's file is kept beside it as `path.old`), and to stdout as well when `echo` is
// set. A line repeated line after line is written once, then one line gives the count of its
// repeats. A file that would pass `limitBytes` is moved to `path.1` (replacing an older one)
// and a new one begun. False, with `error`, when the file cannot be opened; the log then stays
// on stdout. Safe to call from any thread, as is logLine.
bool logToFile(const std::string& path, bool echo, std::string& error, size_t limitBytes = 1u << 20);
// Closes the log file and goes back to stdout.
void logToStdout();

}  // namespace bh
