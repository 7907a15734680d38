// UI model: layout against the reference canvas, pointer routing, animation clips.
#include <gtest/gtest.h>

#include "platform/anim/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Ui.h"
#include "tests/support/EngineFixture.h"

using namespace bh;

namespace {

// A click target that only counts, so a test can see whether a press really reached its handler
// and how often.
class Clicks : public Component {
public:
    int32_t n = 0;
    void Click() { ++n; }
};

}  // namespace

// Buttons name their handler by text: the class and operation written into a ButtonBinding must
// match this registration, "Clicks" and "Click".
BH_REGISTER(Clicks) {
    c.op("Click", &Clicks::Click);
}

namespace {

class UiTest : public ::testing::Test {
protected:
    GameObject* element(GameObject* parent, const std::string& name, Vec4 anchor, Vec4 rect) {
        return test::makeElement(engine, parent, name, anchor, rect);
    }
    // Every button made here is bound to the one shared target, so clicks->n is a total and cannot
    // tell two buttons apart. The target must already exist, because its id is read here; SetUp
    // makes it before any test body runs.
    Button* button(GameObject* parent, const char* name, Vec4 rect) {
        GameObject* o = element(parent, name, {0.5f, 0.5f, 0.5f, 0.5f}, rect);
        auto* b = o->addComponent<Button>();
        ButtonBinding bind;
        bind.target = target->id();
        bind.className = "Clicks";
        bind.operation = "Click";
        b->onClick.push_back(bind);
        return b;
    }
    // One call is one frame: the pointer state is set first and the tick then acts on it, so an
    // expectation right after the call sees the result. A click therefore takes two calls, down
    // and then up.
    void pointer(Vec2 p, bool down) {
        engine.input().setPointer(p, down);
        engine.tick(1.0f / 60);
    }
    void SetUp() override {
        target = engine.scenes().createObject("target");
        clicks = target->addComponent<Clicks>();
        canvasObj = engine.scenes().createObject("Canvas");
        canvas = canvasObj->addComponent<Canvas>();
    }
    Engine engine{EngineOptions{}};
    GameObject* target = nullptr;
    Clicks* clicks = nullptr;
    GameObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(UiTest, LayoutFollowsAnchorsOfEveryParent) {
    // Anchors at opposite corners stretch the panel over the 1280 x 720 canvas, and the negative
    // size takes 80 off each dimension: 1200 x 640, centred, starting at 40, 40.
    GameObject* panel = element(canvasObj, "panel", {0, 0, 1, 1}, {0, 0, -80, -80});
    // Anchored to the panel's far corner at 1240, 680, not the canvas's. The offset places the
    // centre at 1190, 655, and half the size back from there gives 1140, 630.
    GameObject* corner = element(panel, "corner", {1, 1, 1, 1}, {-50, -25, 100, 50});
    Rect p = layoutRect(*panel);
    EXPECT_FLOAT_EQ(p.x, 40);
    EXPECT_FLOAT_EQ(p.w, 1200);
    Rect c = layoutRect(*corner);
    EXPECT_FLOAT_EQ(c.x, 1240 - 100);
    EXPECT_FLOAT_EQ(c.y, 680 - 50);
    EXPECT_FLOAT_EQ(c.w, 100);
}

// A touch screen lays an element out by its TouchLayout, and what it holds follows it; any other
// screen, or a switched-off TouchLayout, keeps the RectTransform's place. The pointer finds a
// control where it is drawn, not where the other screen would have it.
TEST_F(UiTest, TouchLayoutPlacesAnElementOnATouchScreenOnly) {
    GameObject* badge = element(canvasObj, "badge", {1, 0, 1, 0}, {-30, 18, 52, 22});
    auto* touch = badge->addComponent<TouchLayout>();
    touch->anchor = {0, 1, 0, 1};
    touch->rect = {100, -50, 160, 60};
    Button* inside = button(badge, "inside", {0, 0, 40, 20});
    UiScreen touchScreen;
    touchScreen.minTap = 77;
    touchScreen.minText = 19;
    // Both worked out from anchor, offset and size: 1280 - 30 - 26 = 1224 and 18 - 11 = 7; for
    // touch, 100 - 80 = 20 and 720 - 50 - 30 = 640.
    const Rect designed{1224, 7, 52, 22}, touched{20, 640, 160, 60};
    struct Case {
        const char* what;
        UiScreen screen;
        bool touchLayoutOn;
        Rect expected, elsewhere;
    };
    const Case cases[] = {
        {"desktop", UiScreen{}, true, designed, touched},
        {"touch", touchScreen, true, touched, designed},
        {"touch, switched off", touchScreen, false, designed, touched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUiScreen(c.screen);
        touch->setEnabled(c.touchLayoutOn);
        Rect r = layoutRect(*badge);
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.w, c.expected.w);
        EXPECT_FLOAT_EQ(r.h, c.expected.h);
        // The child stays centred in whichever place its parent took: 1224 + 26 - 20 = 1230 as
        // designed, 20 + 80 - 20 = 80 on touch.
        EXPECT_FLOAT_EQ(layoutRect(inside->gameObject()).x, c.expected.x + c.expected.w * 0.5f - 20);
        EXPECT_EQ(engine.ui().hitTest(c.expected.centre()), inside);
        EXPECT_EQ(engine.ui().hitTest(c.elsewhere.centre()), nullptr);
    }
    // The screen is set outside the fixture's engine, so it is put back for the tests that follow.
    setUiScreen(UiScreen{});
}

TEST_F(UiTest, PressCountsOnReleaseOverTheSameInteractableButton) {
    Button* b = button(canvasObj, "b", {0, 0, 200, 100});
    pointer({640, 360}, true);
    EXPECT_TRUE(b->pressed);
    EXPECT_EQ(clicks->n, 0);
    pointer({640, 360}, false);
    EXPECT_EQ(clicks->n, 1);
    // Dragged off before release: no click.
    pointer({640, 360}, true);
    pointer({10, 10}, false);
    EXPECT_EQ(clicks->n, 1);
    b->interactable = false;
    pointer({640, 360}, true);
    pointer({640, 360}, false);
    EXPECT_EQ(clicks->n, 1);
}

TEST_F(UiTest, TopmostElementDecidesWhatThePointerHits) {
    Button* below = button(canvasObj, "below", {0, 0, 200, 100});
    // A later sibling draws on top: a passive panel hides the button behind it.
    GameObject* cover = element(canvasObj, "cover", {0, 0, 1, 1}, {0, 0, 0, 0});
    cover->addComponent<Image>();
    // The cover has no button of its own, so the hit ends there with null instead of falling
    // through.
    EXPECT_EQ(engine.ui().hitTest({640, 360}), nullptr);
    cover->getComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(engine.ui().hitTest({640, 360}), below);
    // An icon on a button belongs to the button.
    GameObject* icon = element(&below->gameObject(), "icon", {0, 0, 1, 1}, {0, 0, 0, 0});
    icon->addComponent<Image>();
    EXPECT_EQ(engine.ui().hitTest({640, 360}), below);
    // A higher canvas is hit first; a disabled canvas is not hit at all.
    GameObject* top = engine.scenes().createObject("Top");
    top->addComponent<Canvas>()->sortOrder = 5;
    Button* upper = button(top, "upper", {0, 0, 50, 50});
    EXPECT_EQ(engine.ui().hitTest({640, 360}), upper);
    top->getComponent<Canvas>()->setEnabled(false);
    EXPECT_EQ(engine.ui().hitTest({640, 360}), below);
    canvas->setEnabled(false);
    EXPECT_EQ(engine.ui().hitTest({640, 360}), nullptr);
}

TEST_F(UiTest, HoldButtonIsHeldWhileThePointerIsDown) {
    GameObject* pedal = element(canvasObj, "gas", {1, 1, 1, 1}, {-100, -100, 150, 150});
    auto* hold = pedal->addComponent<HoldButton>();
    pointer({1180, 620}, true);
    EXPECT_TRUE(hold->held);
    // A second frame with no change: held must last as long as the press, not just for the frame
    // it began in.
    pointer({1180, 620}, true);
    EXPECT_TRUE(hold->held);
    pointer({1180, 620}, false);
    EXPECT_FALSE(hold->held);
}

TEST_F(UiTest, AnimationClipInterpolatesAndStopsAtItsEnd) {
    GameObject* o = element(canvasObj, "done", {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 10, 10});
    auto* img = o->addComponent<Image>();
    auto* anim = o->addComponent<Animation>();
    AnimationClip clip;
    AnimationKey k0, k1;
    k0.time = 0;
    k0.scale = Vec3(0);
    k0.color = Vec4(1, 1, 1, 0);
    k1.time = 1;
    k1.scale = Vec3(2);
    k1.color = Vec4(1, 1, 1, 1);
    clip.keys = {k0, k1};
    anim->clips["pop"] = clip;
    anim->setClip("pop");
    anim->play();
    // Thirty frames are about half of the one-second clip, so scale is midway from 0 to 2 and
    // alpha midway from 0 to 1. The tolerances leave room for a frame of difference.
    bh::test::stepFrames(engine, 30);
    EXPECT_NEAR(o->transform().localScale.x, 1.0f, 0.05f);
    EXPECT_NEAR(img->color.a, 0.5f, 0.03f);
    // Ninety frames in all run well past the last key, whose scale must then stand exactly,
    // neither overshot nor started again.
    bh::test::stepFrames(engine, 60);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(o->transform().localScale.x, 2.0f);
}

}  // namespace
