// Autopilot scripts: any text parses or is refused naming its line, and every number a command
// carries converts to the integer the runner makes of it without overflow.
#include "platform/script/Script.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<bh::ScriptCommand> commands;
    std::string error;
    if (!bh::parseScript(text, "fuzz.script", commands, error)) {
        if (error.rfind("fuzz.script:", 0) != 0) std::abort();
        return 0;
    }
    for (const auto& c : commands) {
        if (!std::isfinite(c.number)) std::abort();
        // The runner turns waits into frames at the smallest frame time, and loads into an index.
        if (std::fabs(c.number) / 1e-4 > static_cast<double>(std::numeric_limits<long>::max())) std::abort();
        if (c.verb == "load" && c.number > std::numeric_limits<int>::max()) std::abort();
    }
    return 0;
}
