// The desktop's way out: xdg-open for addresses; the program may always end itself.
#include "platform/system/internal/UrlOpener.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/core/Log.h"
#include "platform/system/System.h"

extern char** environ;

namespace bh {

// Starts xdg-open with the address as its one argument and lets a thread collect its exit, so
// the game neither waits for the browser nor leaves a zombie behind.
bool openInBrowser(const std::string& url, std::string& error) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // The opener's output, errors included, is the log's, never the player's terminal: both
    // go into a pipe whose lines a helper thread hands to the log.
    int pipeFds[2] = {-1, -1};
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = "cannot start xdg-open: " + std::string(std::strerror(errno));
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        return false;
    }
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Its own process group: Ctrl-C in the game's terminal should not close the browser.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        error = "cannot start xdg-open: " + std::string(std::strerror(rc));
        return false;
    }
    // The browser it starts may keep the pipe: the reader lasts as long as anyone writes, and
    // the exit is collected apart, so that no zombie waits on it.
    std::thread([fd = pipeFds[0]] {
        std::string pending;
        char chunk[512];
        for (;;) {
            ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            pending.append(chunk, static_cast<size_t>(n));
            for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
                logLine("xdg-open: " + printableText(pending.substr(0, end)));
        }
        if (!pending.empty()) logLine("xdg-open: " + printableText(pending));
        ::close(fd);
    }).detach();
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            logLine("xdg-open: ended with code " + std::to_string(WEXITSTATUS(status)));
    }).detach();
    return true;
}

bool System::canQuit(bool) {
    return true;
}

}  // namespace bh
