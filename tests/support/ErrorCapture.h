// Collects the engine's error lines for the lifetime of the object.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace bh::test {

struct ErrorCapture {
    std::vector<std::string> lines;
    ErrorCapture() {
        setErrorSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~ErrorCapture() { setErrorSink({}); }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;
    std::string all() const {
        std::string out;
        for (const auto& l : lines) out += l + "\n";
        return out;
    }
};

}  // namespace bh::test
