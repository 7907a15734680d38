// What the kept interface layer draws again: the changed objects' area, or everything when
// the drawn objects themselves changed.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/render/gl/CanvasDrawer.h"
#include "platform/render/gl/TextCache.h"
#include "platform/render/gl/UiRenderer.h"
#include "platform/ui/TextFit.h"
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
        placement = CanvasPlacement::fit(1280, 720);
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
    CanvasPlacement placement;
    CanvasDrawer drawer;
};

TEST_F(CanvasChangeTest, AChangedTextRedrawsItsOwnAreaOnly) {
    drawer.signature(engine.ui(), placement);
    uint64_t before = drawer.signature(engine.ui(), placement);
    Rect area;
    ASSERT_TRUE(drawer.changedArea(area));
    EXPECT_EQ(area.w * area.h, 0) << "nothing changed, nothing to draw";

    clock->getComponent<Text>()->text = "22";
    EXPECT_NE(drawer.signature(engine.ui(), placement), before);
    ASSERT_TRUE(drawer.changedArea(area));
    EXPECT_TRUE(inside(layoutRect(*clock), area));
    EXPECT_FALSE(overlaps(layoutRect(*gas), area)) << "the gas pedal did not change";

    // Moving a control redraws where it was and where it is.
    Rect oldGas = layoutRect(*gas);
    gas->getComponent<RectTransform>()->rect.x -= 300;
    drawer.signature(engine.ui(), placement);
    ASSERT_TRUE(drawer.changedArea(area));
    EXPECT_TRUE(inside(oldGas, area));
    EXPECT_TRUE(inside(layoutRect(*gas), area));
}

// A text is fitted into its box, so a changed one redraws its box and the margin of its
// shadow, not the box's width again on either side; in a box lower than a line at the screen's
// least text size (a touch screen's 12 points) it redraws the whole of that line.
TEST_F(CanvasChangeTest, AChangedTextRedrawsWhereItsFittedLinesCanReach) {
    ASSERT_EQ(TTF_Init(), 0);
    {
        TextCache fonts;
        std::string error;
        ASSERT_TRUE(fonts.init(error)) << error;
        struct Case {
            const char* screen;
            CanvasPlacement placement;
            float boxHeight;  // reference units
        };
        CanvasPlacement largeLeast = CanvasPlacement::fit(1280, 720);
        largeLeast.minTextPixels = 48;  // a line of it stands higher than a box and two margins
        const Case cases[] = {
            {"desktop", CanvasPlacement::fit(1280, 720), 30},
            {"desktop, low box", CanvasPlacement::fit(1280, 720), 3},
            {"phone, low box", CanvasPlacement::fit(2532, 1170, {3, 47, 0, 47, 21, true}), 10},
            {"large least size, low box", largeLeast, 10},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.screen);
            clock->getComponent<RectTransform>()->rect.w = c.boxHeight;
            clock->getComponent<Text>()->text = "Long words set into a narrow box";
            drawer.signature(engine.ui(), c.placement);
            clock->getComponent<Text>()->text = "Other words set into a narrow box";
            drawer.signature(engine.ui(), c.placement);
            Rect area;
            ASSERT_TRUE(drawer.changedArea(area));
            const Rect box = layoutRect(*clock);
            EXPECT_TRUE(inside(box, area));
            EXPECT_LE(area.w, box.w + 2 * 16.5f) << "the width of the box and its shadow's margin";
            const int least =
                fitRequest(box, 0, c.placement.scale, c.placement.minTextPixels, false).leastPixels;
            const float line = static_cast<float>(fonts.lineSkip(least, true)) / c.placement.scale;
            EXPECT_GE(area.h, line) << "a line at the least size, over a box " << box.h << " high";
        }
    }
    TTF_Quit();
}

TEST_F(CanvasChangeTest, ObjectsShownOrHiddenRedrawEverything) {
    drawer.signature(engine.ui(), placement);
    gas->setActive(false);
    drawer.signature(engine.ui(), placement);
    Rect area;
    EXPECT_FALSE(drawer.changedArea(area));
    gas->setActive(true);
    label("Hint", Vec4(0.5f, 1, 0.5f, 1), Vec4(0, -40, 400, 40), "Arrow keys drive too");
    drawer.signature(engine.ui(), placement);
    EXPECT_FALSE(drawer.changedArea(area));
}

// The driving controls are drawn small and faint until a finger comes, and lit while keys work
// them: each of these changes what is drawn, so the kept layer must be drawn again.
TEST_F(CanvasChangeTest, TheFirstTouchAndALitPedalDrawTheLayerAgain) {
    HoldButton* pedal = gas->addComponent<HoldButton>();
    drawer.setTouched(false);
    drawer.signature(engine.ui(), placement);
    uint64_t faint = drawer.signature(engine.ui(), placement);
    pedal->lit = true;
    uint64_t lit = drawer.signature(engine.ui(), placement);
    EXPECT_NE(lit, faint);
    Rect area;
    ASSERT_TRUE(drawer.changedArea(area));
    EXPECT_TRUE(inside(layoutRect(*gas), area));
    pedal->lit = false;
    EXPECT_EQ(drawer.signature(engine.ui(), placement), faint);
    drawer.setTouched(true);
    EXPECT_NE(drawer.signature(engine.ui(), placement), faint);
    // The first touch grows the pedal and its label to full size: the redraw covers them.
    ASSERT_TRUE(drawer.changedArea(area));
    EXPECT_TRUE(inside(layoutRect(*gas), area));
    EXPECT_FALSE(overlaps(layoutRect(*clock), area)) << "the clock is no driving control";
}

// A pressed button sinks in with everything on it: its label, a child of its own, is drawn
// again where it sits even though the label itself did not change.
TEST_F(CanvasChangeTest, APressedButtonRedrawsItsLabel) {
    Button* button = gas->addComponent<Button>();
    GameObject* caption = engine.scenes().createObject("Caption", gas);
    auto* rt = caption->addComponent<RectTransform>();
    rt->anchor = Vec4(0.5f, 0.5f, 0.5f, 0.5f);
    rt->rect = Vec4(0, 0, 400, 30);  // wider than the button, standing out past its edges
    caption->addComponent<Text>()->text = "GO";
    drawer.signature(engine.ui(), placement);
    drawer.signature(engine.ui(), placement);
    button->pressed = true;
    drawer.signature(engine.ui(), placement);
    Rect area;
    ASSERT_TRUE(drawer.changedArea(area));
    EXPECT_TRUE(inside(layoutRect(*caption), area));
}

}  // namespace
