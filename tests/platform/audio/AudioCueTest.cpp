// AudioCue: sounds on shown and hidden edges, silence on loads, unloads and hidden parents.
#include <gtest/gtest.h>

#include "platform/audio/AudioCue.h"
#include "platform/engine/Engine.h"

using namespace bh;

// Records what AudioCue sends to the audio output while a panel and a coin are hidden and shown
// directly, through a parent, by a load and by an unload. The list of played sounds only grows, so
// each check covers the steps before it.
TEST(AudioCue, PlaysOnItsOwnEdgesOnly) {
    Engine engine{EngineOptions{}};
    std::vector<std::string> played;
    engine.audio().setOutput([&](const std::string& s) { played.push_back(s); });
    engine.scenes().setSceneList({"a", "b"});
    engine.scenes().setBuilder([](int, SceneManager& s) {
        GameObject* panel = s.createObject("Panel");
        auto* shown = panel->addComponent<AudioCue>();
        shown->sound = "gameover";
        GameObject* group = s.createObject("Coins");
        GameObject* coin = s.createObject("Coin", group);
        auto* hidden = coin->addComponent<AudioCue>();
        hidden->sound = "coin";
        // The panel's cue leaves this unset and sounds when shown; this one sounds when hidden.
        hidden->when = "hidden";
        return true;
    });
    ASSERT_TRUE(engine.scenes().loadNow(0));
    EXPECT_TRUE(played.empty());  // shown by the load itself: silent
    GameObject* panel = engine.scenes().findByName("Panel");
    panel->setActive(false);
    panel->setActive(true);
    EXPECT_EQ(played, std::vector<std::string>{"gameover"});
    GameObject* coins = engine.scenes().findByName("Coins");
    GameObject* coin = engine.scenes().findByName("Coin");
    coins->setActive(false);  // a parent hidden: silent
    coins->setActive(true);
    coin->setActive(false);
    EXPECT_EQ(played, (std::vector<std::string>{"gameover", "coin"}));
    // Shown again so that the unload has a visible coin to hide.
    coin->setActive(true);
    engine.scenes().loadScene(1);
    engine.tick(1.0f / 60);  // the unload hides everything: silent
    EXPECT_EQ(played.size(), 2u);
    engine.audio().setPaused(true);
    // The old panel went with its scene, so it is looked up anew; the builder makes the same
    // objects for both indexes.
    GameObject* newPanel = engine.scenes().findByName("Panel");
    newPanel->setActive(false);
    newPanel->setActive(true);
    EXPECT_EQ(played.size(), 2u);  // paused audio plays nothing
}
