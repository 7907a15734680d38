// Log output: the game's lines go to stdout or a log file, engine diagnostics to stderr.
#include "platform/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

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

// A windowed game's log: a line repeated frame after frame is written once and followed, when
// something else comes or the file closes, by one line with the count; past the size limit the
// file is moved aside (one earlier part kept) and a new one begun, so the log never fills a disk.
// Lines may come from helper threads (the browser opener's output); one line at a time. The
// lock outlives the program's static objects, since such a thread may still write at exit.
std::mutex& logLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

struct LogFile {
    std::FILE* file = nullptr;
    std::string path;
    bool echo = true;
    size_t written = 0;
    size_t limit = 0;
    std::string last;
    long repeats = 0;
    ~LogFile() {
        std::lock_guard<std::mutex> hold(logLock());
        close();
    }
    void close() {
        if (file) {
            endRepeats();
            std::fclose(file);
        }
        file = nullptr;
        echo = true;
        written = 0;
        last.clear();
        repeats = 0;
    }
    // The count of the repeats just ended, as one line.
    void endRepeats() {
        if (repeats == 0) return;
        std::string count = "(the line above came " + std::to_string(repeats) + " more time" +
                            (repeats == 1 ? "" : "s") + ")";
        repeats = 0;
        emit(count);
    }
    // Handles one line of the game's log; false when it is a repeat that nothing prints.
    bool take(std::string_view line) {
        if (!file) return true;
        if (!last.empty() && line == last) {
            ++repeats;
            return false;
        }
        endRepeats();
        last.assign(line);
        emit(line);
        return true;
    }
    void emit(std::string_view line) {
        if (written > 0 && written + line.size() + 1 > limit) rotate();
        if (!file) return;
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
        written += line.size() + 1;
        if (echo) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
        }
    }
    void rotate() {
        std::fclose(file);
        std::rename(path.c_str(), (path + ".1").c_str());
        file = std::fopen(path.c_str(), "w");
        written = 0;
        if (file) std::setvbuf(file, nullptr, _IOLBF, 1 << 14);
    }
};

LogFile& logFile() {
    static LogFile f;
    return f;
}
}  // namespace

void logLine(std::string_view line) {
    std::lock_guard<std::mutex> hold(logLock());
    if (gameSink()) return gameSink()(line);
    LogFile& f = logFile();
    if (f.file) {
        f.take(line);
        return;
    }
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
    std::lock_guard<std::mutex> hold(logLock());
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
    f.path = path;
    f.echo = echo;
    f.limit = limitBytes;
    return true;
}

void logToStdout() {
    std::lock_guard<std::mutex> hold(logLock());
    logFile().close();
}

}  // namespace bh
