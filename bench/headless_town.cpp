// The whole headless game as a process, timed from start to exit: the main menu, the garage
// and town mission 5 driven for a minute (bench/town_drive.script). Prints simulated time over
// wall time, start-up included, and fails when the run it timed was not a moving vehicle in a
// mission still running at the end.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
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

std::string scriptText() {
    std::ifstream in(kScript);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Game time the script asks for: its waits and frame counts at the default frame time.
double simulatedSeconds() {
    std::vector<bh::ScriptCommand> commands;
    std::string error;
    if (!bh::parseScript(scriptText(), kScript, commands, error)) {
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

// The store the run starts from: the script's "# settings: KEY=VALUE ..." line (the mission
// progress that opens the mission it drives).
std::string seededSettings() {
    nlohmann::json values = nlohmann::json::object();
    std::istringstream lines(scriptText());
    const std::string mark = "# settings:";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(mark, 0) != 0) continue;
        std::istringstream pairs(line.substr(mark.size()));
        for (std::string pair; pairs >> pair;) {
            size_t eq = pair.find('=');
            if (eq != std::string::npos) values[pair.substr(0, eq)] = std::atoi(pair.c_str() + eq + 1);
        }
    }
    return nlohmann::json{{"format", 1}, {"values", values}}.dump();
}

[[noreturn]] void notTheNamedRun(const std::string& why) {
    std::fprintf(stderr, "headless_town: the timed run was not the drive this figure names: %s\n",
                 why.c_str());
    std::exit(1);
}

// The run's printed state: every stretch of the drive ended with the player's vehicle under
// way, and the mission's clock was still running when the drive ended.
void checkItDroveAllTheWay(const fs::path& output) {
    std::ifstream in(output);
    int stretches = 0;
    bool clockChecked = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("@object ", 0) == 0) {
            auto o = nlohmann::json::parse(line.substr(8), nullptr, false);
            if (o.is_discarded() || !o.value("active", false)) continue;
            const double speed = o["components"]["VehicleController"].value("speed", 0.0);
            if (speed < 5.0)
                notTheNamedRun("the vehicle stood (" + std::to_string(speed) + " m/s) in stretch " +
                               std::to_string(stretches + 1));
            ++stretches;
        } else if (line.rfind("@static ", 0) == 0) {
            auto clock = nlohmann::json::parse(line.substr(8), nullptr, false);
            if (clock.is_discarded() || clock.value("class", "") != "GameManager") continue;
            if (!clock.value("GameStart", false) || clock.value("GameOver", true) ||
                clock.value("time", 0) <= 0)
                notTheNamedRun("the mission was over at the end: " + line);
            clockChecked = true;
        }
    }
    if (stretches == 0 || !clockChecked) notTheNamedRun("its output holds no vehicle or no mission clock");
}

// One run of the game on a fresh data folder; its output goes to `output`, read after the clock
// has stopped.
double runOnce(const fs::path& data, const fs::path& output) {
    fs::remove_all(data);
    fs::create_directories(data);
    std::ofstream(data / "settings.json") << seededSettings();
    std::vector<std::string> args = {BOXHAUL_BINARY, "--headless", "--game",     "missions",
                                     "--script",     kScript,      "--data-dir", data.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
    checkItDroveAllTheWay(output);
    return seconds;
}

}  // namespace

int main() {
    double simulated = simulatedSeconds();
    fs::path work = fs::temp_directory_path() / ("boxhaul-bench-" + std::to_string(::getpid()));
    std::vector<double> speeds;
    for (int round = 0; round < 7; ++round)
        speeds.push_back(simulated / runOnce(work / "data", work / "output.txt"));
    fs::remove_all(work);
    figures::report(
        "headless_town_drive_x_real_time",
        "headless town mission 5 driven for a minute, moving and with its clock running to the end, "
        "whole process: simulated / wall time",
        figures::median(speeds), figures::Aim::atLeast(300));
    return 0;
}
