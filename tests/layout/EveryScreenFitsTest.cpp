// Every screen of every scene of every game, in every shipped language: each text, set into its
// box with the game's own fonts as the renderer sets it, stays whole inside its box and the
// window, and off whatever its siblings draw. It reads the layout, not pictures: the scenes are
// loaded and brought to life (their logic fills in its texts), and panels that open on request
// are laid out where they would open, since a layout does not depend on what is shown.
//
// It prints a table of language x screen (texts, shrunk, wrapped, overflowing) for the notes.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LanguageChoice.h"
#include "platform/input/Input.h"
#include "platform/render/gl/TextCache.h"
#include "platform/render/gl/UiRenderer.h"
#include "platform/ui/Language.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Ui.h"
#include "tests/support/EngineFixture.h"

using namespace bh;

namespace {

// Antialiased edges may touch: a rectangle must reach this far into another to overlap it.
constexpr float kTouch = 1.0f;

bool overlaps(const Rect& a, const Rect& b) {
    float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > kTouch && h > kTouch;
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - kTouch && inner.y >= outer.y - kTouch &&
           inner.x + inner.w <= outer.x + outer.w + kTouch && inner.y + inner.h <= outer.y + outer.h + kTouch;
}

std::string show(const Rect& r) {
    std::ostringstream s;
    s << "[" << r.x << "," << r.y << " " << r.w << "x" << r.h << "]";
    return s.str();
}

// The games, as the assets list them (every file but the launcher's index).
std::vector<std::string> shippedGames() {
    std::vector<std::string> games;
    for (const auto& e : std::filesystem::directory_iterator(std::string(BOXHAUL_ASSETS) + "/games"))
        if (e.path().extension() == ".json" && e.path().stem() != "index") games.push_back(e.path().stem());
    std::sort(games.begin(), games.end());
    return games;
}

struct Tally {
    int texts = 0, shrunk = 0, wrapped = 0, overflowing = 0;
};

class Layout {
public:
    // `placement`: how the reference canvas lies in the window, whose pixels the fonts set.
    Layout(TextCache& fonts, const CanvasPlacement& placement) : fonts_(fonts), placement_(placement) {}

    // The text of `o` as drawn now (translated), placed in its box on the reference canvas; its
    // ink is what its glyphs cover, the line spacing above and below left out.
    struct Set {
        FittedText fit;
        Rect box, block, ink;
    };
    Set set(const GameObject& o, const Text& t) {
        Set s;
        s.box = textBox(layoutRect(o), t.align);
        const float scale = placement_.scale;
        s.fit =
            fitText(fonts_, t.shown(),
                    fitRequest(s.box, t.fontSize * layoutFactor(o), scale, placement_.minTextPixels, t.bold));
        // Back from the window's pixels to reference units.
        float w = static_cast<float>(s.fit.width) / scale, h = static_cast<float>(s.fit.height) / scale;
        float x = t.align == kAlignLeft    ? s.box.x
                  : t.align == kAlignRight ? s.box.x + s.box.w - w
                                           : s.box.x + (s.box.w - w) * 0.5f;
        s.block = {x, s.box.y + (s.box.h - h) * 0.5f, w, h};
        float top = 1e9f, bottom = -1e9f;
        const int skip = fonts_.lineSkip(s.fit.pixels, t.bold);
        for (size_t i = 0; i < s.fit.lines.size(); ++i) {
            int rowTop = 0, rowBottom = 0;
            if (!fonts_.inkRows(s.fit.lines[i], s.fit.pixels, t.bold, rowTop, rowBottom)) continue;
            const float lineTop = s.block.y + static_cast<float>(i) * static_cast<float>(skip) / scale;
            top = std::min(top, lineTop + static_cast<float>(rowTop) / scale);
            bottom = std::max(bottom, lineTop + static_cast<float>(rowBottom) / scale);
        }
        s.ink = top < bottom ? Rect{x, top, w, bottom - top} : Rect{x, s.block.y, 0, 0};
        return s;
    }

    // What an element shown with its siblings draws: its image (an icon is the square inside
    // its box), its text's ink, and the same of its shown children.
    void drawn(const GameObject& o, std::vector<std::pair<Rect, std::string>>& out) {
        if (!o.activeSelf()) return;
        if (auto* i = o.getComponent<Image>(); i && i->enabled() && i->color.a > 0.01f) {
            Rect r = layoutRect(o);
            if (i->shape.rfind("icon:", 0) == 0) {
                float side = std::min(r.w, r.h);
                r = {r.x + (r.w - side) * 0.5f, r.y + (r.h - side) * 0.5f, side, side};
            }
            out.emplace_back(r, o.path());
        }
        if (auto* t = o.getComponent<Text>(); t && t->enabled() && !t->text.empty())
            out.emplace_back(set(o, *t).ink, o.path() + " (its text)");
        for (const GameObject* c : o.children()) drawn(*c, out);
    }

private:
    TextCache& fonts_;
    CanvasPlacement placement_;
};

// How far the panels that slide in (those with an animation) stand from their place now.
Vec2 slidOut(const GameObject& o) {
    Vec2 off(0);
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->getComponent<Animation>()) off += Vec2(p->transform().localPosition);
    return off;
}

// The screen a text belongs to: the panel that opens to show it (its highest hidden ancestor,
// or itself), or else the canvas it is always on.
std::string screenOf(const GameObject& o) {
    const GameObject* screen = nullptr;
    for (const GameObject* p = &o; p; p = p->parent()) {
        if (!p->activeSelf()) screen = p;
        if (p->getComponent<Canvas>()) return (screen ? screen : p)->path();
    }
    return (screen ? screen : &o)->path();
}

bool holdsText(const GameObject& o) {
    if (auto* t = o.getComponent<Text>(); t && !t->text.empty()) return true;
    for (const GameObject* c : o.children())
        if (holdsText(*c)) return true;
    return false;
}

GameObject* byPath(SceneManager& scenes, const std::string& path) {
    GameObject* found = nullptr;
    scenes.forEachObject([&](GameObject& o) {
        if (!found && o.path() == path) found = &o;
    });
    return found;
}

// What the checks found: faults (each once) and the table's tallies.
struct Findings {
    std::set<std::string> faults;
    std::map<std::string, std::map<std::string, Tally>> table;  // screen -> language -> tally
    std::map<std::string, int> translatedTexts;                 // language -> texts
};

// Checks every text under `root`; with no root, every text of the scene on no panel of `panels`.
void check(Layout& layout, SceneManager& scenes, const GameObject* root,
           const std::vector<std::string>& panels, const std::string& scene, const std::string& language,
           Findings& found) {
    auto under = [&](const GameObject& o) {
        if (!root) return std::find(panels.begin(), panels.end(), screenOf(o)) == panels.end();
        for (const GameObject* p = &o; p; p = p->parent())
            if (p == root) return true;
        return false;
    };
    scenes.forEachObject([&](GameObject& o) {
        auto* t = o.getComponent<Text>();
        if (!t || !t->enabled() || t->text.empty() || !canvasOf(o) || !under(o)) return;
        const std::string shown = t->shown();
        const std::string where = language + " " + scene + " " + o.path() + " \"" + shown + "\"";
        Layout::Set s = layout.set(o, *t);
        Tally& tally = found.table[scene + ": " + (root ? root->path() : screenOf(o))][language];
        ++tally.texts;
        tally.shrunk += s.fit.shrunk;
        tally.wrapped += s.fit.wrapped;
        tally.overflowing += s.fit.overflow;
        if (shown != t->text) ++found.translatedTexts[language];
        if (s.fit.overflow)
            found.faults.insert(where + ": does not fit its box " + show(s.box) + " even at " +
                                std::to_string(s.fit.pixels) + " px, drawn as \"" + s.fit.joined() + "\"");
        Rect atRest = s.block;
        atRest.x -= slidOut(o).x;
        atRest.y -= slidOut(o).y;
        if (!s.fit.overflow && !inside(atRest, uiScreen().window))
            found.faults.insert(where + ": " + show(atRest) + " leaves the window");
        // Shown beside it: what the siblings of it and of each of its shown ancestors draw, up
        // to its canvas (a panel opened here by hand stands beside screens the game would have
        // put away, so the climb stops at it).
        if (!o.activeSelf()) return;
        for (const GameObject* a = &o; a->parent() && a != root && !a->getComponent<Canvas>();
             a = a->parent()) {
            if (!a->activeSelf()) break;
            const Rect mine = layoutRect(*a);
            for (const GameObject* sibling : a->parent()->children()) {
                // Siblings laid out in the very same box take turns in it (ON and OFF).
                Rect theirs = layoutRect(*sibling);
                if (sibling == a ||
                    (theirs.x == mine.x && theirs.y == mine.y && theirs.w == mine.w && theirs.h == mine.h))
                    continue;
                std::vector<std::pair<Rect, std::string>> drawn;
                layout.drawn(*sibling, drawn);
                for (const auto& [rect, what] : drawn)
                    // A backdrop it sits on holds its whole box.
                    if (!inside(s.box, rect) && overlaps(s.ink, rect))
                        found.faults.insert(where + ": its text " + show(s.ink) + " overlaps " + what + " " +
                                            show(rect));
            }
        }
    });
}

// The screens laid out: the desktop's window at the design's own size, and a phone held
// sideways, whose interface is bigger than the fit, with a notch and a home bar; its input is
// touch alone, so the texts that name the controls are the touch screen's.
struct ScreenCase {
    const char* name;
    int windowWidth, windowHeight;
    ScreenFacts facts;
    Input::Devices devices;
};
const ScreenCase kDesktop[] = {{"desktop", 1280, 720, {}, {true, false, false, false}}};
// The touch screen's least text size (12 points) is bigger than many of the design's texts:
// the layouts that need more room for it have their own places there (TouchLayout).
const ScreenCase kPhone[] = {{"phone", 2532, 1170, {3, 47, 0, 47, 21, true}, {false, false, true, true}}};

class EveryScreen : public ::testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        std::string error;
        fonts = std::make_unique<TextCache>();
        ASSERT_TRUE(fonts->init(error)) << error;
        setLocaleFolder(localeFolderFor(BOXHAUL_ASSETS));
    }
    void TearDown() override {
        setLanguage("en");
        setUiScreen(UiScreen{});
        fonts.reset();  // its fonts close before the library does
        TTF_Quit();
    }
    std::unique_ptr<TextCache> fonts;
};

TEST_P(EveryScreen, EveryTextFitsItsBoxAndKeepsOffItsSiblingsInEveryLanguage) {
    const ScreenCase& screen = GetParam();
    const CanvasPlacement placement =
        CanvasPlacement::fit(screen.windowWidth, screen.windowHeight, screen.facts);
    setUiScreen(placement.screen);
    Layout layout(*fonts, placement);
    Findings found;
    auto& table = found.table;
    const std::vector<std::string>& languages = shippedLanguages();
    for (const std::string& language : languages) {
        setLanguage(language);
        for (const std::string& game : shippedGames()) {
            // A fresh engine for each scene: what earlier scenes left in the persistent set
            // (the tour's menus each add a rig) stays out of this one's screens.
            for (int index = 0;; ++index) {
                Engine engine(test::shippedGame(game));
                engine.input().setDevices(screen.devices);
                ASSERT_TRUE(engine.start()) << game;
                SceneManager& scenes = engine.scenes();
                if (index >= scenes.sceneCount()) break;
                const std::string scene = std::filesystem::path(scenes.sceneNames()[index]).stem().string();
                auto load = [&] {
                    EXPECT_TRUE(scenes.loadNow(index)) << game << " scene " << index;
                    // Two frames: every object has started, and its logic has written its texts.
                    test::stepFrames(engine, 2);
                };
                // The scene as it opens; then again with each panel that opens on request shown
                // (on a fresh load), so that what its logic writes into it when it opens is there.
                load();
                std::vector<std::string> panels;
                scenes.forEachObject([&](GameObject& o) {
                    if (!o.activeSelf() && canvasOf(o) && screenOf(o) == o.path() && holdsText(o) &&
                        std::find(panels.begin(), panels.end(), o.path()) == panels.end())
                        panels.push_back(o.path());
                });
                check(layout, scenes, nullptr, panels, scene, language, found);
                for (const std::string& path : panels) {
                    load();
                    GameObject* panel = byPath(scenes, path);
                    ASSERT_TRUE(panel) << path;
                    panel->setActive(true);
                    test::stepFrames(engine, 1);
                    // A panel that leads elsewhere (a loading screen) is laid out as the scene
                    // holds it, unopened.
                    if (scenes.currentIndex() != index || !(panel = byPath(scenes, path))) {
                        load();
                        panel = byPath(scenes, path);
                        ASSERT_TRUE(panel) << path;
                    }
                    check(layout, scenes, panel, panels, scene, language, found);
                }
            }
        }
    }

    // The table: one row a screen, one column a language, each cell "shrunk/wrapped/overflowing".
    std::ostringstream out;
    out << screen.name << ": texts  screen";
    for (const std::string& l : languages) out << "  " << l << " s/w/o";
    out << "\n";
    for (const auto& [row, byLanguage] : table) {
        out << byLanguage.begin()->second.texts << "  " << row;
        for (const std::string& l : languages) {
            auto it = byLanguage.find(l);
            Tally t = it == byLanguage.end() ? Tally{} : it->second;
            out << "  " << t.shrunk << "/" << t.wrapped << "/" << t.overflowing;
        }
        out << "\n";
    }
    std::cout << out.str();

    // The languages really were switched: a catalogue that failed to load would leave every
    // screen English, where everything fits.
    for (const std::string& l : languages) {
        if (l == "en") continue;
        EXPECT_GT(found.translatedTexts[l], 0) << l << " showed no translated text";
    }
    EXPECT_FALSE(table.empty());
    for (const std::string& f : found.faults) ADD_FAILURE() << f;
}

std::string screenName(const ::testing::TestParamInfo<ScreenCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryScreen, ::testing::ValuesIn(kDesktop), screenName);
INSTANTIATE_TEST_SUITE_P(Phone, EveryScreen, ::testing::ValuesIn(kPhone), screenName);

}  // namespace
