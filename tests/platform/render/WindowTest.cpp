// The game in a real window under a virtual display: screenshots of the sandbox, of a small
// scene of known shapes and colours, and of the launcher; PNG files that decode to what was
// written; the synthesizer's silence and sounds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "platform/audio/sdl/Synth.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/render/gl/UiRenderer.h"
#include "platform/render/sdl/PngWriter.h"
#include "platform/ui/Ui.h"
#include "tests/platform/render/PngRead.h"
#include "tests/support/EngineFixture.h"

namespace fs = std::filesystem;
using bhtest::Picture;

namespace {

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');)
        if (!d.empty() && ::access((d + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// How to put a window up here: under xvfb-run where there is one, else on the display we have.
// Empty when neither is possible.
std::string displayPrefix() {
    if (onPath("xvfb-run")) return "xvfb-run -a -s '-screen 0 1280x720x24' ";
    if (std::getenv("DISPLAY")) return " ";
    return "";
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        prefix = displayPrefix();
        if (prefix.empty()) GTEST_SKIP() << "no xvfb-run and no DISPLAY: the window cannot be tested here";
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::temp_directory_path() / ("boxhaul-window-" + std::to_string(::getpid()) + "-" + name);
        fs::create_directories(dir / "data");
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    // Runs the game; returns its exit code, with its stderr in `errors`.
    int game(const std::string& args) {
        std::string log = (dir / "stderr.txt").string();
        // The GL driver and D-Bus keep a few allocations until exit; in the sanitizer build
        // those would fail the run, so the windowed child does not look for leaks.
        std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + prefix + "'" + BOXHAUL_BINARY + "' --data-dir '" +
                          (dir / "data").string() + "' " + args + " >/dev/null 2>'" + log + "'";
        int status = std::system(cmd.c_str());
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        errors = s.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    Picture shot(const std::string& args, const std::string& file = "out.png") {
        std::string path = (dir / file).string();
        int code = game(args + " --screenshot '" + path + "'");
        EXPECT_EQ(code, 0) << errors;
        Picture p;
        std::string error;
        EXPECT_TRUE(bhtest::readPng(path, p, error)) << error << "\n" << errors;
        return p;
    }
    // A screenshot of a game of one scene, given as its file's text, from an assets folder of
    // its own (the build settings copied from the shipped ones).
    Picture shotOfScene(const std::string& game, const std::string& sceneText) {
        fs::path assets = dir / "assets";
        for (const char* sub : {"games", "scenes", "config"}) fs::create_directories(assets / sub);
        fs::copy_file(std::string(BOXHAUL_ASSETS) + "/config/build.json", assets / "config/build.json",
                      fs::copy_options::overwrite_existing);
        std::ofstream(assets / "games" / (game + ".json"))
            << R"({"name": ")" << game << R"(", "scenes": ["scenes/)" << game << R"(.json"]})";
        std::ofstream(assets / "scenes" / (game + ".json")) << sceneText;
        return shot("--assets '" + assets.string() + "' --game " + game + " --frames 5");
    }
    std::string prefix;
    fs::path dir;
    std::string errors;
};

// Pixels of rectangle r (window pixels) within `tolerance` (0..255 per channel) of `colour`.
int countNear(const Picture& p, bh::Rect r, bh::Vec4 colour, int tolerance) {
    int n = 0;
    int x0 = std::max(0, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(r.y));
    int x1 = std::min(p.width, static_cast<int>(r.x + r.w)),
        y1 = std::min(p.height, static_cast<int>(r.y + r.h));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* c = p.at(x, y);
            bool near = true;
            for (int k = 0; k < 3; ++k)
                near = near && std::abs(c[k] - static_cast<int>(colour[k] * 255.0f)) <= tolerance;
            n += near;
        }
    return n;
}

// How many of a coarse 8x8x8 colour grid's cells the picture uses: a blank or flat picture
// uses one or two.
int colourCells(const Picture& p) {
    std::array<bool, 512> used{};
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        used[(p.rgb[i] >> 5) * 64 + (p.rgb[i + 1] >> 5) * 8 + (p.rgb[i + 2] >> 5)] = true;
    return static_cast<int>(std::count(used.begin(), used.end(), true));
}

TEST_F(WindowTest, SandboxScreenshotShowsItsMenuWithItsText) {
    Picture p = shot("--game sandbox --frames 30");
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    EXPECT_GE(colourCells(p), 4) << "the picture is blank or flat";

    // Where the largest text of the sandbox's first scene is, its colour must be drawn.
    bh::setLogSink([](std::string_view) {});
    bh::Engine engine(bh::test::shippedGame("sandbox"));
    ASSERT_TRUE(engine.start());
    bh::Text* biggest = nullptr;
    for (bh::Text* t : engine.scenes().findObjectsOfType<bh::Text>())
        if (!t->text.empty() && bh::isShownOnCanvas(t->gameObject()) &&
            (!biggest || t->fontSize > biggest->fontSize))
            biggest = t;
    bh::setLogSink({});
    ASSERT_NE(biggest, nullptr) << "the sandbox menu shows no text";
    bh::Rect r = bh::layoutRect(biggest->gameObject());
    float glyphArea =
        biggest->fontSize * biggest->fontSize * static_cast<float>(biggest->text.size()) * 0.08f;
    EXPECT_GT(countNear(p, r, biggest->color, 24), static_cast<int>(glyphArea))
        << "no '" << biggest->text << "' to be seen";
}

// A scene of known parts: a magenta box before the camera, ground, sky, and a green label.
TEST_F(WindowTest, ShapesSkyAndTextLandWhereTheSceneSaysTheyAre) {
    Picture p = shotOfScene("shapes", R"({"objects": [
        {"id": "sky", "name": "Sky", "components": {"Sky": {"topColor": [0.1, 0.3, 0.9, 1], "horizonColor": [0.5, 0.7, 1, 1],
            "fogColor": [0.5, 0.7, 1, 1], "fogStart": 500, "fogEnd": 900}}},
        {"id": "sun", "name": "Sun", "rotation": [50, 180, 0], "components": {"Light": {"intensity": 1}}},
        {"id": "ground", "name": "Ground", "position": [0, 0, 0], "scale": [200, 1, 200],
            "components": {"MeshRenderer": {"primitive": "plane", "color": [0.3, 0.5, 0.2, 1]}}},
        {"id": "box", "name": "Box", "position": [0, 1, 0], "scale": [2, 2, 2],
            "components": {"MeshRenderer": {"primitive": "box", "color": [1, 0, 1, 1]}}},
        {"id": "cam", "name": "Cam", "position": [0, 1, -6], "components": {"Camera": {"fieldOfView": 60}}},
        {"id": "ui", "name": "Canvas", "components": {"Canvas": {}}, "children": [
            {"id": "label", "name": "Label", "components": {
                "RectTransform": {"anchor": [0.5, 0.1, 0.5, 0.1], "rect": [0, 0, 600, 80]},
                "Text": {"text": "SHAPES", "fontSize": 64, "bold": true, "color": [0, 1, 0, 1]}}}]}]})");
    ASSERT_EQ(p.width, 1280);
    // The box fills the middle; its front face, turned from the sun, is a dimmer magenta.
    const uint8_t* mid = p.at(640, 380);
    EXPECT_GT(mid[0], 50);
    EXPECT_LT(mid[1], mid[0] / 3);
    EXPECT_GT(mid[2], 50);
    // Sky above: at the top of the picture (30 degrees up) much nearer its top colour than its
    // horizon colour; ground below (green over red and blue).
    const uint8_t* sky = p.at(100, 2);
    EXPECT_LT(sky[0], 90);
    EXPECT_GT(sky[2], sky[0] + 100);
    const uint8_t* ground = p.at(100, 680);
    EXPECT_GT(ground[1], ground[0]);
    EXPECT_GT(ground[1], ground[2]);
    // The sun is behind the camera, so the box's shadow falls towards it: the ground just in
    // front of the box is darker than the open ground beside it.
    const uint8_t* shade = p.at(640, 515);
    const uint8_t* open = p.at(160, 515);
    EXPECT_LT(shade[1] + 30, open[1]);
    // The label: pure green text in the top tenth, centred.
    EXPECT_GT(countNear(p, {340, 32, 600, 80}, {0, 1, 0, 1}, 30), 800);
    EXPECT_EQ(countNear(p, {0, 200, 1280, 520}, {0, 1, 0, 1}, 30), 0);
}

// Closed shapes cast from their sun-facing side only; a plane has one side, so an upright sign
// must cast whichever way it faces. Its shadow falls on the ground between it and the camera.
TEST_F(WindowTest, AnUprightSignCastsItsShadowWhicheverWayItFaces) {
    for (const char* turn : {"90", "-90"}) {
        Picture p = shotOfScene("sign", std::string(R"({"objects": [
            {"id": "sun", "name": "Sun", "rotation": [50, 180, 0], "components": {"Light": {"intensity": 1}}},
            {"id": "ground", "name": "Ground", "scale": [200, 1, 200],
                "components": {"MeshRenderer": {"primitive": "plane", "color": [0.3, 0.5, 0.2, 1]}}},
            {"id": "sign", "name": "Sign", "position": [0, 2.5, 0], "rotation": [)") +
                                            turn + R"(, 0, 0], "scale": [3, 1, 3],
                "components": {"MeshRenderer": {"primitive": "plane", "color": [0.9, 0.9, 0.9, 1]}}},
            {"id": "cam", "name": "Cam", "position": [0, 1, -6], "components": {"Camera": {"fieldOfView": 60}}}]})");
        ASSERT_EQ(p.width, 1280);
        // The ground two metres before the sign, against the open ground to the left.
        const uint8_t* shade = p.at(640, 516);
        const uint8_t* open = p.at(160, 516);
        EXPECT_LT(shade[1] + 30, open[1]) << "sign turned " << turn << " degrees";
    }
}

// The virtual display draws through a software rasteriser: the first frame stores the low
// quality as the automatic choice; a choice the player stored is kept.
TEST_F(WindowTest, SoftwareDrawingPicksTheLowQualityUnlessOneIsStored) {
    auto storedQuality = [this]() -> std::string {
        std::ifstream in(dir / "data/settings.json");
        std::stringstream s;
        s << in.rdbuf();
        std::smatch m;
        std::string text = s.str();
        return std::regex_search(text, m, std::regex("\"quality\"\\s*:\\s*(-?[0-9]+)")) ? m[1].str()
                                                                                        : "absent";
    };
    shot("--game sandbox --frames 3");
    EXPECT_EQ(storedQuality(), "0") << "an automatic choice for llvmpipe";
    std::ofstream(dir / "data/settings.json") << R"({"format": 1, "values": {"quality": 1}})";
    shot("--game sandbox --frames 3");
    EXPECT_EQ(storedQuality(), "1") << "the player's choice stays";
}

TEST_F(WindowTest, LauncherOpensOnTheRememberedChoice) {
    std::ofstream(dir / "data" / "launcher.json") << R"({"format": 1, "game": "tour"})";
    Picture p = shot("--frames 3");
    EXPECT_GE(colourCells(p), 6);
    // The chosen card is ringed in the accent yellow; the others are not.
    const bh::Vec4 accent{1.0f, 0.78f, 0.18f, 1};
    EXPECT_GT(countNear(p, {860, 200, 360, 420}, accent, 20), 400);
    EXPECT_LT(countNear(p, {60, 200, 360, 340}, accent, 20), 50);
    EXPECT_LT(countNear(p, {460, 200, 360, 340}, accent, 20), 50);
}

TEST_F(WindowTest, AScreenshotThatCannotBeWrittenIsAnErrorNamingTheFile) {
    std::string path = (dir / "no-such-folder" / "out.png").string();
    int code = game("--game sandbox --frames 2 --screenshot '" + path + "'");
    EXPECT_NE(code, 0);
    EXPECT_NE(errors.find(path), std::string::npos) << errors;
}

// The player's controller list and the game's icon are read bounded and only as plain files:
// a pipe under the name would hold the start for ever, a sparse file of gigabytes for seconds.
TEST_F(WindowTest, ControllerListsThatAreNoPlainFileAreSkippedWithTheirReason) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* says;  // on stderr; "" when nothing is to be said
    };
    const Case cases[] = {
        {"a pipe", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, "is not a regular file"},
        {"a folder", [](const fs::path& p) { fs::create_directories(p); }, "is a folder"},
        {"three sparse gigabytes",
         [](const fs::path& p) {
             std::ofstream(p).close();
             fs::resize_file(p, 3ull << 30);
         },
         "is larger than 8388608 bytes"},
        {"a good list",
         [](const fs::path& p) {
             std::ofstream(p) << "03000000de280000ff11000001000000,Test Pad,a:b0,b:b1,platform:Linux,\n";
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path list = dir / "data" / "gamecontrollerdb.txt";
        fs::remove_all(list);
        c.make(list);
        EXPECT_EQ(game("--game sandbox --frames 2 --screenshot '" + (dir / "shot.png").string() + "'"), 0)
            << errors;
        if (*c.says)
            EXPECT_NE(errors.find("controllers: " + list.string() + ": " + c.says), std::string::npos)
                << errors;
        else
            EXPECT_EQ(errors.find("controllers:"), std::string::npos) << errors;
    }
}

TEST(PngWriter, WritesWhatDecodesBackExactly) {
    for (auto [w, h] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{64, 33}}) {
        std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3));
        uint32_t s = 12345;
        for (auto& b : rgb)
            b = static_cast<uint8_t>((s = s * 1103515245u + 12345u) >> 16);  // noise: every filter case
        for (int x = 0; x < w * 3 && h > 1; ++x) rgb[static_cast<size_t>(w * 3 + x)] = 200;  // and a flat row
        Picture p;
        std::string error;
        ASSERT_TRUE(bhtest::decodePng(bh::encodePng(w, h, rgb), p, error)) << error;
        EXPECT_EQ(p.width, w);
        EXPECT_EQ(p.height, h);
        EXPECT_EQ(p.rgb, rgb) << w << "x" << h;
        // The reader is a check of its own: a file damaged anywhere after its signature is refused.
        std::vector<uint8_t> damaged = bh::encodePng(w, h, rgb);
        damaged[damaged.size() / 2] ^= 0x10;
        EXPECT_FALSE(bhtest::decodePng(damaged, p, error)) << w << "x" << h;
    }
}

TEST(CanvasPlacement, LetterboxesTheReferenceCanvasAndMapsThePointerBack) {
    struct Case {
        int w, h;
        float scale;
        bh::Vec2 offset;
    };
    for (Case c : {Case{1280, 720, 1, {0, 0}}, Case{1920, 1080, 1.5f, {0, 0}}, Case{1024, 768, 0.8f, {0, 96}},
                   Case{2560, 720, 1, {640, 0}}}) {
        bh::CanvasPlacement p = bh::CanvasPlacement::fit(c.w, c.h);
        EXPECT_FLOAT_EQ(p.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(p.offset.x, c.offset.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(p.offset.y, c.offset.y) << c.w << "x" << c.h;
        bh::Vec2 centre = p.toReference(bh::Vec2(c.w * 0.5f, c.h * 0.5f));
        EXPECT_NEAR(centre.x, 640, 1e-3);
        EXPECT_NEAR(centre.y, 360, 1e-3);
        bh::Rect win = p.windowInReference();
        EXPECT_NEAR(win.w * p.scale, static_cast<float>(c.w), 1e-2);
        EXPECT_NEAR(win.x, -c.offset.x / c.scale, 1e-3);
    }
}

float loudness(bh::Synth& s, int frames) {
    std::vector<float> buf(static_cast<size_t>(frames) * 2);
    s.render(buf.data(), frames);
    float peak = 0;
    for (float v : buf) peak = std::max(peak, std::abs(v));
    return peak;
}

TEST(Synth, MutedIsSilentAndEachSoundIsHeard) {
    bh::Synth s(48000);
    s.setMusic(false);
    EXPECT_EQ(loudness(s, 4800), 0.0f) << "nothing asked for, nothing heard";
    for (const char* name : {"coin", "button", "finish", "gameover"}) {
        s.play(name);
        EXPECT_GT(loudness(s, 4800), 0.05f) << name;
        loudness(s, 96000);  // let it end
    }
    s.setEngineSpeed(12);
    loudness(s, 48000);  // the engine winds up
    EXPECT_GT(loudness(s, 4800), 0.05f) << "engine";
    s.setMuted(true);
    s.play("coin");
    loudness(s, 9600);  // the fade
    EXPECT_LT(loudness(s, 4800), 1e-3f) << "muted";
    s.setMuted(false);
    s.setEngineSpeed(0);
    s.setMusic(true);
    loudness(s, 48000);
    EXPECT_GT(loudness(s, 48000), 0.01f) << "music";
}

TEST(Synth, MusicAndEffectsVolumesScaleTheirOwnSoundsAlone) {
    // Music alone, then the engine alone, each at full, at a quarter and off, with the other
    // channel's volume moved the opposite way to show it does not leak across.
    struct Case {
        bool music;
        float volume;
        float otherVolume;
    };
    float full[2] = {0, 0};
    for (Case c : {Case{true, 1, 0}, Case{true, 0.25f, 1}, Case{true, 0, 1}, Case{false, 1, 0},
                   Case{false, 0.25f, 1}, Case{false, 0, 1}}) {
        bh::Synth s(48000);
        s.setMusic(c.music);
        if (c.music)
            s.setVolumes(c.volume, c.otherVolume);
        else
            s.setVolumes(c.otherVolume, c.volume);
        if (!c.music) s.setEngineSpeed(12);
        loudness(s, 48000);  // fade in, engine winds up
        float heard = loudness(s, 48000);
        float& ref = full[c.music ? 0 : 1];
        if (c.volume == 1) ref = heard;
        SCOPED_TRACE(testing::Message() << (c.music ? "music" : "effects") << " at " << c.volume);
        if (c.volume == 0)
            EXPECT_LT(heard, 1e-4f);
        else
            EXPECT_GT(heard, 0.01f);
        if (c.volume > 0 && c.volume < 1) {
            EXPECT_LT(heard, ref * 0.5f);
            EXPECT_GT(heard, ref * 0.1f);
        }
    }
}

}  // namespace
