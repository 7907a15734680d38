// Recording a run: the sandbox truck and its three boxes driven in a wide circle, with the run
// recorder on the truck and without it, in alternating rounds of fresh scenes. Prints the share
// of a fixed step the recording costs, and the size of the replay file of a 90 s run.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "platform/data/ReplayFile.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/vehicle/RunRecorder.h"
#include "platform/vehicle/VehicleController.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kRounds = 15;
constexpr int kFrames = 2400;  // 40 s of driving a round

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Sandbox {
    std::unique_ptr<bh::Engine> engine;
    bh::VehicleController* truck = nullptr;
    std::vector<bh::GameObject*> cargo;
};

Sandbox load() {
    Sandbox s;
    s.engine = std::make_unique<bh::Engine>(bh::EngineOptions{});
    s.engine->scenes().setSceneList({"scenes/sandbox_drive.json"});
    s.engine->scenes().setBuilder([](int, bh::SceneManager& m) {
        std::string err;
        bool ok = bh::buildScene(BOXHAUL_ASSETS, "scenes/sandbox_drive.json", m, err);
        if (!ok) std::fprintf(stderr, "%s\n", err.c_str());
        return ok;
    });
    if (!s.engine->scenes().loadNow(0)) std::exit(2);
    bh::GameObject* t = s.engine->scenes().findByName("Truck");
    s.truck = t ? t->getComponent<bh::VehicleController>() : nullptr;
    for (const char* n : {"Box1", "Box2", "Box3"}) s.cargo.push_back(s.engine->scenes().findByName(n));
    if (!s.truck) std::exit(2);
    for (int i = 0; i < 30; ++i) s.engine->tick(kStep);
    return s;
}

void drive(Sandbox& s, int frames) {
    s.engine->input().setAnalog("Vertical", 0.4f);
    s.engine->input().setAnalog("Horizontal", 0.35f);
    for (int i = 0; i < frames; ++i) s.engine->tick(kStep);
}

// Seconds per frame of one round; the truck must still be under way at its end, and a
// recording must hold every step.
double round(bool recording) {
    Sandbox s = load();
    bh::RunRecorder rec;
    if (recording) rec.record(*s.truck, s.cargo, "sandbox/drive");
    // The thread's own processor time: another program on the machine does not count.
    double t0 = threadSeconds();
    drive(s, kFrames);
    double seconds = threadSeconds() - t0;
    if (s.truck->speed() < 1.0f) {
        std::fprintf(stderr, "replay_record: the truck stopped during the round\n");
        std::exit(1);
    }
    if (recording && rec.steps() != static_cast<size_t>(kFrames)) {
        std::fprintf(stderr, "replay_record: %zu steps recorded of %d\n", rec.steps(), kFrames);
        std::exit(1);
    }
    return seconds / kFrames;
}

}  // namespace

int main() {
    std::vector<double> shares;
    for (int r = 0; r < kRounds; ++r) {
        // Which goes first alternates, so that a slow spell of the machine falls on both.
        double off = 0, on = 0;
        if (r % 2) {
            on = round(true);
            off = round(false);
        } else {
            off = round(false);
            on = round(true);
        }
        shares.push_back((on - off) / off * 100.0);
        std::printf("round %d: %.1f us a frame without, %.1f us with the recorder\n", r + 1, off * 1e6,
                    on * 1e6);
    }
    figures::report("replay_record_share", "recording, share of a fixed step, %", figures::median(shares),
                    figures::Aim::atMost(2));

    // A 90 s run, as a stored best would be written.
    Sandbox s = load();
    bh::RunRecorder rec;
    rec.record(*s.truck, s.cargo, "sandbox/drive");
    drive(s, 90 * 60);
    rec.stop();
    rec.run().finishTime = 90.0f;
    std::string bytes = bh::encodeReplay(rec.run());
    bh::Replay back;
    std::string error;
    if (!bh::decodeReplay(bytes, back, error) || back.steps.size() != 90u * 60u) {
        std::fprintf(stderr, "replay_record: the 90 s run does not read back: %s\n", error.c_str());
        return 1;
    }
    figures::report("replay_file_90s_kb", "replay file of a 90 s run with three boxes, KB",
                    static_cast<double>(bytes.size()) / 1024.0, figures::Aim::atMost(64));
    return 0;
}
