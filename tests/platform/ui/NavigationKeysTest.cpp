// Menus by keys and controller: the highlight moves over the buttons that can be reached,
// Submit presses it, shortcuts press their button, driving keeps the arrows; and pointer
// presses queued within one frame still click.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Ui.h"
#include "tests/support/EngineFixture.h"

using namespace bh;

namespace {

class Presses : public Component {
public:
    int32_t n = 0;
    void Press() { ++n; }
};

}  // namespace

BH_REGISTER(Presses) {
    c.op("Press", &Presses::Press);
}

namespace {

// A menu of three buttons in a column (PLAY is the big one), OPTIONS to the right of the
// middle one, and a pop-up that covers the screen with two buttons of its own.
class NavigationKeysTest : public ::testing::Test {
protected:
    GameObject* element(GameObject* parent, const std::string& name, Vec4 anchor, Vec4 rect) {
        return test::makeElement(engine, parent, name, anchor, rect);
    }
    Button* button(GameObject* parent, const std::string& name, Vec4 rect, const std::string& shortcut = "") {
        GameObject* o = element(parent, name, {0.5f, 0.5f, 0.5f, 0.5f}, rect);
        o->addComponent<Image>();
        auto* b = o->addComponent<Button>();
        b->shortcut = shortcut;
        GameObject* t = engine.scenes().createObject(name + "Target");
        presses[name] = t->addComponent<Presses>();
        ButtonBinding bind;
        bind.target = t->id();
        bind.className = "Presses";
        bind.operation = "Press";
        b->onClick.push_back(bind);
        return b;
    }
    void SetUp() override {
        GameObject* canvas = engine.scenes().createObject("Canvas");
        canvas->addComponent<Canvas>();
        button(canvas, "Play", {0, -150, 400, 120});
        button(canvas, "Garage", {0, 0, 300, 80});
        button(canvas, "Quit", {0, 120, 300, 80}, "back");
        button(canvas, "Options", {400, 0, 200, 80});
        popup = element(canvas, "Popup", {0, 0, 1, 1}, {0, 0, 0, 0});
        popup->addComponent<Image>();
        button(popup, "Yes", {-150, 0, 200, 80});
        button(popup, "No", {150, 0, 200, 80}, "back");
        popup->setActive(false);
    }
    // Presses and lets go of `key` within one frame.
    void tap(Key key) {
        engine.input().setKey(key, true);
        engine.input().setKey(key, false);
        engine.tick(1.0f / 60);
    }
    std::string focus() {
        Button* b = engine.ui().focused();
        return b ? b->gameObject().name() : "";
    }
    Engine engine{EngineOptions{}};
    std::map<std::string, Presses*> presses;
    GameObject* popup = nullptr;
};

TEST_F(NavigationKeysTest, KeysMoveTheHighlightOverTheMenuAndSubmitPressesIt) {
    struct Step {
        Key key;
        const char* focus;
    };
    // The first key only shows the highlight, on the biggest button; then moves are spatial,
    // Tab runs in reading order and wraps, and nothing moves past the last button of a column.
    const Step steps[] = {{Key::Down, "Play"},   {Key::Down, "Garage"},   {Key::Right, "Options"},
                          {Key::Left, "Garage"}, {Key::Down, "Quit"},     {Key::Down, "Quit"},
                          {Key::Next, "Play"},   {Key::Previous, "Quit"}, {Key::Previous, "Options"},
                          {Key::Up, "Play"},     {Key::Submit, "Play"}};
    for (const Step& s : steps) {
        tap(s.key);
        EXPECT_EQ(focus(), s.focus) << "after " << nameOfKey(s.key);
    }
    EXPECT_EQ(presses["Play"]->n, 1);
    EXPECT_EQ(presses["Garage"]->n + presses["Options"]->n + presses["Quit"]->n, 0)
        << "moving presses nothing";
    EXPECT_TRUE(engine.ui().focused()->focused) << "the look the renderer draws";
}

TEST_F(NavigationKeysTest, APopupTakesTheHighlightAndItsBackButtonAnswersEscape) {
    tap(Key::Down);
    ASSERT_EQ(focus(), "Play");
    popup->setActive(true);
    engine.tick(1.0f / 60);
    // The covered menu cannot be reached; the pop-up's biggest button is highlighted at once.
    EXPECT_EQ(focus(), "Yes");
    tap(Key::Down);
    tap(Key::Right);
    EXPECT_EQ(focus(), "No");
    tap(Key::Back);
    EXPECT_EQ(presses["No"]->n, 1) << "Escape presses the reachable back button";
    EXPECT_EQ(presses["Quit"]->n, 0) << "the covered menu's back button is out of reach";
    popup->setActive(false);
    engine.tick(1.0f / 60);
    tap(Key::Back);
    EXPECT_EQ(presses["Quit"]->n, 1);
    // The window losing focus asks for a shortcut the same way; none reachable, nothing pressed.
    EXPECT_TRUE(engine.ui().pressShortcut("back"));
    EXPECT_EQ(presses["Quit"]->n, 2);
    EXPECT_FALSE(engine.ui().pressShortcut("pause"));
    // A button that cannot be used is skipped by the highlight and by its shortcut.
    presses["Quit"]->n = 0;
    engine.scenes().findByName("Quit")->getComponent<Button>()->interactable = false;
    tap(Key::Back);
    tap(Key::Next);
    tap(Key::Next);
    tap(Key::Next);
    EXPECT_EQ(presses["Quit"]->n, 0);
    EXPECT_NE(focus(), "Quit");
}

TEST_F(NavigationKeysTest, WhileDrivingTheArrowsSteerAndTabStillMoves) {
    // The menu stands for the controls around the road (pause, menu).
    for (const char* name : {"Play", "Garage", "Quit", "Options"})
        engine.scenes().findByName(name)->getComponent<Button>()->hudControl = true;
    tap(Key::Down);
    ASSERT_EQ(focus(), "Play");
    engine.ui().claimArrowsForDriving();
    engine.tick(1.0f / 60);
    EXPECT_EQ(focus(), "") << "taking the wheel puts the highlight away";
    for (Key k : {Key::Down, Key::Up, Key::Left, Key::Right}) {
        engine.ui().claimArrowsForDriving();
        tap(k);
        EXPECT_EQ(focus(), "") << nameOfKey(k);
    }
    engine.ui().claimArrowsForDriving();
    tap(Key::Next);
    EXPECT_EQ(focus(), "Play");
    engine.ui().claimArrowsForDriving();
    tap(Key::Next);
    EXPECT_EQ(focus(), "Garage");
    // A panel over the road (an intro, a question) is worked by the arrows and Return at once,
    // though the vehicle beneath still claims them.
    popup->setActive(true);
    engine.ui().claimArrowsForDriving();
    engine.tick(1.0f / 60);
    EXPECT_EQ(focus(), "Yes");
    engine.ui().claimArrowsForDriving();
    tap(Key::Right);
    EXPECT_EQ(focus(), "No");
    engine.ui().claimArrowsForDriving();
    tap(Key::Submit);
    EXPECT_EQ(presses["No"]->n, 1);
}

TEST_F(NavigationKeysTest, TheStickMovesOncePerPushAndThePointerTakesTheHighlight) {
    Input& in = engine.input();
    tap(Key::Down);
    in.setAnalog("Vertical", -0.9f);  // pushed down
    bh::test::stepFrames(engine, 10);
    EXPECT_EQ(focus(), "Garage") << "one push, one step";
    in.setAnalog("Vertical", 0.0f);
    engine.tick(1.0f / 60);
    in.setAnalog("Vertical", -0.9f);
    engine.tick(1.0f / 60);
    EXPECT_EQ(focus(), "Quit");
    in.clearAnalog("Vertical");
    // The pointer moving over a button takes the highlight there.
    in.setPointer({640 + 400, 360}, false);
    engine.tick(1.0f / 60);
    EXPECT_EQ(focus(), "Options");
}

TEST_F(NavigationKeysTest, PressesWithinOneFrameStillClickInOrder) {
    Input& in = engine.input();
    Vec2 play(640, 360 - 150), garage(640, 360);
    // A click, a second click, and a press dragged off: all between two frames.
    in.setPointer(play, true);
    in.setPointer(play, false);
    in.setPointer(play, true);
    in.setPointer(play, false);
    in.setPointer(garage, true);
    in.setPointer({20, 20}, true);
    in.setPointer({20, 20}, false);
    engine.tick(0.1f);
    EXPECT_EQ(presses["Play"]->n, 2);
    EXPECT_EQ(presses["Garage"]->n, 0) << "released elsewhere";
    // A press in one frame and its release in a later one still counts.
    in.setPointer(garage, true);
    engine.tick(0.1f);
    in.setPointer(garage, false);
    engine.tick(0.1f);
    EXPECT_EQ(presses["Garage"]->n, 1);
    // A key tapped between two frames counts once per tap.
    in.setKey(Key::Next, true);
    in.setKey(Key::Next, false);
    in.setKey(Key::Next, true);
    in.setKey(Key::Next, false);
    engine.tick(0.1f);
    EXPECT_EQ(in.keyPresses(Key::Next), 2);
}

}  // namespace

// A keys-only button (a scene's freeze behind P where no visible control should do it): its
// keys press it when no reachable button takes them, the pointer and the highlight pass it by,
// and the player stepping away presses it once, holding game time until the player is back.
TEST_F(NavigationKeysTest, AKeysOnlyButtonAnswersItsKeysWhenNoReachableButtonDoes) {
    GameObject* canvas = engine.scenes().findByName("Canvas");
    Button* freeze = button(canvas, "Freeze", {0, 0, 1280, 720}, "pause back");  // over everything
    freeze->keysOnly = true;
    engine.tick(1.0f / 60);

    struct Case {
        const char* what;
        Key key;
        bool popupUp;
        const char* pressed;
    };
    const Case cases[] = {
        {"P with nobody else taking it", Key::Pause, false, "Freeze"},
        {"Escape: the menu's own back button comes first", Key::Back, false, "Quit"},
        {"Escape on a pop-up: its back button", Key::Back, true, "No"},
        {"P on a pop-up: still the freeze", Key::Pause, true, "Freeze"},
    };
    for (const Case& c : cases) {
        for (auto& [name, p] : presses) p->n = 0;
        popup->setActive(c.popupUp);
        engine.tick(1.0f / 60);
        tap(c.key);
        for (auto& [name, p] : presses) EXPECT_EQ(p->n, name == c.pressed ? 1 : 0) << c.what << ": " << name;
    }
    popup->setActive(false);
    engine.tick(1.0f / 60);

    // Tab never stops on it, and a click on an empty corner of the screen reaches nothing.
    for (int i = 0; i < 6; ++i) {
        tap(Key::Next);
        EXPECT_NE(focus(), "Freeze");
    }
    EXPECT_EQ(engine.ui().hitTest({20, 700}), nullptr);

    presses["Freeze"]->n = 0;
    engine.playerAway();
    engine.playerAway();
    EXPECT_EQ(presses["Freeze"]->n, 1) << "stepping away presses the pause once";
    EXPECT_TRUE(engine.playerIsAway());
    double before = engine.time().time;
    engine.tick(0.5f);
    EXPECT_EQ(engine.time().time, before) << "game time holds while the player is away";
    engine.playerBack();
    engine.tick(0.5f);
    EXPECT_GT(engine.time().time, before);
}
