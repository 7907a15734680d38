// BestRuns: the best finished run of each level and mission, kept as replay files in a folder
// of the player's data folder.
#pragma once

#include <string>

#include "platform/data/ReplayFile.h"

namespace bh {

// One file a level, `<folder>/<level>.bhrun` with the level's '/' written as '-', written the
// way the settings are: a new file beside it, synced, then renamed over the old one, so that a
// crash leaves the old best or the new one whole, never a mix.
class BestRuns {
public:
    explicit BestRuns(std::string folder) : folder_(std::move(folder)) {}

    // Which run of two is better: the faster, or for missions (byMoney) the one that earned
    // more, the faster of two that earned the same.
    static bool beats(const Replay& run, const Replay& best, bool byMoney);

    // The stored best of `level` into `out`. False when there is none (error empty) or when the
    // file is damaged, foreign or of another level (error says why; the file is left as it is).
    bool load(const std::string& level, Replay& out, std::string& error) const;

    enum class Offer { NewBest, NotBetter, Failed };
    // Keeps `run` as its level's best when there is none yet or it beats the stored one. A
    // stored file that cannot be read counts as none, so a damaged best never blocks a new one.
    // A failed write leaves the stored file whole and says why in `error`.
    Offer offer(const Replay& run, bool byMoney, std::string& error);
    // Keeps `run` as its level's best whatever is stored (a best the game no longer races
    // against, made by another version, is no best to beat). False with `error` as offer().
    bool write(const Replay& run, std::string& error);

    // "levels/3" -> "levels-3.bhrun"; characters other than letters, digits, '-' and '_'
    // become '_', so no level name reaches outside the folder.
    static std::string fileNameOf(const std::string& level);
    std::string pathOf(const std::string& level) const { return folder_ + "/" + fileNameOf(level); }

private:
    std::string folder_;
};

}  // namespace bh
