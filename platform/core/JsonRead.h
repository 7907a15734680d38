// Reading the game's JSON files so that no input can throw, hang or take more than linear time:
// regular files only, bounded size and nesting, numbers that fit what they are read into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace bh {

struct JsonFault {
    std::string reason;  // what is wrong and where (line, column); never quotes the text
    std::string detail;  // the parser's own message, which may quote the text near the fault
};

// Parses `text` into `out`. A syntax error, a NUL byte, a number too large for a double, or containers nested
// more than `maxDepth` deep give false and `fault`. Never throws.
bool parseJsonBounded(std::string_view text, int maxDepth, nlohmann::json& out, JsonFault& fault);

enum class FileRead { Ok, Missing, Failed };

// Reads the regular file at `path` (links followed) of at most `maxBytes`. Missing only when
// nothing is there at all: a link to nothing is Failed, like a folder, a FIFO or a device, which
// are never opened for reading in a way that could block. `why` says what is wrong.
FileRead readRegularFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string& why);
// The same, except that a pipe, a socket or a character device (a script piped in, /dev/stdin)
// is read too, waiting for its writer, and refused once it gives more than `maxBytes`.
FileRead readFileOrStream(const std::string& path, size_t maxBytes, std::string& bytes, std::string& why);

// The number checks every loader shares: false when `v` is not a number of that range.
bool jsonToFloat(const nlohmann::json& v, float& out);      // finite and within float range
bool jsonToDouble(const nlohmann::json& v, double& out);    // finite
bool jsonToInt32(const nlohmann::json& v, int32_t& out);    // a whole number within int32
bool jsonToUint32(const nlohmann::json& v, uint32_t& out);  // a whole number within uint32

// A path inside a data folder: relative, no "..", "." or empty parts, no NUL byte. Files named by
// data (prefabs, scenes) are only opened when this holds, so data never reaches outside its folder.
bool isConfinedPath(std::string_view path);

}  // namespace bh
