// What the kept interface layer draws again: the changed objects' area, or everything when
// the drawn objects themselves changed.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/render/gl/CanvasDrawer.h"
#include "platform/render/gl/UiRenderer.h"
#include "platform/ui/Ui.h"

using namespace bh;

namespace {

class CanvasChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogSink([](std::string_view) {});
        canvas = engine.scenes().createObject("Canvas");
        canvas->addComponent<Canvas>();
        clock = label("Clock", Vec4(0.5f, 0, 0.5f, 0), Vec4(0, 50, 200, 80), "23");
        gas = label("Gas", Vec4(1, 1, 1, 1), Vec4(-140, -120, 140, 180), "GAS");
        window = CanvasPlacement::fit(1280, 720).windowInReference();
    }
    void TearDown() override { setLogSink({}); }
    GameObject* label(const char* name, Vec4 anchor, Vec4 rect, const char* text) {
        GameObject* o = engine.scenes().createObject(name, canvas);
        auto* rt = o->addComponent<RectTransform>();
        rt->anchor = anchor;
        rt->rect = rect;
        o->addComponent<Text>()->text = text;
        return o;
    }
    static bool inside(const Rect& inner, const Rect& outer) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
               inner.y + inner.h <= outer.y + outer.h;
    }
    static bool overlaps(const Rect& a, const Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }
    EngineOptions options;
    Engine engine{options};
    GameObject* canvas = nullptr;
    GameObject* clock = nullptr;
    GameObject* gas = nullptr;
    Rect window;
    CanvasDrawer drawer;
};

TEST_F(CanvasChangeTest, AChangedTextRedrawsItsOwnAreaOnly) {
    drawer.signature(engine.ui(), window);
    uint64_t before = drawer.signature(engine.ui(), window);
    Rect area;
    ASSERT_TRUE(drawer.changedArea(area));
    EXPECT_EQ(area.w * area.h, 0) << "nothing changed, nothing to draw";

    clock->getComponent<Text>()->text = "22";
    EXPECT_NE(drawer.signature(engine.ui(), window), before);
    ASSERT_TRUE(drawer.changedArea(area));
    EXPECT_TRUE(inside(layoutRect(*clock), area));
    EXPECT_FALSE(overlaps(layoutRect(*gas), area)) << "the gas pedal did not change";

    // Moving a control redraws where it was and where it is.
    Rect oldGas = layoutRect(*gas);
    gas->getComponent<RectTransform>()->rect.x -= 300;
    drawer.signature(engine.ui(), window);
    ASSERT_TRUE(drawer.changedArea(area));
    EXPECT_TRUE(inside(oldGas, area));
    EXPECT_TRUE(inside(layoutRect(*gas), area));
}

TEST_F(CanvasChangeTest, ObjectsShownOrHiddenRedrawEverything) {
    drawer.signature(engine.ui(), window);
    gas->setActive(false);
    drawer.signature(engine.ui(), window);
    Rect area;
    EXPECT_FALSE(drawer.changedArea(area));
    gas->setActive(true);
    label("Hint", Vec4(0.5f, 1, 0.5f, 1), Vec4(0, -40, 400, 40), "Arrow keys drive too");
    drawer.signature(engine.ui(), window);
    EXPECT_FALSE(drawer.changedArea(area));
}

// The driving controls are drawn small and faint until a finger comes, and lit while keys work
// them: each of these changes what is drawn, so the kept layer must be drawn again.
TEST_F(CanvasChangeTest, TheFirstTouchAndALitPedalDrawTheLayerAgain) {
    HoldButton* pedal = gas->addComponent<HoldButton>();
    drawer.setTouched(false);
    drawer.signature(engine.ui(), window);
    uint64_t faint = drawer.signature(engine.ui(), window);
    pedal->lit = true;
    uint64_t lit = drawer.signature(engine.ui(), window);
    EXPECT_NE(lit, faint);
    Rect area;
    ASSERT_TRUE(drawer.changedArea(area));
    EXPECT_TRUE(inside(layoutRect(*gas), area));
    pedal->lit = false;
    EXPECT_EQ(drawer.signature(engine.ui(), window), faint);
    drawer.setTouched(true);
    EXPECT_NE(drawer.signature(engine.ui(), window), faint);
}

}  // namespace
