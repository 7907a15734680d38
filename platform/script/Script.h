// The autopilot's script: parsing of command lines into commands.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bh {

// A script is read whole before the run. Recorded play takes a few megabytes an hour; past this
// the file is refused rather than read until memory runs out (/dev/zero as a script).
constexpr size_t kMaxScriptBytes = 64u << 20;
// How much of a bad line a message quotes.
constexpr size_t kQuotedLineBytes = 200;

struct ScriptCommand {
    int line = 0;
    std::string verb;               // wait, frames, load, press, hold, release, key, axis, tilt, place, print
    std::vector<std::string> args;  // unquoted words after the verb
    double number = 0;              // wait seconds, frames count, load index, tilt, axis value
};

// Splits a line into words; double quotes group words with spaces ("tag:Town Car Collider").
// False on an unterminated quote.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error);

// Parses a whole script. On the first malformed line returns false with `error` naming
// the file and the line.
bool parseScript(const std::string& text, const std::string& fileName, std::vector<ScriptCommand>& out,
                 std::string& error);

}  // namespace bh
