// The autopilot's script: parsing of command lines into commands.
#pragma once

#include <string>
#include <vector>

namespace bh {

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
