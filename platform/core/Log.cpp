// Log output: the game's lines go to stdout, engine diagnostics to stderr.
#include "platform/core/Log.h"

#include <cstdio>

namespace bh {
namespace {
std::function<void(std::string_view)>& gameSink() {
    static std::function<void(std::string_view)> sink;
    return sink;
}
std::function<void(std::string_view)>& errorSink() {
    static std::function<void(std::string_view)> sink;
    return sink;
}
}  // namespace

void logLine(std::string_view line) {
    if (gameSink()) return gameSink()(line);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void logError(std::string_view message) {
    if (errorSink()) return errorSink()(message);
    std::fflush(stdout);
    std::fwrite("boxhaul: ", 1, 9, stderr);
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
}

void setLogSink(std::function<void(std::string_view)> sink) { gameSink() = std::move(sink); }
void setErrorSink(std::function<void(std::string_view)> sink) { errorSink() = std::move(sink); }

}  // namespace bh
