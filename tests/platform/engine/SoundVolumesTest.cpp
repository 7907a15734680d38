// Stored volumes reach the sound at the next frame, clamped; the options row steps them.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SoundVolumes.h"
#include "platform/settings/SettingsStore.h"
#include "tests/support/EngineFixture.h"

namespace bh {
namespace {

// Checks the path from stored percentages to the volumes the audio uses. Values written straight
// to the settings are heard after one stepped frame, limited to 0 to 100 percent. VolumeOption
// writes the setting itself and is heard without a frame in between.
TEST(SoundVolumes, StoredPercentsReachTheSoundAtTheNextFrameClamped) {
    Engine engine{EngineOptions{}};
    test::stepFrames(engine, 1);
    EXPECT_FLOAT_EQ(engine.audio().musicVolume(), 1.0f) << "absent means full";
    EXPECT_FLOAT_EQ(engine.audio().effectsVolume(), 1.0f);
    struct Case {
        int stored;
        float heard;
    };
    for (Case c : {Case{40, 0.4f}, Case{0, 0.0f}, Case{-20, 0.0f}, Case{250, 1.0f}}) {
        engine.settings().setInt(kMusicVolumeKey, c.stored);
        // Effects get the complement of music, so swapped channels would fail: 40 stored gives 0.4
        // for music and 0.6 for effects.
        engine.settings().setInt(kEffectsVolumeKey, 100 - std::clamp(c.stored, 0, 100));
        test::stepFrames(engine, 1);
        EXPECT_FLOAT_EQ(engine.audio().musicVolume(), c.heard) << c.stored;
        EXPECT_FLOAT_EQ(engine.audio().effectsVolume(), 1.0f - c.heard) << c.stored;
    }
}

TEST(SoundVolumes, TheRowStepsOnTheGridAndStopsAtTheEnds) {
    Engine engine{EngineOptions{}};
    VolumeOption row;
    row.channel = "effects";
    struct Case {
        int from;
        bool louder;
        int to;
    };
    // A value off the grid moves to the next multiple of ten in the chosen direction: 35 goes to
    // 30 or 40, and 5 down to 0.
    for (Case c : {Case{100, true, 100}, Case{100, false, 90}, Case{35, false, 30}, Case{35, true, 40},
                   Case{0, false, 0}, Case{0, true, 10}, Case{5, false, 0}}) {
        engine.settings().setInt(kEffectsVolumeKey, c.from);
        if (c.louder)
            row.louder();
        else
            row.quieter();
        EXPECT_EQ(engine.settings().getInt(kEffectsVolumeKey), c.to)
            << c.from << (c.louder ? " louder" : " quieter");
        EXPECT_FLOAT_EQ(engine.audio().effectsVolume(), static_cast<float>(c.to) / 100.0f) << "heard at once";
    }
    // The row works on its own channel only, so the music setting was never written.
    EXPECT_FALSE(engine.settings().hasKey(kMusicVolumeKey));
}

}  // namespace
}  // namespace bh
