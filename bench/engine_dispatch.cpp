// Per-frame dispatch of 10,000 components' update hooks with 1,000 pending delayed calls,
// against a plain loop of virtual calls over a vector: the median ratio of alternating rounds.
// Fails unless a measured frame ran every update hook once, with the delayed calls still pending.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/Figures.h"
#include "platform/engine/Engine.h"

namespace {

// Builds an engine full of tickers and a vector of plain virtual objects, then times one pass over
// each. Both kinds of update do the same volatile increment and are kept out of line, so the
// bodies cost the same and cannot be optimised away, leaving dispatch as the difference. The
// registered benchmarks run first and print their own timings; main then builds a second rig and
// times both sides in turn for the reported ratio.
volatile int sink = 0;

class Ticker : public bh::Component {
public:
    [[gnu::noinline]] void update() override { sink = sink + 1; }
    void Later() { sink = sink + 1; }
};

struct Plain {
    virtual ~Plain() = default;
    [[gnu::noinline]] virtual void update() { sink = sink + 1; }
};

}  // namespace

BH_REGISTER(Ticker) {
    c.op("Later", &Ticker::Later);
}

namespace {

constexpr int kComponents = 10000;
// Must not exceed kComponents, as each pending call takes its own ticker by index.
constexpr int kPending = 1000;

struct EngineRig {
    bh::Engine engine{bh::EngineOptions{}};
    EngineRig() {
        std::vector<Ticker*> tickers;
        // 10,000 / 10 gives 1,000 objects of ten tickers, so the pending calls sit on the first
        // 100 objects.
        for (int i = 0; i < kComponents / 10; ++i) {
            bh::GameObject* o = engine.scenes().createObject("o");
            for (int k = 0; k < 10; ++k) tickers.push_back(o->addComponent<Ticker>());
        }
        // Far in the future: pending, never due during the run.
        for (int i = 0; i < kPending; ++i) tickers[static_cast<size_t>(i)]->invoke("Later", 1e9f);
        // One frame before any timing, so that first-frame work stays out of the figures.
        engine.tick(1.0f / 60);
    }
};

void BM_EngineFrame(benchmark::State& state) {
    EngineRig rig;
    for (auto _ : state) rig.engine.tick(0.0f);  // no fixed steps: dispatch and bookkeeping only
}
BENCHMARK(BM_EngineFrame);

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Plain>> v;
    for (int i = 0; i < kComponents; ++i) v.push_back(std::make_unique<Plain>());
    for (auto _ : state)
        for (auto& p : v) p->update();
}
BENCHMARK(BM_PlainVirtualLoop);

// The frame the figure names: every hook once, no delayed call run, all of them still waiting.
void checkTheFrame(EngineRig& rig) {
    const int before = sink;
    rig.engine.tick(0.0f);
    const int calls = sink - before;
    const size_t pending = rig.engine.scheduler().pending();
    if (calls != kComponents || pending != static_cast<size_t>(kPending)) {
        std::fprintf(
            stderr, "engine_dispatch: a frame made %d calls with %zu delayed calls pending, not %d with %d\n",
            calls, pending, kComponents, kPending);
        std::exit(1);
    }
}

// Gives the mean time of one pass; `runs` must be above zero.
double secondsPerRun(void (*body)(int), int runs) {
    auto t0 = std::chrono::steady_clock::now();
    body(runs);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The ratio, measured here in the same run.
    static EngineRig* rig = new EngineRig();
    static std::vector<std::unique_ptr<Plain>> plain;
    for (int i = 0; i < kComponents; ++i) plain.push_back(std::make_unique<Plain>());
    std::vector<double> ratios;
    for (int round = 0; round < 15; ++round) {
        double e = secondsPerRun(
            [](int n) {
                for (int i = 0; i < n; ++i) rig->engine.tick(0.0f);
            },
            200);
        double p = secondsPerRun(
            [](int n) {
                for (int i = 0; i < n; ++i)
                    for (auto& x : plain) x->update();
            },
            200);
        ratios.push_back(e / p);
    }
    checkTheFrame(*rig);
    figures::report("engine_dispatch_vs_virtual_loop", "engine frame dispatch / plain virtual loop",
                    figures::median(ratios), figures::Aim::atMost(2));
    benchmark::Shutdown();
    return 0;
}
