// Log output: the game's lines go to stdout or a log file, engine diagnostics to stderr.
#include "platform/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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

struct LogFile {
    std::FILE* file = nullptr;
    bool echo = true;
    size_t written = 0;
    size_t limit = 0;
    bool full = false;
    ~LogFile() { close(); }
    void close() {
        if (file) std::fclose(file);
        file = nullptr;
        echo = true;
        full = false;
        written = 0;
    }
    void write(std::string_view line) {
        if (!file || full) return;
        if (written + line.size() + 1 > limit) {
            std::fputs("(log limit reached; later lines are not kept)\n", file);
            std::fflush(file);
            full = true;
            return;
        }
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
        written += line.size() + 1;
    }
};

LogFile& logFile() {
    static LogFile f;
    return f;
}
}  // namespace

void logLine(std::string_view line) {
    if (gameSink()) return gameSink()(line);
    LogFile& f = logFile();
    f.write(line);
    if (f.file && !f.echo) return;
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

void setLogSink(std::function<void(std::string_view)> sink) {
    gameSink() = std::move(sink);
}
void setErrorSink(std::function<void(std::string_view)> sink) {
    errorSink() = std::move(sink);
}

bool logToFile(const std::string& path, bool echo, std::string& error, size_t limitBytes) {
    LogFile& f = logFile();
    f.close();
    // One run per file: the last run's log stays readable next to it for a bug report.
    std::rename(path.c_str(), (path + ".old").c_str());
    f.file = std::fopen(path.c_str(), "w");
    if (!f.file) {
        error = "cannot write the log file " + path + ": " + std::strerror(errno);
        return false;
    }
    // Line-buffered, so the file is whole up to the last line when the game dies.
    std::setvbuf(f.file, nullptr, _IOLBF, 1 << 14);
    f.echo = echo;
    f.limit = limitBytes;
    return true;
}

void logToStdout() {
    logFile().close();
}

}  // namespace bh
