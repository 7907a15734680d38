// The engine rules the game logic relies on: frame order, lifetimes, loads, lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

using namespace bh;

namespace {

// Pins down the engine's rules by recording hooks in one shared journal and reading their order
// back. Probe components write "name:hook" entries as the engine creates, starts, updates and
// destroys them; the fixture owns the Engine, steps it one frame at a time and searches the
// journal. The later tests count steps or compare stored transforms instead. The journal outlives
// each test, so it has to be emptied before the next one, and a test that cares about exact
// positions empties it again after the start-up frame.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// Writes every hook it gets into the journal, tagged with its object's name.
class Probe : public Component {
public:
    void onCreate() override { note("create"); }
    void onStart() override { note("start"); }
    void update() override { note("update"); }
    void onDestroy() override { note("destroy"); }
    void onSceneLoaded(int index) override { note("loaded " + std::to_string(index)); }
    void Ping() { note("ping"); }
    // The object's name comes first, so probes on different objects stay apart in the journal and
    // a lookup needs the full text, such as "obj0:destroy".
    void note(const std::string& what) { journal().push_back(gameObject().name() + ":" + what); }
};

// Early and Late behave just like Probe; what sets them apart is the order they are registered
// with below.
class Early : public Probe {};
class Late : public Probe {};
class OneOnly : public Component {};

}  // namespace

// Makes the method callable by name: invoke("Ping", ...) finds it through this entry, and a name
// without one is reported as an error.
BH_REGISTER(Probe) {
    c.op("Ping", &Probe::Ping);
}
// Naming the base lets a search for Probe find these too. Lower orders update first, so Early at
// -10 runs before a plain Probe and Late at 10 after it.
BH_REGISTER(Early) {
    c.base<Probe>().order(-10);
}
BH_REGISTER(Late) {
    c.base<Probe>().order(10);
}
BH_REGISTER(OneOnly) {
    c.onePerObject();
}

namespace {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Entries from an earlier test would otherwise satisfy has() in this one.
        journal().clear();
        setErrorSink([this](std::string_view m) { errors.emplace_back(m); });
    }
    // The sink holds a pointer to this fixture and must not outlive it.
    void TearDown() override { setErrorSink({}); }

    GameObject* make(const std::string& name) { return engine.scenes().createObject(name); }
    bool has(const std::string& entry) const {
        return std::find(journal().begin(), journal().end(), entry) != journal().end();
    }
    // Gives the position of the first matching entry, or -1. Since -1 sorts before any real
    // position, a test comparing two positions should first know that both entries exist.
    long indexOf(const std::string& entry) const {
        auto it = std::find(journal().begin(), journal().end(), entry);
        return it == journal().end() ? -1 : it - journal().begin();
    }
    void frame() { engine.tick(1.0f / 60.0f); }

    Engine engine{EngineOptions{}};
    std::vector<std::string> errors;
};

TEST_F(EngineTest, LoadRequestTakesEffectAtEndOfFrameAndLastRequestWins) {
    engine.scenes().setSceneList({"a", "b", "c"});
    std::vector<int> built;
    engine.scenes().setBuilder([&](int index, SceneManager& s) {
        built.push_back(index);
        s.createObject("obj" + std::to_string(index))->addComponent<Probe>();
        return true;
    });
    ASSERT_TRUE(engine.scenes().loadNow(0));
    frame();
    // Neither request builds anything yet. The second replaces the first, so scene 1 is never
    // built and the list of built scenes reads 0, 2.
    engine.scenes().loadScene(1);
    engine.scenes().loadScene(2);
    // Code after the request still runs in the old scene.
    EXPECT_EQ(engine.scenes().currentIndex(), 0);
    EXPECT_NE(engine.scenes().findByName("obj0"), nullptr);
    frame();
    EXPECT_EQ(engine.scenes().currentIndex(), 2);
    EXPECT_EQ(built, (std::vector<int>{0, 2}));
    EXPECT_EQ(engine.scenes().findByName("obj0"), nullptr);
    EXPECT_TRUE(has("obj0:destroy"));
}

TEST_F(EngineTest, EveryCreateOfALoadingSceneRunsBeforeAnyStart) {
    engine.scenes().setSceneList({"only"});
    engine.scenes().setBuilder([](int, SceneManager& s) {
        for (const char* n : {"a", "b", "c"}) s.createObject(n)->addComponent<Probe>();
        return true;
    });
    ASSERT_TRUE(engine.scenes().loadNow(0));
    frame();
    // The latest create against the earliest start covers all nine pairings of the three objects
    // in one comparison.
    long lastCreate = std::max({indexOf("a:create"), indexOf("b:create"), indexOf("c:create")});
    long firstStart = std::min({indexOf("a:start"), indexOf("b:start"), indexOf("c:start")});
    // Guards the comparison: a missing create gives -1 and would pass as "earlier".
    ASSERT_GE(lastCreate, 0);
    ASSERT_GE(firstStart, 0);
    EXPECT_LT(lastCreate, firstStart);
    EXPECT_LT(indexOf("a:start"), indexOf("a:update"));
}

TEST_F(EngineTest, DelayedCallRunsAfterDeactivationButNotAfterDestroy) {
    GameObject* kept = make("kept");
    GameObject* gone = make("gone");
    kept->addComponent<Probe>()->invoke("Ping", 0.1f);
    gone->addComponent<Probe>()->invoke("Ping", 0.1f);
    frame();
    kept->setActive(false);
    engine.scenes().destroy(gone);
    // Ten frames after the first make about 0.18 seconds, well past the delay of 0.1. Hiding an
    // object leaves its pending calls alone, while destroying it drops them.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_TRUE(has("kept:ping"));
    EXPECT_FALSE(has("gone:ping"));
}

TEST_F(EngineTest, ZeroDelayRunsLaterInTheSameFrameNeverInsideTheCaller) {
    auto* p = make("p")->addComponent<Probe>();
    // Gets create and start out of the way, so that after the clear the update is entry 0 and the
    // call entry 1.
    frame();
    journal().clear();
    p->invoke("Ping", 0);
    EXPECT_FALSE(has("p:ping"));
    frame();
    // Step 4 (update) comes before step 5 (delayed calls) in the same frame.
    EXPECT_EQ(indexOf("p:update"), 0);
    EXPECT_EQ(indexOf("p:ping"), 1);
}

TEST_F(EngineTest, RepeatingCallKeepsItsRhythmUntilCancelled) {
    auto* p = make("p")->addComponent<Probe>();
    p->invokeRepeating("Ping", 1.0f, 1.0f);
    auto pings = [] { return std::count(journal().begin(), journal().end(), "p:ping"); };
    // One frame short of a second: the call must not come early.
    for (int i = 0; i < 59; ++i) frame();
    EXPECT_EQ(pings(), 0);
    frame();  // 60 frames of 1/60 s make one second
    EXPECT_EQ(pings(), 1);
    // Two more seconds bring two more calls, 1 + 2 = 3. A rhythm that slipped by a frame per round
    // would still be at 2 here.
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(pings(), 3);
    p->cancelInvoke("Ping");
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(pings(), 3);
}

TEST_F(EngineTest, UnknownOperationNameIsAnErrorWithClassAndName) {
    auto* p = make("p")->addComponent<Probe>();
    p->invoke("NoSuchThing", 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Probe"), std::string::npos);
    EXPECT_NE(errors[0].find("NoSuchThing"), std::string::npos);
    // The failed request must leave nothing scheduled.
    EXPECT_FALSE(p->isInvoking("NoSuchThing"));
}

TEST_F(EngineTest, TimedSequenceFollowsTheSameLifetimeRule) {
    GameObject* a = make("a");
    GameObject* b = make("b");
    auto* pa = a->addComponent<Probe>();
    auto* pb = b->addComponent<Probe>();
    // The lambdas hold plain pointers to their components. That works because a sequence is
    // dropped with its component, so the one for the destroyed object is not run.
    pa->after(1.0f, [pa] { pa->note("after"); });
    pb->after(1.0f, [pb] { pb->note("after"); });
    a->setActive(false);
    pb->gameObject().scenes().destroy(b);
    // 70 frames pass the one second that both sequences wait.
    for (int i = 0; i < 70; ++i) frame();
    EXPECT_TRUE(has("a:after"));
    EXPECT_FALSE(has("b:after"));
}

TEST_F(EngineTest, DestroyAndRemovalAreDeferredToTheEndOfTheFrame) {
    GameObject* o = make("o");
    auto* p = o->addComponent<Probe>();
    ObjectId id = o->id();
    engine.scenes().destroy(o);
    EXPECT_EQ(engine.scenes().find(id), o);  // still there until the frame ends
    frame();
    // An object is kept by id rather than pointer when it may have gone: find answers null here,
    // while the old pointer would dangle.
    EXPECT_EQ(engine.scenes().find(id), nullptr);
    EXPECT_TRUE(has("o:destroy"));
    (void)p;

    GameObject* q = make("q");
    auto* one = q->addComponent<OneOnly>();
    q->removeComponent(one);
    EXPECT_EQ(q->getComponent<OneOnly>(), one);
    // One per object: a second one is refused while the first awaits removal.
    EXPECT_EQ(q->addComponent<OneOnly>(), nullptr);
    // The frame completes the removal, after which the place is free and a new component is
    // accepted.
    frame();
    EXPECT_EQ(q->getComponent<OneOnly>(), nullptr);
    EXPECT_NE(q->addComponent<OneOnly>(), nullptr);
}

TEST_F(EngineTest, FindWithTagReturnsFirstActiveExactMatch) {
    // Made first and tagged correctly, so it would be the answer if inactive objects counted.
    GameObject* hidden = make("hidden");
    hidden->setTag("car");
    hidden->setActive(false);
    GameObject* caseOff = make("caseOff");
    caseOff->setTag("Car");
    GameObject* parent = make("parent");
    GameObject* child = engine.scenes().createObject("child", parent);
    child->setTag("car");
    EXPECT_EQ(engine.scenes().findWithTag("car"), child);
    // The child's own flag is untouched; hiding its parent is enough to take it out of the search.
    parent->setActive(false);
    EXPECT_EQ(engine.scenes().findWithTag("car"), nullptr);
}

TEST_F(EngineTest, FindObjectsOfTypeSeesSceneAndPersistentSetButOnlyActive) {
    make("a")->addComponent<Probe>();
    GameObject* keep = make("keep");
    keep->addComponent<Late>();  // derived classes count
    engine.scenes().markPersistent(keep);
    GameObject* off = make("off");
    off->addComponent<Probe>();
    off->setActive(false);
    // The two are the plain Probe and the persistent Late; the hidden object's Probe is left out.
    EXPECT_EQ(engine.scenes().findObjectsOfType<Probe>().size(), 2u);
}

TEST_F(EngineTest, PersistentObjectsSurviveLoadsAndHearTheNewIndex) {
    engine.scenes().setSceneList({"a", "b"});
    engine.scenes().setBuilder([](int index, SceneManager& s) {
        s.createObject("scene" + std::to_string(index));
        return true;
    });
    ASSERT_TRUE(engine.scenes().loadNow(0));
    GameObject* keep = make("keep");
    engine.scenes().createObject("keepChild", keep)->addComponent<Probe>();
    // The mark is put on the root, and the child with the Probe survives along with it.
    engine.scenes().markPersistent(keep);
    engine.scenes().loadScene(1);
    frame();
    EXPECT_NE(engine.scenes().findByName("keepChild"), nullptr);
    EXPECT_EQ(engine.scenes().findByName("scene0"), nullptr);
    EXPECT_TRUE(has("keepChild:loaded 1"));
}

TEST_F(EngineTest, UpdatesRunInExecutionOrderAndNewcomersWaitForTheNextFrame) {
    // Created in the reverse of their update order, so creation order cannot produce the expected
    // result by chance.
    make("late")->addComponent<Late>();
    make("plain")->addComponent<Probe>();
    make("early")->addComponent<Early>();
    frame();
    journal().clear();
    frame();
    EXPECT_EQ(journal(), (std::vector<std::string>{"early:update", "plain:update", "late:update"}));
}

class Spawner : public Component {
public:
    void update() override {
        // Spawns once; without the flag each later frame would add another object.
        if (!done) {
            done = true;
            gameObject().scenes().createObject("spawned")->addComponent<Probe>();
        }
    }
    bool done = false;
};
BH_REGISTER(Spawner) {}

TEST_F(EngineTest, ComponentCreatedDuringUpdatePassStartsNextFrame) {
    make("spawner")->addComponent<Spawner>();
    // The new object is created inside the pass, so its onCreate has run by the end of this frame,
    // but its start and first update belong to the next one.
    frame();
    EXPECT_TRUE(has("spawned:create"));
    EXPECT_FALSE(has("spawned:update"));
    frame();
    EXPECT_LT(indexOf("spawned:start"), indexOf("spawned:update"));
}

TEST_F(EngineTest, FixedStepsAreCappedAndTimeScaleZeroStopsGameTime) {
    class Counter : public Component {};
    int steps = 0;
    // Counts through a pointer that must be set before the first fixed step, so it is assigned
    // right after the component is added.
    struct Stepper : Component {
        int* n = nullptr;
        void fixedUpdate() override { ++*n; }
    };
    (void)sizeof(Counter);
    // A local class is registered through the Registry by hand, and the static makes that happen
    // once per process even if the test is repeated.
    static const bool reg = [] {
        Registry::instance().add<Stepper>("Stepper", [](ClassBuilder<Stepper>&) {});
        return true;
    }();
    (void)reg;
    auto* s = make("s")->addComponent<Stepper>();
    s->n = &steps;
    frame();  // start
    steps = 0;
    engine.tick(1.0f);  // 60 steps owed, 8 allowed, the rest dropped
    EXPECT_EQ(steps, Time::kMaxFixedStepsPerFrame);
    steps = 0;
    // Exactly one step shows that the 52 steps over the cap were dropped and not carried into
    // later frames.
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(steps, 1);
    // Frames still tick with a time scale of zero, but they add no game time and so owe no fixed
    // steps.
    engine.time().timeScale = 0;
    steps = 0;
    double before = engine.time().time;
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(engine.time().time, before);
}

// Counts its steps into the test's counters (they outlive a removed walker); a changer,
// ordered first, makes a change from its own update.
struct StepCounts {
    int updates = 0, fixedSteps = 0;
};
class Walker : public Component {
public:
    void update() override { ++counts->updates; }
    void fixedUpdate() override { ++counts->fixedSteps; }
    // Both hooks write through this pointer, so it must be set before the first tick after the
    // component is added.
    StepCounts* counts = nullptr;
};
class Changer : public Component {
public:
    void update() override {
        // The action is taken out before it is called, so it runs once and later passes find
        // nothing to do.
        if (change) std::exchange(change, {})();
    }
    std::function<void()> change;
};
BH_REGISTER(Walker) {}
BH_REGISTER(Changer) {
    // Places the change ahead of the Walker's update in the same pass; after it, the change would
    // show one frame late.
    c.order(-20);
}

// Whether a started component's update and fixed step run after a change to it, its object or
// a parent, made between frames or by an earlier component's update in the same pass.
TEST_F(EngineTest, OnlyLiveEnabledComponentsStepAfterAnyChangeOfState) {
    struct Case {
        const char* what;
        std::function<void(GameObject& parent, GameObject& object, Walker& walker)> change;
        // Whether the walker is expected to go on stepping once the change is made.
        bool steps;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](GameObject&, GameObject&, Walker&) {}, true},
        {"disabled", [](GameObject&, GameObject&, Walker& w) { w.setEnabled(false); }, false},
        {"disabled and enabled again",
         [](GameObject&, GameObject&, Walker& w) {
             w.setEnabled(false);
             w.setEnabled(true);
         },
         true},
        {"object hidden", [](GameObject&, GameObject& o, Walker&) { o.setActive(false); }, false},
        {"object hidden and shown again",
         [](GameObject&, GameObject& o, Walker&) {
             o.setActive(false);
             o.setActive(true);
         },
         true},
        {"parent hidden", [](GameObject& p, GameObject&, Walker&) { p.setActive(false); }, false},
        {"parent hidden, then moved out from under it",
         [](GameObject& p, GameObject& o, Walker&) {
             p.setActive(false);
             o.setParent(nullptr);
         },
         true},
        {"moved under a hidden object",
         [](GameObject& p, GameObject& o, Walker&) {
             GameObject* hidden = p.scenes().createObject("hidden");
             hidden->setActive(false);
             o.setParent(hidden);
         },
         false},
        {"removed", [](GameObject&, GameObject& o, Walker& w) { o.removeComponent(&w); }, false},
        {"disabled while hidden, then shown",
         [](GameObject&, GameObject& o, Walker& w) {
             o.setActive(false);
             w.setEnabled(false);
             o.setActive(true);
         },
         false},
    };
    // A frame exactly one fixed step long owes one step, so the counts can be compared with 0 and
    // 1.
    const float step = engine.time().fixedDeltaTime;  // one fixed step a frame
    for (bool inPass : {false, true}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.what) + (inPass ? ", in the update pass" : ", between frames"));
            GameObject* parent = make("parent");
            GameObject* object = make("walker");
            object->setParent(parent);
            auto* walker = object->addComponent<Walker>();
            StepCounts counts;
            walker->counts = &counts;
            auto* changer = make("changer")->addComponent<Changer>();
            engine.tick(step);  // both start
            // Captures this round's locals by reference. That holds because the changer uses it up
            // in the next tick, within the same round.
            auto change = [&] { k.change(*parent, *object, *walker); };
            if (inPass)
                changer->change = change;
            else
                change();
            // Drops the steps of the start-up frame. A change made between frames has happened by
            // now; one in the pass happens during the next tick.
            counts = {};
            engine.tick(step);
            // In the update pass, the frame's fixed step has run before the change.
            EXPECT_EQ(counts.updates, k.steps ? 1 : 0);
            // Disabling in the pass gives 1 fixed step and 0 updates in this frame, then 0 and 0
            // in the next. Made between frames, it gives 0 and 0 in both.
            EXPECT_EQ(counts.fixedSteps, inPass || k.steps ? 1 : 0);
            counts = {};
            engine.tick(step);
            EXPECT_EQ(counts.updates, k.steps ? 1 : 0);
            EXPECT_EQ(counts.fixedSteps, k.steps ? 1 : 0);
            // Names are reused by each round, so leftovers would be found in place of the new
            // objects. The true lets the search reach objects that a case has hidden.
            for (const char* name : {"parent", "walker", "changer", "hidden"})
                if (GameObject* o = engine.scenes().findByName(name, true)) engine.scenes().destroy(o);
            // Carries out the deferred destruction. The counters are still in scope, so a walker
            // that steps once more in this frame writes to a live object.
            engine.tick(step);
        }
    }
}

TEST_F(EngineTest, ObjectsCreatedInactiveGetOnCreateWhenFirstShown) {
    GameObject* panel = make("panel");
    panel->setActive(false);
    // Added while the object is hidden, so onCreate is held back. It then runs inside the
    // setActive(true) call itself, with no frame needed, and start follows in the next frame.
    panel->addComponent<Probe>();
    frame();
    EXPECT_FALSE(has("panel:create"));
    panel->setActive(true);
    EXPECT_TRUE(has("panel:create"));
    frame();
    EXPECT_TRUE(has("panel:start"));
}

}  // namespace

namespace {

// Compares the raw bytes, with no tolerance. This is stricter than ==: 0 and -0 count as
// different, so a changed order of arithmetic that ends in another sign of zero is caught.
bool sameBits(Vec3 a, Vec3 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool sameBits(Quat a, Quat b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A world pose written through the parent's inverse, taken once, is bit for bit the one the
// plain write gives, under turned, scaled (negative too) and nested parents.
TEST_F(EngineTest, WritesThroughAParentsInverseGiveThePlainWritesBits) {
    struct Case {
        const char* what;
        Vec3 rootPosition, rootDegrees, rootScale;
        bool nested;
    };
    const Case cases[] = {
        {"parent at the origin", Vec3(0), Vec3(0), Vec3(1), false},
        {"moved and turned", Vec3(-148.6f, 2.4f, -72.3f), Vec3(3, 97, -2), Vec3(1), false},
        {"scaled unevenly", Vec3(5, 1, -3), Vec3(0, 30, 0), Vec3(2, 0.5f, 1.5f), false},
        {"mirrored", Vec3(5, 1, -3), Vec3(10, -60, 5), Vec3(-1, 1, 1), false},
        {"two levels", Vec3(12, -4, 33), Vec3(-20, 45, 170), Vec3(1.25f), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* root = make("Root");
        root->transform().localPosition = c.rootPosition;
        root->transform().setLocalEulerDegrees(c.rootDegrees);
        root->transform().localScale = c.rootScale;
        GameObject* parent = root;
        // Puts a second turned and moved parent between, so the inverse has to cover the whole
        // chain up to the root and not just the nearest parent.
        if (c.nested) {
            parent = make("Middle");
            parent->setParent(root, false);
            parent->transform().localPosition = Vec3(0.3f, 1.7f, -2.2f);
            parent->transform().setLocalEulerDegrees(Vec3(0, -33, 4));
        }
        GameObject* plain = make("Plain");
        GameObject* fast = make("Fast");
        plain->setParent(parent, false);
        fast->setParent(parent, false);
        // Taken once for all twenty writes. It stays right because neither the parent nor anything
        // above it moves in the loop; after such a move it would have to be taken again.
        const Transform::Inverse inverse = parent->transform().inverse();
        for (int i = 0; i < 20; ++i) {
            const float f = static_cast<float>(i);
            // A curved path through large and small coordinates, which gives rounding a chance to
            // differ: at i = 10 the position is about (-77, 10, -39) and the angles are (15, 170,
            // -7) degrees.
            Vec3 at(-150.0f + 7.3f * f, 0.1f * f * f, -70.0f + 3.1f * f);
            Quat rot = quatFromEulerDegrees(Vec3(1.5f * f, 17.0f * f, -0.7f * f));
            plain->transform().setPositionAndRotation(at, rot);
            fast->transform().setPositionAndRotation(at, rot, inverse);
            // The local values are compared because they are what a write stores; the world pose
            // is derived from them.
            EXPECT_TRUE(sameBits(plain->transform().localPosition, fast->transform().localPosition)) << i;
            EXPECT_TRUE(sameBits(plain->transform().localRotation, fast->transform().localRotation)) << i;
        }
    }
}

}  // namespace
