// StopSignal: the handler sets a flag, nothing more (only async-signal-safe work is allowed).
#include "platform/system/StopSignal.h"

#include <signal.h>

#include <csignal>

namespace bh {
namespace {
// A signal handler can reach nothing else: this flag is the one piece of process-wide state.
volatile std::sig_atomic_t caught = 0;
bool installed = false;

extern "C" void onStopSignal(int signal) {
    caught = signal;
}
}  // namespace

void watchStopSignals() {
    if (installed) return;
    installed = true;
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;  // the second signal takes the default action
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

int stopSignal() {
    return caught;
}

}  // namespace bh
