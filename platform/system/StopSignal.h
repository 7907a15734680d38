// Stop requests from outside: SIGINT and SIGTERM end the game through its normal exit path.
#pragma once

namespace bh {

// Installs the handlers (once; later calls do nothing). The first signal only sets a flag
// that the frame loops read, so the store is saved on the way out; a second one of the same
// kind ends the process at once, for a game stuck where no loop reads the flag.
void watchStopSignals();
// The signal that asked the game to stop, or 0.
int stopSignal();
// The exit code of a run ended by `signal`: 128 plus its number, as shells report it.
inline int exitCodeOfSignal(int signal) {
    return 128 + signal;
}

}  // namespace bh
