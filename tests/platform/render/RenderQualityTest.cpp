// The drawing quality: the stored choice, the software rasteriser test, and the options control.
#include <gtest/gtest.h>

#include <optional>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/render/QualityOption.h"
#include "platform/render/RenderQuality.h"
#include "platform/settings/SettingsStore.h"

using namespace bh;

// Follows the drawing quality between its stored number and its two values, first in a bare
// SettingsStore, then through a running Engine. The number under kQualityKey is the shared state:
// storeQuality and the option's toggle write it, while storedQuality and the option's frame update
// read it. Renderer names are judged apart from that, as plain strings with no window open.
TEST(RenderQuality, StoredChoiceFallsBackWhenAbsentOrUnknown) {
    struct Case {
        std::optional<int32_t> stored;
        RenderQuality fallback, expected;
    };
    // Where a valid number is stored, the fallback is the opposite quality, so merely returning
    // the fallback would fail: 1 with Low must give High. 7 and -1 lie on either side of the valid
    // pair and must yield the fallback.
    const Case cases[] = {
        {std::nullopt, RenderQuality::Low, RenderQuality::Low},
        {std::nullopt, RenderQuality::High, RenderQuality::High},
        {1, RenderQuality::Low, RenderQuality::High},
        {0, RenderQuality::High, RenderQuality::Low},
        {7, RenderQuality::Low, RenderQuality::Low},
        {-1, RenderQuality::High, RenderQuality::High},
    };
    for (const Case& c : cases) {
        SettingsStore s;
        if (c.stored) s.setInt(kQualityKey, *c.stored);
        EXPECT_EQ(storedQuality(s, c.fallback), c.expected)
            << (c.stored ? std::to_string(*c.stored) : "absent");
    }
    SettingsStore s;
    storeQuality(s, RenderQuality::Low);
    // The default of 5 belongs to neither quality, so a write that never happened reads as 5 and
    // fails.
    EXPECT_EQ(s.getInt(kQualityKey, 5), 0);
    storeQuality(s, RenderQuality::High);
    EXPECT_EQ(s.getInt(kQualityKey, 5), 1);
}

TEST(RenderQuality, SoftwareRasterisersAreKnownByTheirRendererName) {
    // The false rows rule out looser matching: the radeonsi name holds "LLVM 15.0.6" just as
    // llvmpipe's does, and "ANGLE" and "Mesa" occur on both sides. An empty name counts as
    // hardware.
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Google SwiftShader", true},
        // A browser's unmasked names (WEBGL_debug_renderer_info); the masked one tells nothing.
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
         true},
        {"ANGLE (Mesa, llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5)", true},
        {"ANGLE (Intel, Mesa Intel(R) UHD Graphics 620 (KBL GT2), OpenGL 4.6)", false},
        {"WebKit WebGL", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"AMD Radeon RX 580 (radeonsi, polaris10, LLVM 15.0.6)", false},
        {"", false},
    };
    for (const auto& [name, software] : cases) EXPECT_EQ(isSoftwareRenderer(name), software) << name;
}

// The options control flips the stored choice and shows the mark of the one stored.
TEST(QualityOption, TogglesTheStoredChoiceAndShowsItsMark) {
    setLogSink([](std::string_view) {});
    EngineOptions o;
    Engine engine(o);
    GameObject* control = engine.scenes().createObject("Quality");
    GameObject* high = engine.scenes().createObject("High", control);
    GameObject* low = engine.scenes().createObject("Low", control);
    auto* option = control->addComponent<QualityOption>();
    option->high = high;
    option->low = low;
    engine.tick(1.0f / 60.0f);
    // Nothing stored yet: high, as a graphics card would draw it.
    EXPECT_TRUE(high->activeSelf());
    EXPECT_FALSE(low->activeSelf());
    // Showing High must not store it, or a mere default would look like a choice already made.
    EXPECT_FALSE(engine.settings().hasKey(kQualityKey));

    // With nothing stored, the flip starts from the High on show, so it writes 0. The marks must
    // change inside the call, as no tick follows.
    option->toggle();
    EXPECT_EQ(engine.settings().getInt(kQualityKey, 5), 0);
    EXPECT_FALSE(high->activeSelf());
    EXPECT_TRUE(low->activeSelf());

    option->toggle();
    EXPECT_EQ(engine.settings().getInt(kQualityKey, 5), 1);
    EXPECT_TRUE(high->activeSelf());

    // A choice stored elsewhere (the renderer's automatic one) shows on the next frame.
    engine.settings().setInt(kQualityKey, 0);
    engine.tick(1.0f / 60.0f);
    EXPECT_TRUE(low->activeSelf());
    EXPECT_FALSE(high->activeSelf());
    setLogSink({});
}
