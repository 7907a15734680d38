// ReplayRunner: a stored run played from the command line (--replay FILE), with a window or
// headless, where it ends in one printed verdict.
#pragma once

#include <memory>
#include <string>

#include "platform/data/ReplayFile.h"

namespace bh {

class Engine;
class ReplayViewer;

// Reads a replay file for watching. A missing, damaged, foreign or oversized file returns false
// with `error` naming the file and what is wrong; nothing is written anywhere.
bool readReplayFile(const std::string& path, Replay& out, std::string& error);
// The game a run was driven in: the first part of its level key ("levels/1/2" -> "levels").
std::string gameOfRun(const Replay& run);

// Opens the viewer on `run` in the started `engine`, or says why the run cannot be watched in it
// (a level of other data: "this replay was made with another version of the level").
ReplayViewer* openReplay(Engine& engine, std::shared_ptr<const Replay> run, bool controls,
                         std::string& error);

// Runs the open viewer headless, one frame of `frameSeconds` at a time, until it has verified
// or refused its run, then prints the verdict as one line:
//   @replay {"level":"levels/1/2","state":"verified","stored":41.23,"finish":41.23,"steps":2474}
// Returns the autopilot's exit code: 0 for a verified run, 2 (after a message on stderr naming
// `file`) for a refused one.
int playReplayHeadless(Engine& engine, ReplayViewer& viewer, float frameSeconds, const std::string& file);

}  // namespace bh
