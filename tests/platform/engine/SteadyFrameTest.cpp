// The steady frame allocates nothing: a scene that runs updates, repeating delayed calls and an
// animation ticks many frames without one heap allocation.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/anim/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Ui.h"
#include "tests/support/EngineFixture.h"

namespace {
// Replaces the global heap functions so that allocations made through operator new raise one
// counter, then compares the counter around a long run of a busy scene. The scene has 200 objects
// with repeating delayed calls plus a looping animation on a canvas child. A first run of frames
// lets containers grow before the counter is read, so growth during setup doesn't count.
std::atomic<long> allocations{0};
}

// A request for zero bytes still asks malloc for one, since malloc(0) may return null and that
// would be thrown here as bad_alloc.
void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    // Forwards without counting, so an array allocation counts once.
    return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

using namespace bh;

namespace {
class Busy : public Component {
public:
    int32_t n = 0;
    void update() override { ++n; }
    void fixedUpdate() override { ++n; }
    void Tick() { ++n; }
};
}  // namespace

BH_REGISTER(Busy) {
    c.op("Tick", &Busy::Tick);
}

TEST(SteadyFrame, AllocatesNothing) {
    Engine engine{EngineOptions{}};
    for (int i = 0; i < 200; ++i) {
        GameObject* o = engine.scenes().createObject("o" + std::to_string(i));
        auto* b = o->addComponent<Busy>();
        b->invokeRepeating("Tick", 0.1f, 0.1f);
    }
    GameObject* canvas = engine.scenes().createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* pulse = engine.scenes().createObject("Pulse", canvas);
    pulse->addComponent<Image>();
    auto* anim = pulse->addComponent<Animation>();
    AnimationKey a, b;
    a.time = 0;
    a.scale = Vec3(1);
    b.time = 1;
    b.scale = Vec3(2);
    anim->clips["pulse"].keys = {a, b};
    anim->clips["pulse"].loop = true;
    anim->setClip("pulse");
    anim->play();
    bh::test::stepFrames(engine, 120);  // warm up: lists reach their size
    // Only the difference between two readings matters, as the counter also holds everything
    // allocated before this point.
    long before = allocations.load();
    bh::test::stepFrames(engine, 600);
    EXPECT_EQ(allocations.load() - before, 0);
    // Keeps the zero from being won by an idle scene: the scale leaves 1 only if the clip really
    // plays.
    EXPECT_GT(pulse->transform().localScale.x, 1.0f);
}
