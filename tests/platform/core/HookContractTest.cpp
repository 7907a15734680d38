// The hook contract: a throw from any hook is reported with class, hook and object and the frame
// goes on; child lists may change under the hooks that walk them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "tests/support/ErrorCapture.h"

using namespace bh;

namespace {

// Throws from the one hook named in `throwIn`; counts the calls of the others.
class Thrower : public Component {
public:
    static inline std::string throwIn;
    static inline bool throwForeign = false;  // throw something that is not a std::exception

    void onCreate() override { maybeThrow("onCreate"); }
    void onStart() override { maybeThrow("onStart"); }
    void update() override { maybeThrow("update"); }
    void fixedUpdate() override { maybeThrow("fixedUpdate"); }
    void onEnable() override { maybeThrow("onEnable"); }
    void onDisable() override { maybeThrow("onDisable"); }
    void onDestroy() override { maybeThrow("onDestroy"); }
    void onSceneLoaded(int) override { maybeThrow("onSceneLoaded"); }
    void Boom() { maybeThrow("Boom"); }

    void maybeThrow(const char* hook) {
        if (throwIn != hook) return;
        if (throwForeign) throw 42;
        throw std::runtime_error(std::string("planted fault in ") + hook);
    }
};

// Runs after every other class and counts its updates: the frame went on.
class Witness : public Component {
public:
    int updates = 0;
    void update() override { ++updates; }
};

}  // namespace

BH_REGISTER(Thrower) {
    c.op("Boom", &Thrower::Boom);
}
BH_REGISTER(Witness) {
    c.order(100);
}

namespace {

struct HookCase {
    const char* hook;
    bool foreign;
    const char* via;  // how the report names the caller, or ""
};

class HookFaults : public ::testing::TestWithParam<HookCase> {};

// Drives one thrower through every hook: creation, frames, hide and show, a delayed call and a
// timed sequence, a scene load while persistent, and its destruction.
TEST_P(HookFaults, AreReportedOnceWithClassHookAndObjectAndTheFrameGoesOn) {
    const HookCase& hc = GetParam();
    Thrower::throwIn = hc.hook;
    Thrower::throwForeign = hc.foreign;
    test::ErrorCapture errors;
    {
        Engine engine{EngineOptions{}};
        SceneManager& scenes = engine.scenes();
        scenes.setSceneList({"only"});
        scenes.setBuilder([](int, SceneManager&) { return true; });
        ASSERT_TRUE(scenes.loadNow(0));
        GameObject* rig = scenes.createObject("rig");
        GameObject* holder = scenes.createObject("thrower", rig);
        auto* t = holder->addComponent<Thrower>();
        scenes.markPersistent(rig);
        scenes.createObject("witness")->addComponent<Witness>();
        int frames = 0;
        auto frame = [&] {
            engine.tick(1.0f / 60.0f);
            ++frames;
        };
        for (int i = 0; i < 3; ++i) frame();
        // A component whose making failed is half made: it is disabled, so no later hook runs.
        const bool making = std::string(hc.hook) == "onCreate" || std::string(hc.hook) == "onStart";
        EXPECT_EQ(t->enabled(), !making);
        holder->setActive(false);
        holder->setActive(true);
        t->invoke("Boom", 0);
        t->after(0, [t] { t->maybeThrow("after"); });
        frame();
        scenes.loadScene(0);
        frame();
        scenes.createObject("witness2")->addComponent<Witness>();
        ObjectId gone = holder->id();
        scenes.destroy(holder);
        frame();
        frame();
        EXPECT_EQ(scenes.find(gone), nullptr) << "a throwing onDestroy still lets the object go";
        auto witnesses = scenes.findObjectsOfType<Witness>();
        ASSERT_EQ(witnesses.size(), 1u);
        EXPECT_EQ(witnesses[0]->updates, 2) << "the frames after the fault ran in full";
    }
    ASSERT_EQ(errors.lines.size(), 1u) << errors.all();
    const std::string& line = errors.lines[0];
    EXPECT_NE(line.find(std::string("Thrower.") + hc.hook), std::string::npos) << line;
    EXPECT_NE(line.find("'rig/thrower'"), std::string::npos) << line;
    EXPECT_NE(line.find(hc.foreign ? "not a std::exception" : "planted fault"), std::string::npos) << line;
    EXPECT_EQ(line.rfind(hc.via, 0), 0u) << line;
    Thrower::throwIn.clear();
    Thrower::throwForeign = false;
}

INSTANTIATE_TEST_SUITE_P(EveryHook, HookFaults,
                         ::testing::Values(HookCase{"onCreate", false, ""}, HookCase{"onEnable", false, ""},
                                           HookCase{"onStart", false, ""}, HookCase{"update", false, ""},
                                           HookCase{"update", true, ""}, HookCase{"fixedUpdate", false, ""},
                                           HookCase{"onDisable", false, ""},
                                           HookCase{"onSceneLoaded", false, ""},
                                           HookCase{"onDestroy", false, ""},
                                           HookCase{"Boom", false, "delayed call "},
                                           HookCase{"after", false, "timed sequence "}),
                         [](const ::testing::TestParamInfo<HookCase>& tested) {
                             return std::string(tested.param.hook) + (tested.param.foreign ? "Foreign" : "");
                         });

// Counts its onCreate calls; the first one of `spawner` adds objects next to it.
class Census : public Component {
public:
    static inline std::vector<std::string> created;
    static inline std::string spawner;
    static inline int spawnCount = 0;
    static inline GameObject* moveAway = nullptr;
    void onCreate() override {
        created.push_back(gameObject().name());
        if (gameObject().name() != spawner) return;
        GameObject* parent = gameObject().parent();
        // Siblings added while the parent's child list is being walked: enough of them that
        // the list must grow its storage.
        for (int i = 0; i < spawnCount; ++i)
            gameObject().scenes().createObject("added" + std::to_string(i), parent)->addComponent<Census>();
        if (moveAway) moveAway->setParent(nullptr);
    }
};

}  // namespace

BH_REGISTER(Census) {}

namespace {

TEST(ChildWalks, HooksMayAddAndMoveSiblingsWhileTheParentIsShown) {
    Engine engine{EngineOptions{}};
    SceneManager& scenes = engine.scenes();
    GameObject* parent = scenes.createObject("parent");
    parent->setActive(false);
    std::vector<GameObject*> kids;
    for (const char* n : {"a", "b", "c", "d"}) {
        kids.push_back(scenes.createObject(n, parent));
        kids.back()->addComponent<Census>();
    }
    Census::created.clear();
    Census::spawner = "a";
    Census::spawnCount = 40;
    Census::moveAway = kids[1];  // taken out of the list while it is walked
    parent->setActive(true);
    Census::spawner.clear();
    Census::moveAway = nullptr;

    // Every child, the original ones and those added on the way, is created exactly once.
    std::vector<std::string> want = {"a", "b", "c", "d"};
    for (int i = 0; i < 40; ++i) want.push_back("added" + std::to_string(i));
    std::vector<std::string> got = Census::created;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(parent->childCount(), 43);
    for (GameObject* kid : {kids[0], kids[2], kids[3]}) EXPECT_TRUE(kid->activeInHierarchy()) << kid->name();
    EXPECT_EQ(kids[1]->parent(), nullptr);
}

}  // namespace

// ---- A component that goes takes its fault records with it ----

namespace {

// Every one lives in the same storage, as a new component often does in the memory of one that
// just went: what was remembered of the old one's faults must not silence the new one's.
class SameAddress : public Component {
public:
    void update() override { throw std::runtime_error("fault of " + gameObject().name()); }
    static void* operator new(std::size_t size) {
        EXPECT_LE(size, sizeof(storage));
        return storage;
    }
    static void operator delete(void*) {}
    alignas(std::max_align_t) static inline unsigned char storage[1024];
};

}  // namespace

BH_REGISTER(SameAddress) {}

namespace {

TEST(FaultRecords, GoWithTheirComponent) {
    test::ErrorCapture errors;
    Engine engine{EngineOptions{}};
    SceneManager& scenes = engine.scenes();
    struct Case {
        const char* what;
        std::function<void(GameObject&, Component&)> remove;
    };
    const Case cases[] = {
        {"the component is removed", [&](GameObject& o, Component& c) { o.removeComponent(&c); }},
        {"its object is destroyed", [&](GameObject& o, Component&) { scenes.destroy(&o); }},
    };
    const void* address = nullptr;
    size_t reported = 0;
    for (const Case& c : cases) {
        for (const char* name : {"first", "second"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + name);
            GameObject* o = scenes.createObject(name);
            auto* comp = o->addComponent<SameAddress>();
            if (address) {
                ASSERT_EQ(static_cast<const void*>(comp), address) << "the fixture gives one address";
            }
            address = comp;
            engine.tick(1.0f / 60);
            engine.tick(1.0f / 60);
            ASSERT_EQ(errors.lines.size(), ++reported) << errors.all();
            EXPECT_NE(errors.lines.back().find(std::string("fault of ") + name), std::string::npos)
                << errors.all();
            c.remove(*o, *comp);
            engine.tick(1.0f / 60);
            if (std::string(name) == "first") scenes.destroy(o);
            engine.tick(1.0f / 60);
        }
    }
}

}  // namespace

// ---- References to what went ----

namespace {

class Holder : public Component {
public:
    static inline Witness* single = nullptr;
    static inline GameObject* singleObject = nullptr;
    GameObject* target = nullptr;
    Witness* witness = nullptr;
    std::vector<GameObject*> targets;
    std::vector<Witness*> witnesses;
};

}  // namespace

BH_REGISTER(Holder) {
    c.field("target", &Holder::target)
        .field("witness", &Holder::witness)
        .field("targets", &Holder::targets)
        .field("witnesses", &Holder::witnesses, Access::Private)
        .classWide("single", &Holder::single)
        .classWide("singleObject", &Holder::singleObject);
}

namespace {

TEST(References, ToDestroyedObjectsAndRemovedComponentsReadAsMissing) {
    Engine engine{EngineOptions{}};
    SceneManager& scenes = engine.scenes();
    GameObject* doomed = scenes.createObject("doomed");
    auto* doomedWitness = scenes.createObject("doomedChild", doomed)->addComponent<Witness>();
    GameObject* kept = scenes.createObject("kept");
    auto* keptWitness = kept->addComponent<Witness>();
    auto* removed = kept->addComponent<Witness>();
    // One holder live, one on an object that was never shown (its hooks never ran).
    auto* live = scenes.createObject("live")->addComponent<Holder>();
    GameObject* hiddenObject = scenes.createObject("hidden");
    hiddenObject->setActive(false);
    auto* hidden = hiddenObject->addComponent<Holder>();
    for (Holder* h : {live, hidden}) {
        h->target = doomed;
        h->witness = doomedWitness;
        h->targets = {kept, doomed, doomed->child(0)};
        h->witnesses = {removed, keptWitness, doomedWitness};
    }
    Holder::single = removed;
    Holder::singleObject = doomed;
    engine.tick(1.0f / 60);

    scenes.destroy(doomed);
    kept->removeComponent(removed);
    // Until the frame ends nothing has gone.
    EXPECT_EQ(live->target, doomed);
    EXPECT_EQ(Holder::single, removed);
    engine.tick(1.0f / 60);

    for (Holder* h : {live, hidden}) {
        EXPECT_EQ(h->target, nullptr);
        EXPECT_EQ(h->witness, nullptr);
        EXPECT_EQ(h->targets, (std::vector<GameObject*>{kept, nullptr, nullptr}));
        EXPECT_EQ(h->witnesses, (std::vector<Witness*>{nullptr, keptWitness, nullptr}));
    }
    EXPECT_EQ(Holder::single, nullptr);
    EXPECT_EQ(Holder::singleObject, nullptr);
}

TEST(References, FromPersistentObjectsIntoTheOldSceneReadAsMissingAfterALoad) {
    Engine engine{EngineOptions{}};
    SceneManager& scenes = engine.scenes();
    scenes.setSceneList({"a", "b"});
    scenes.setBuilder([](int index, SceneManager& s) {
        s.createObject("scene" + std::to_string(index))->addComponent<Witness>();
        return true;
    });
    ASSERT_TRUE(scenes.loadNow(0));
    GameObject* rig = scenes.createObject("rig");
    auto* holder = rig->addComponent<Holder>();
    scenes.markPersistent(rig);
    holder->target = scenes.findByName("scene0");
    holder->witness = holder->target->getComponent<Witness>();
    holder->targets = {rig};
    scenes.loadScene(1);
    engine.tick(1.0f / 60);
    EXPECT_EQ(holder->target, nullptr);
    EXPECT_EQ(holder->witness, nullptr);
    EXPECT_EQ(holder->targets, (std::vector<GameObject*>{rig}));
}

// On its way out, adds a child to its own object and moves its sibling out of the subtree.
class Clinger : public Component {
public:
    static inline GameObject* rescue = nullptr;
    void onDestroy() override {
        gameObject().scenes().createObject("lateChild", &gameObject())->addComponent<Witness>();
        if (rescue) rescue->setParent(nullptr);
    }
};

}  // namespace

BH_REGISTER(Clinger) {}

namespace {

TEST(ChildWalks, WhatAGoingHookAttachesOrMovesGoesWithTheSubtree) {
    Engine engine{EngineOptions{}};
    SceneManager& scenes = engine.scenes();
    GameObject* root = scenes.createObject("root");
    scenes.createObject("clinger", root)->addComponent<Clinger>();
    GameObject* sibling = scenes.createObject("sibling", root);
    Clinger::rescue = sibling;
    ObjectId siblingId = sibling->id();
    size_t before = scenes.objectCount();
    scenes.destroy(root);
    engine.tick(1.0f / 60);
    Clinger::rescue = nullptr;
    EXPECT_EQ(scenes.find(siblingId), nullptr);
    EXPECT_EQ(scenes.findByName("lateChild", true), nullptr);
    EXPECT_EQ(scenes.objectCount(), before - 3);
    for (GameObject* r : scenes.sceneRoots()) EXPECT_NE(r->name(), "sibling");
    engine.tick(1.0f / 60);  // nothing left dangling for the next frame to trip over
}

}  // namespace
