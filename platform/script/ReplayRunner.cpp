// ReplayRunner: --replay FILE, read, opened and, headless, played to its verdict.
#include "platform/script/ReplayRunner.h"

#include <cstdio>
#include <iostream>

#include "platform/core/JsonRead.h"
#include "platform/core/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/script/ScriptRunner.h"
#include "platform/vehicle/ReplayViewer.h"

namespace bh {

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string number(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(v));
    return buffer;
}

}  // namespace

bool readReplayFile(const std::string& path, Replay& out, std::string& error) {
    std::string bytes, why;
    // One byte over the bound tells an oversized file from one that just fits.
    if (readFileOrStream(path, ReplayLimits::kMaxBytes + 1, bytes, why) != FileRead::Ok) {
        error = path + ": cannot be read: " + why;
        return false;
    }
    if (bytes.size() > ReplayLimits::kMaxBytes) {
        error = path + ": larger than a replay file can be (" + std::to_string(ReplayLimits::kMaxBytes) +
                " bytes)";
        return false;
    }
    if (!decodeReplay(bytes, out, why)) {
        error = path + ": not a replay this game can read: " + why;
        return false;
    }
    return true;
}

std::string gameOfRun(const Replay& run) {
    return run.level.substr(0, run.level.find('/'));
}

ReplayViewer* openReplay(Engine& engine, std::shared_ptr<const Replay> run, bool controls,
                         std::string& error) {
    (void)engine;
    if (!run || !ReplayViewer::playable(*run, error)) return nullptr;
    return ReplayViewer::watch(std::move(run), controls);
}

int playReplayHeadless(Engine& engine, ReplayViewer& viewer, float frameSeconds, const std::string& file) {
    // The viewer may go before its verdict (the run's level left it): what it played is kept.
    const Replay run = *viewer.run();
    // Far more frames than the run and its start take at any frame time: a viewer that never
    // comes to a verdict is a fault of the program, not of the file.
    const double limit = (static_cast<double>(run.steps.size()) * run.stepSeconds + 60.0) / frameSeconds;
    const ComponentId id = viewer.id();
    for (double frame = 0; frame < limit; ++frame) {
        auto* live = dynamic_cast<ReplayViewer*>(engine.scenes().find(id));
        if (!live || live->done() || engine.failed() || engine.quitRequested()) break;
        engine.tick(frameSeconds);
    }
    auto* live = dynamic_cast<ReplayViewer*>(engine.scenes().find(id));
    const std::string state = live ? live->state : "left";
    std::printf("@replay {\"level\":%s,\"state\":%s,\"stored\":%s,\"finish\":%s,\"steps\":%zu}\n",
                quoted(run.level).c_str(), quoted(state).c_str(), number(run.finishTime).c_str(),
                number(live ? live->finishTime : 0.0f).c_str(), run.steps.size());
    std::fflush(stdout);
    if (engine.failed()) return kExitBadData;
    if (live && state == "verified") return kExitOk;
    if (live && state == "refused") {
        std::cerr << "boxhaul: " << file << ": " << live->message << "\n";
        return kExitBadData;
    }
    std::cerr << "boxhaul: " << file << ": the run came to no finish\n";
    return kExitInternalError;
}

}  // namespace bh
