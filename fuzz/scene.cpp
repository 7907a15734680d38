// Scenes with prefabs: any scene file, with any prefab file beside it, loads or is refused with a
// message; nothing throws, overflows or reads outside the scratch assets folder.
//
// The input is the scene file, optionally followed by a line "--prefab--" and the text of
// prefabs/p.json, so that both are mutated together.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/data/SceneLoader.h"
#include "platform/ui/Ui.h"

namespace {

// A component with a field of every kind scene files can set.
class FuzzFields : public bh::Component {
public:
    bool flag = false;
    int32_t count = 0;
    float speed = 0;
    std::string label;
    bh::Vec3 axis{0};
    bh::Vec4 colour{1};
    bh::GameObject* other = nullptr;
    bh::Text* text = nullptr;
    std::vector<bh::GameObject*> objects;
    std::vector<int32_t> ints;
    std::vector<float> floats;
    std::vector<std::string> words;
    std::vector<bh::Vec3> points;
    void Hit() { ++count; }
    void Add(int32_t n) { count = static_cast<int32_t>((static_cast<int64_t>(count) + n) & 0x7fffffff); }
    void Named(bh::GameObject* o) { label = o ? o->name() : "none"; }
};

}  // namespace

BH_REGISTER(FuzzFields) {
    c.field("flag", &FuzzFields::flag)
        .field("count", &FuzzFields::count)
        .field("speed", &FuzzFields::speed)
        .field("label", &FuzzFields::label)
        .field("axis", &FuzzFields::axis)
        .field("colour", &FuzzFields::colour)
        .field("other", &FuzzFields::other)
        .field("text", &FuzzFields::text)
        .field("objects", &FuzzFields::objects)
        .field("ints", &FuzzFields::ints)
        .field("floats", &FuzzFields::floats)
        .field("words", &FuzzFields::words)
        .field("points", &FuzzFields::points)
        .op("Hit", &FuzzFields::Hit)
        .op("Add", &FuzzFields::Add)
        .op("Named", &FuzzFields::Named);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path root = bh::fuzz::scratchFolder("scene");
    std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kSplit = "\n--prefab--\n";
    size_t split = input.find(kSplit);
    bh::fuzz::writeFile(root / "scenes" / "s.json", input.substr(0, split));
    bh::fuzz::writeFile(root / "prefabs" / "p.json",
                        split == std::string_view::npos
                            ? std::string_view("{\"objects\": [{\"id\": \"root\"}]}")
                            : input.substr(split + kSplit.size()));

    bh::SceneManager scenes;
    std::string error;
    bool built = false;
    scenes.setSceneList({"scenes/s.json"});
    scenes.setBuilder([&](int, bh::SceneManager& s) {
        built = bh::buildScene(root.string(), "scenes/s.json", s, error);
        return built;
    });
    scenes.loadNow(0);
    if (!built && error.empty()) std::abort();
    scenes.clear();
    return 0;
}
