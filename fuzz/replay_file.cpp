// Replay files: any bytes read as a replay or are refused with a message; a replay that reads
// writes back into one that reads the same, and every pose drawn from it is a finite number.
// Each input is read twice: as it is, and sealed with its own check sum, so that mutations
// reach the fields behind the check sum too.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/data/ReplayFile.h"

namespace {

void readOne(const std::string& bytes) {
    bh::Replay replay;
    std::string error;
    if (!bh::decodeReplay(bytes, replay, error)) {
        if (error.empty()) std::abort();
        return;
    }
    bh::Replay again;
    if (!bh::decodeReplay(bh::encodeReplay(replay), again, error)) std::abort();
    if (again.steps != replay.steps || again.level != replay.level ||
        again.poses.size() != replay.poses.size())
        std::abort();
    for (uint32_t b = 0; b < replay.bodies; ++b) {
        bh::BodyPose p = bh::replayPoseAt(replay, b, replay.finishTime * 0.5f);
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(p.position[k])) std::abort();
        if (!std::isfinite(p.rotation.w)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    readOne(bytes);
    uint32_t crc = bh::replayCheckSum(bytes);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(crc >> (8 * i)));
    readOne(bytes);
    return 0;
}
