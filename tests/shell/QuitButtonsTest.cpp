// Where the game cannot quit (a page in a browser), buttons that would only quit it go away
// and every other button stays.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/engine/Engine.h"
#include "tests/support/EngineFixture.h"

namespace bh {
namespace {

GameObject* named(GameObject& o, const char* name) {
    if (o.name() == name) return &o;
    for (GameObject* c : o.children())
        if (GameObject* f = named(*c, name)) return f;
    return nullptr;
}

GameObject* named(Engine& engine, const char* name) {
    for (GameObject* r : engine.scenes().sceneRoots())
        if (GameObject* f = named(*r, name)) return f;
    return nullptr;
}

TEST(QuitButtons, OnlyButtonsThatQuitAndDoNothingElseAreHidden) {
    Engine engine(test::shippedGame("missions"));
    ASSERT_TRUE(engine.start());
    ASSERT_TRUE(engine.system().canQuit()) << "a desktop or scripted run can quit";
    GameObject* quit = named(engine, "Quit");
    GameObject* play = named(engine, "Play");
    ASSERT_NE(quit, nullptr);
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(quit->activeSelf());

    hideQuitOnlyButtons(engine.scenes());
    EXPECT_FALSE(quit->activeSelf()) << "the main menu's quit button only quits";
    EXPECT_TRUE(play->activeSelf()) << "buttons that do anything else stay";
}

}  // namespace
}  // namespace bh
