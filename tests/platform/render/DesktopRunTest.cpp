// The desktop program's way out: no display, stop signals in every mode, and where the log goes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/BrowserBuild.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;

namespace {

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        std::string d = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!d.empty() && ::access((d + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

class DesktopRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_IN_BROWSER_BUILD("runs the game as a second process");
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("boxhaul-desktop-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override {
        // Whatever a failed case left running (xvfb-run, its server, the game) goes with it.
        if (started > 0) {
            ::kill(-started, SIGKILL);
            int status = 0;
            ::waitpid(started, &status, WNOHANG);
        }
        fs::remove_all(dir);
    }

    // Starts `command` through /bin/sh in a process group of its own, stdout and stderr in files.
    pid_t start(const std::string& command) {
        std::string line = "exec " + command + " >'" + (dir / "out.txt").string() + "' 2>'" +
                           (dir / "err.txt").string() + "'";
        pid_t pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, 0);
            ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::setpgid(pid, pid);
        started = pid;
        return pid;
    }
    // Waits up to `seconds` for the process; its exit code, or -1 if it had to be killed.
    int finish(pid_t pid, double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (std::chrono::steady_clock::now() < until) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                // xvfb-run is gone; its server and anything else of the group go too.
                ::kill(-pid, SIGKILL);
                started = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        started = 0;
        return -1;
    }
    std::string game(const std::string& args) const {
        return std::string("'") + BOXHAUL_BINARY + "' --data-dir '" + (dir / "data").string() + "' " + args;
    }
    std::string out() const { return bh::test::readFile(dir / "out.txt"); }
    std::string err() const { return bh::test::readFile(dir / "err.txt"); }
    fs::path dir;
    pid_t started = 0;  // the process group of the run under way
};

// Every way of starting a window says so and ends at once when there is no display to show it on.
TEST_F(DesktopRunTest, WithoutADisplayEveryWindowedModeSaysSoAndExitsOne) {
    for (const char* args : {"", "--game missions", "--game tour", "--game levels --fullscreen"}) {
        pid_t pid = start("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + game(args));
        EXPECT_EQ(finish(pid, 20), 1) << args << "\n" << err();
        EXPECT_NE(err().find("no display"), std::string::npos) << args << "\n" << err();
        EXPECT_FALSE(fs::exists(dir / "data" / "launcher.json")) << args;
    }
}

// A display that is named but cannot be reached is named back, not answered with "set DISPLAY".
TEST_F(DesktopRunTest, AnUnreachableDisplayIsNamedInTheMessage) {
    struct Case {
        const char* env;
        const char* named;
    };
    const Case cases[] = {
        {"DISPLAY=:9377 WAYLAND_DISPLAY=", "\":9377\" (DISPLAY)"},
        {"DISPLAY= WAYLAND_DISPLAY=boxhaul-none-9377", "\"boxhaul-none-9377\" (WAYLAND_DISPLAY)"},
        {"DISPLAY=:9377 WAYLAND_DISPLAY=boxhaul-none-9377", "\":9377\" (DISPLAY) or \"boxhaul-none-9377\""},
    };
    for (const Case& c : cases) {
        pid_t pid = start(std::string("env -u SDL_VIDEODRIVER ") + c.env + " " + game("--game levels"));
        EXPECT_EQ(finish(pid, 20), 1) << c.env << "\n" << err();
        EXPECT_NE(err().find("no display: cannot open the display " + std::string(c.named)),
                  std::string::npos)
            << c.env << "\n"
            << err();
        EXPECT_EQ(err().find("set DISPLAY"), std::string::npos) << c.env << "\n" << err();
    }
}

struct StopCase {
    const char* name;
    const char* args;  // after the data folder; a %S is the long script
    bool window;
    int signal;
};

class StopSignalTest : public DesktopRunTest, public ::testing::WithParamInterface<StopCase> {};

// SIGINT and SIGTERM end the game through its exit path, whatever it is doing, with the
// shell's code for the signal and the store whole on disk.
TEST_P(StopSignalTest, EndsTheRunAndKeepsTheStore) {
    const StopCase& c = GetParam();
    if (c.window && !onPath("xvfb-run")) GTEST_SKIP() << "no xvfb-run: the window cannot be tested here";
    bh::test::writeFile(dir / "long.script", "load 3\nwait 100000\n");
    std::string args = c.args;
    if (auto at = args.find("%S"); at != std::string::npos)
        args.replace(at, 2, "'" + (dir / "long.script").string() + "'");
    // The game is signalled itself, and its own exit code is kept in a file: xvfb-run's code
    // can be its own (a clean-up that failed on a loaded machine).
    std::string code = (dir / "code.txt").string();
    std::string command = c.window
                              ? "xvfb-run -a -s '-screen 0 640x360x24' sh -c \"ASAN_OPTIONS=detect_leaks=0 " +
                                    game(args) + "; echo \\$? > '" + code + "'\""
                              : "sh -c \"" + game(args) + "; echo \\$? > '" + code + "'\"";
    pid_t pid = start(command);
    // Running and listening: a windowed run opens its log file, a headless one writes the store
    // on its first frame, both after the handlers are in place. A loaded machine may take a while.
    fs::path ready = dir / "data" / (c.window ? "boxhaul.log" : "settings.json");
    std::string pids =
        "pgrep -g " + std::to_string(pid) + " -x boxhaul > '" + (dir / "pid.txt").string() + "'";
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(fs::exists(ready) && std::system(pids.c_str()) == 0) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Into the frame loop (the window up), not still starting.
    std::this_thread::sleep_for(std::chrono::milliseconds(c.window ? 800 : 200));
    ASSERT_EQ(std::system(pids.c_str()), 0) << "the game is not running\n" << err();
    pid_t gamePid = std::stoi(bh::test::readFile(dir / "pid.txt"));
    ::kill(gamePid, c.signal);
    EXPECT_GE(finish(pid, 20), 0) << "the run did not end\n" << err();
    EXPECT_EQ(bh::test::readFile(code), std::to_string(128 + c.signal) + "\n") << err();
    // The window remembers where it was (not for the launcher alone: the same window is kept).
    if (c.window) {
        EXPECT_TRUE(fs::exists(dir / "data" / "window.json")) << err();
    }
    if (c.args[0] != '\0') {
        std::string store = bh::test::readFile(dir / "data" / "settings.json");
        EXPECT_NE(store.find("\"format\""), std::string::npos) << store;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, StopSignalTest,
    ::testing::Values(StopCase{"headless_term", "--headless --game missions --script %S", false, SIGTERM},
                      StopCase{"headless_int", "--headless --game tour --script %S", false, SIGINT},
                      StopCase{"window_game_term", "--game missions", true, SIGTERM},
                      StopCase{"window_game_int", "--game levels", true, SIGINT},
                      StopCase{"launcher_term", "", true, SIGTERM}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A windowed run keeps the game's log out of the terminal and in the data folder; a scripted
// run prints it where the autopilot's readers take it.
TEST_F(DesktopRunTest, TheLogGoesToTheDataFolderInAWindowAndToStdoutInAScript) {
    bh::test::writeFile(dir / "tour.script", "load 1\nframes 3\n");
    pid_t pid = start(game("--headless --game tour --script '" + (dir / "tour.script").string() + "'"));
    ASSERT_EQ(finish(pid, 60), 0) << err();
    EXPECT_NE(out().find("**************************************************\n"), std::string::npos) << out();
    EXPECT_FALSE(fs::exists(dir / "data" / "boxhaul.log"));
}

}  // namespace
