// The whole headless game as a process, timed from start to exit: the main menu, the garage
// and town mission 1 driven for a minute (bench/town_drive.script). Prints simulated time over
// wall time, start-up included.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "platform/script/Script.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

const std::string kScript = std::string(BOXHAUL_BENCH_DIR) + "/town_drive.script";
constexpr double kFrame = 1.0 / 60.0;

// Game time the script asks for: its waits and frame counts at the default frame time.
double simulatedSeconds() {
    std::ifstream in(kScript);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<bh::ScriptCommand> commands;
    std::string error;
    if (!bh::parseScript(text.str(), kScript, commands, error)) {
        std::fprintf(stderr, "headless_town: %s\n", error.c_str());
        std::exit(2);
    }
    double seconds = 0;
    for (const bh::ScriptCommand& c : commands) {
        if (c.verb == "wait") seconds += c.number;
        if (c.verb == "frames") seconds += c.number * kFrame;
    }
    return seconds;
}

// One run of the game on a fresh data folder; its output goes nowhere.
double runOnce(const fs::path& data) {
    fs::remove_all(data);
    fs::create_directories(data);
    std::vector<std::string> args = {BOXHAUL_BINARY, "--headless", "--game",     "missions",
                                     "--script",     kScript,      "--data-dir", data.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "headless_town: the run of %s failed\n", kScript.c_str());
        std::exit(1);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    posix_spawn_file_actions_destroy(&files);
    return seconds;
}

}  // namespace

int main() {
    double simulated = simulatedSeconds();
    fs::path data = fs::temp_directory_path() / ("boxhaul-bench-" + std::to_string(::getpid()));
    std::vector<double> speeds;
    for (int round = 0; round < 7; ++round) speeds.push_back(simulated / runOnce(data));
    fs::remove_all(data);
    figures::report("headless_town_drive_x_real_time",
                    "headless town mission 1 driven for a minute, whole process: simulated / wall time",
                    figures::median(speeds), figures::Aim::atLeast(300));
    return 0;
}
