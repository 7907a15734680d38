// What drawing the ghost costs: the frame of timed level 1 driven with the best run's ghost
// beside the truck, against the same frame without it, the two taking turns for a few rounds
// (`--rounds N`, 7 unless told) at 1280x720 on the quality the game picks. The figure is the
// ghost's share of the frame with it: (with - without) / with, of the medians of the rounds.
// A frame with the ghost and one without, at the same place of the drive, check that the
// renderer drew its looks (the meshes in view grow by as many), so the figure names what it
// measured.
// Needs a display: without one it runs itself again under xvfb-run, with llvmpipe on 2 threads
// unless LP_NUM_THREADS says otherwise.
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "bench/support/DriveStage.h"
#include "platform/core/GameObject.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Placement.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Ghost.h"
#include "platform/render/gl/GameRenderer.h"
#include "platform/render/gl/SceneRenderer.h"
#include "platform/render/sdl/GlWindow.h"
#include "platform/render/sdl/RendererName.h"
#include "platform/vehicle/RunRecorder.h"
#include "platform/vehicle/VehicleController.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Each stretch of the drive starts again where the script left the truck, and the ghost with
// it: shorter than the way from there to the first bend.
constexpr int kStretchFrames = 150;
constexpr int kFramesPerRound = 2 * kStretchFrames;
// The ghost drives this far to the side of the truck's way, in the other lane, in view.
constexpr float kBeside = 3.2f;

struct Drive {
    std::unique_ptr<bh::Engine> engine;
    std::unique_ptr<bh::GameRenderer> renderer;
    bh::GlWindow* window = nullptr;
    bh::VehicleController* truck = nullptr;
    std::vector<bh::GameObject*> load;
    bh::Vec3 startAt{0.0f};
    bh::Quat startTurn{1, 0, 0, 0};
    bh::Ghost* ghost = nullptr;
    int looks = 0;  // the ghost's mesh copies
};

void restart(Drive& d) {
    bh::placeWithLoad(d.truck->gameObject(), d.startAt, d.startTurn);
    if (d.ghost) d.ghost->time = 0;
}

// One stretch recorded from the start, its poses moved to the side: the ghost's run.
std::shared_ptr<bh::Replay> recordBeside(Drive& d) {
    bh::RunRecorder recorder;
    recorder.record(*d.truck, d.load, "levels/1/1");
    for (int i = 0; i < kStretchFrames; ++i) d.engine->tick(kFrame);
    recorder.stop();
    auto run = std::make_shared<bh::Replay>(recorder.run());
    run->finishTime = static_cast<float>(kStretchFrames) * kFrame;
    const bh::Vec3 side = d.startTurn * bh::Vec3(kBeside, 0, 0);
    for (bh::BodyPose& p : run->poses) p.position += side;
    restart(d);
    return run;
}

// The median frame of a round, in milliseconds.
double measure(Drive& d) {
    int w = 0, h = 0;
    d.window->drawableSize(w, h);
    std::vector<double> times;
    for (int i = 0; i < kFramesPerRound; ++i) {
        if (i % kStretchFrames == 0) restart(d);
        const auto t0 = std::chrono::steady_clock::now();
        d.engine->tick(kFrame);
        d.renderer->draw(*d.engine, w, h);
        d.window->swap();
        glFinish();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() * 1e3);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::string argValue(int argc, char** argv, const char* name, const char* fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == name) return argv[i + 1];
    return fallback;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "ghost_draw: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    bh::bench::ensureDisplay(argc, argv);
    const int rounds = std::max(1, std::atoi(argValue(argc, argv, "--rounds", "7").c_str()));
    std::string error;
    Drive d;
    d.window = bh::bench::openWindow(error);
    if (!d.window) return fail("no window: " + error);
    const bh::bench::DriveScene* scene = bh::bench::findDriveScene("levels1");
    if (!scene) return fail("no levels1 drive");
    d.engine = bh::bench::startDriving(*scene, error);
    if (!d.engine) return fail(error);
    d.renderer = std::make_unique<bh::GameRenderer>();
    if (!d.renderer->init(error)) return fail(error);
    for (bh::VehicleController* v : d.engine->scenes().findObjectsOfType<bh::VehicleController>()) {
        d.truck = v;
        break;
    }
    if (!d.truck) return fail("no truck");
    auto* body = d.truck->gameObject().getComponent<bh::RigidBody>();
    if (body)
        for (bh::RigidBody* b : d.engine->physics().loadOn(*body)) d.load.push_back(&b->gameObject());
    d.startAt = d.truck->gameObject().transform().position();
    d.startTurn = d.truck->gameObject().transform().rotation();

    std::shared_ptr<bh::Replay> run = recordBeside(d);
    bh::GameObject* ghostObject = d.engine->scenes().createObject("Ghost");
    d.ghost = ghostObject->addComponent<bh::Ghost>();
    std::vector<bh::GameObject*> sources{&d.truck->gameObject()};
    sources.insert(sources.end(), d.load.begin(), d.load.end());
    d.ghost->show(run, sources,
                  {d.truck->wheels, d.truck->steeringWheels, d.truck->wheelRadius, d.truck->maxSteerAngle,
                   d.truck->steerSpeed});
    d.engine->scenes().forEachObject([&](bh::GameObject& o) {
        if (o.name() == "Ghost Look") ++d.looks;
    });
    if (d.looks == 0) return fail("the ghost has no looks to draw");

    // Warm both ways (shaders, caches), then take turns.
    for (bool on : {true, false}) {
        ghostObject->setActive(on);
        measure(d);
    }
    std::vector<double> with, without;
    for (int r = 0; r < rounds; ++r)
        for (bool on : {true, false}) {
            ghostObject->setActive(on);
            (on ? with : without).push_back(measure(d));
        }
    // The check, on a frame of each kind at the same place of the drive: the ghost's looks are
    // drawn when it is on, and none of them when it is off.
    auto drawnAt = [&](bool on) {
        ghostObject->setActive(on);
        restart(d);
        int w = 0, h = 0;
        d.window->drawableSize(w, h);
        for (int i = 0; i < 30; ++i) d.engine->tick(kFrame);
        d.renderer->draw(*d.engine, w, h);
        d.window->swap();
        return d.renderer->scene().stats().drawn;
    };
    const int drawnOn = drawnAt(true), drawnOff = drawnAt(false);
    if (drawnOn - drawnOff < d.looks)
        return fail("the ghost was not drawn: " + std::to_string(drawnOn) + " meshes in view with it, " +
                    std::to_string(drawnOff) + " without, of its " + std::to_string(d.looks) + " looks");
    const double on = figures::median(with), off = figures::median(without);
    const char* lp = std::getenv("LP_NUM_THREADS");
    std::printf(
        "ghost_draw at %dx%d on %s, LP_NUM_THREADS=%s, %d rounds: frame %.2f ms with the ghost (%d looks), "
        "%.2f ms without\n",
        bh::bench::kWidth, bh::bench::kHeight, bh::glRendererName().c_str(), lp ? lp : "(unset)", rounds, on,
        d.looks, off);
    figures::report("ghost_draw_share", "drawing the ghost, share of a frame", on > 0 ? (on - off) / on : 0,
                    figures::Aim::atMost(0.10));
    d.renderer.reset();
    d.engine.reset();
    bh::bench::closeWindow();
    return 0;
}
