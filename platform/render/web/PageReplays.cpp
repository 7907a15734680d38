// PageReplays in the browser: what the page's replay panel asks the game (Module.ccall) about a
// run file, read with the game's own bounded reader, in the player's language; and the file
// played in the running game's viewer.
#include <emscripten.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/JsonRead.h"
#include "platform/data/ReplayFile.h"
#include "platform/engine/Engine.h"
#include "platform/render/sdl/PageProbe.h"
#include "platform/script/ReplayRunner.h"
#include "platform/ui/Language.h"
#include "platform/vehicle/ReplayViewer.h"

namespace bh {

namespace {

// The kinds of run a level key names, by its first parts: "levels/1/3" is a timed level.
struct RunKind {
    const char* prefix;
    const char* label;
};
constexpr RunKind kRunKinds[] = {
    {"levels/", BH_N_("Timed level")},
    {"tour/", BH_N_("Tour level")},
    {"missions/town/", BH_N_("Town mission")},
    {"missions/forest/", BH_N_("Forest mission")},
};

// "levels/1/3" -> "Timed level 1.3"; a key of no kind known here is shown as it is written.
std::string labelOf(const std::string& level) {
    for (const RunKind& kind : kRunKinds) {
        const std::string prefix = kind.prefix;
        if (level.rfind(prefix, 0) != 0) continue;
        std::string numbers = level.substr(prefix.size());
        for (char& c : numbers)
            if (c == '/') c = '.';
        return translate(kind.label) + " " + numbers;
    }
    return level;
}

constexpr const char* kUnreadable = BH_N_("This file could not be read.");

// Reads and checks the file at `path` into `run`; otherwise fills `refusal` with what the
// player reads ("message") and the reader's own words on what is wrong and where ("detail").
bool readRun(const char* path, Replay& run, nlohmann::json& refusal) {
    std::string bytes, why;
    // One byte past the reader's bound is enough for it to refuse a file too big.
    if (!path || readRegularFile(path, ReplayLimits::kMaxBytes + 1, bytes, why) != FileRead::Ok) {
        refusal = {{"ok", false}, {"message", translate(kUnreadable)}, {"detail", why}};
        return false;
    }
    if (decodeReplay(bytes, run, why)) return true;
    // The reader's words say which: a file too big or of another kind is no replay at all,
    // anything else is one that was damaged on its way.
    const bool foreign = why.rfind("not a replay file", 0) == 0 || why.rfind("larger than", 0) == 0;
    refusal = {{"ok", false},
               {"message", translate(foreign ? BH_N_("This file is not a Boxhaul replay.")
                                             : BH_N_("This replay file is damaged and cannot be played."))},
               {"detail", why}};
    return false;
}

// Whether `run` is of the game running now; only that game knows its levels' data.
bool ofRunningGame(const Replay& run) {
    Engine* engine = engineOfferedToPage();
    return engine && engine->options().game == gameOfRun(run);
}

std::string answer;  // what the last call handed the page; valid until the next call

const char* hand(const nlohmann::json& j) {
    answer = j.dump();
    return answer.c_str();
}

}  // namespace

}  // namespace bh

// A run file checked as the game would read it, as JSON: {"ok":true,"level":"levels/1/3",
// "game":"levels","label":"Timed level 1.3","seconds":26.2,"money":0,"version":"1.4.0",
// "here": whether it is a run of the game running now}, or {"ok":false,"message": what the
// player reads,"detail": the reader's own words}. The file is only read.
extern "C" EMSCRIPTEN_KEEPALIVE const char* boxhaul_replay_describe(const char* path) {
    using namespace bh;
    Replay run;
    nlohmann::json refusal;
    if (!readRun(path, run, refusal)) return hand(refusal);
    return hand({{"ok", true},
                 {"level", run.level},
                 {"game", gameOfRun(run)},
                 {"label", labelOf(run.level)},
                 {"seconds", run.finishTime},
                 {"money", run.money},
                 {"version", run.gameVersion},
                 {"here", ofRunningGame(run)}});
}

// Plays the run file at `path` in the running game's viewer, between two frames, as the level
// menus open a stored one: {"ok":true}, or a refusal as boxhaul_replay_describe gives one (a run
// of another game, or of this game's levels as they were in another version).
extern "C" EMSCRIPTEN_KEEPALIVE const char* boxhaul_replay_watch(const char* path) {
    using namespace bh;
    auto run = std::make_shared<Replay>();
    nlohmann::json refusal;
    if (!readRun(path, *run, refusal)) return hand(refusal);
    std::string why = "'" + run->level + "' is a run of another game";
    if (!ofRunningGame(*run) || !ReplayViewer::playable(*run, why)) {
        // The refusal is the message already; the detail says which run it was.
        if (why == ReplayViewer::kRefusal) why = run->level + ", made by Boxhaul " + run->gameVersion;
        return hand({{"ok", false}, {"message", translate(ReplayViewer::kRefusal)}, {"detail", why}});
    }
    ReplayViewer::watch(std::move(run), true);
    return hand({{"ok", true}});
}
