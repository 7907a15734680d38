// A control's label is set in the box the layouts gave it, however the control is drawn: a
// pedal drawn small and faint before the first touch, or sunk in while held, keeps its whole
// word instead of being cut to fit the smaller picture.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>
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

class ControlLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogSink([](std::string_view) {});
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        std::string error;
        fonts = std::make_unique<TextCache>();
        ASSERT_TRUE(fonts->init(error)) << error;
        // A phone held sideways, three pixels a point: the least text is 12 points.
        placement = CanvasPlacement::fit(2532, 1170, ScreenFacts{3, 0, 0, 47, 21, true});
        setUiScreen(placement.screen);
        GameObject* canvas = engine.scenes().createObject("Canvas");
        canvas->addComponent<Canvas>();
        pedal = engine.scenes().createObject("Brake", canvas);
        auto* rt = pedal->addComponent<RectTransform>();
        rt->anchor = Vec4(1, 1, 1, 1);
        rt->rect = Vec4(-280, -145, 110, 170);  // centre offset and size
        pedal->addComponent<Image>()->shape = "round";
        hold = pedal->addComponent<HoldButton>();
        label = engine.scenes().createObject("Label", pedal);
        auto* lt = label->addComponent<RectTransform>();
        lt->anchor = Vec4(0, 1, 1, 1);
        lt->rect = Vec4(0, -25, -8, 38);  // along the pedal's foot
        Text* t = label->addComponent<Text>();
        t->text = "ТОРМОЗ";
        t->fontSize = 22;
        t->bold = true;
    }
    void TearDown() override {
        setUiScreen(UiScreen{});
        fonts.reset();
        TTF_Quit();
        setLogSink({});
    }
    FittedText fitIn(const Rect& box) {
        const Text* t = label->getComponent<Text>();
        return fitText(*fonts, t->text,
                       fitRequest(box, t->fontSize, placement.scale, placement.minTextPixels, t->bold));
    }
    EngineOptions options;
    Engine engine{options};
    std::unique_ptr<TextCache> fonts;
    CanvasPlacement placement;
    GameObject* pedal = nullptr;
    GameObject* label = nullptr;
    HoldButton* hold = nullptr;
    CanvasDrawer drawer;
};

TEST_F(ControlLabelTest, APedalDrawnSmallOrHeldKeepsTheLabelItsLayoutFits) {
    const Rect window = placement.windowInReference();
    const Rect laid = textBox(layoutRect(*label), kAlignCentre);
    const FittedText asLaid = fitIn(laid);
    ASSERT_FALSE(asLaid.overflow) << "the fixture's label fits its laid box";
    const Vec2 pedalCentre = layoutRect(*pedal).centre();
    struct Case {
        const char* name;
        bool touched, held;
        float drawnAt;  // the share of its laid size the pedal is drawn at
    };
    const Case cases[] = {
        {"before the first touch", false, false, 0.6f},
        {"held before the first touch", false, true, 0.6f * 0.95f},
        {"touched", true, false, 1.0f},
        {"held", true, true, 0.95f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawer.setTouched(c.touched);
        hold->held = c.held;
        const Rect box = drawer.textBoxOf(*label, window);
        EXPECT_FLOAT_EQ(box.w, laid.w);
        EXPECT_FLOAT_EQ(box.h, laid.h);
        // It stays on the pedal as drawn: carried towards its centre as the pedal shrinks.
        const Vec2 expected = pedalCentre + (laid.centre() - pedalCentre) * c.drawnAt;
        EXPECT_NEAR(box.x + box.w * 0.5f, expected.x, 0.01f);
        EXPECT_NEAR(box.y + box.h * 0.5f, expected.y, 0.01f);
        const FittedText drawn = fitIn(box);
        EXPECT_FALSE(drawn.overflow) << drawn.joined();
        EXPECT_EQ(drawn.joined(), asLaid.joined());
        EXPECT_EQ(drawn.pixels, asLaid.pixels);
    }
    // What the small pedal's own box would have done to it: the fault this guards against.
    const Rect small{laid.x, laid.y, laid.w * 0.6f, laid.h * 0.6f};
    EXPECT_TRUE(fitIn(small).overflow) << fitIn(small).joined();
}

}  // namespace
