// Scene files: what loads, and how every kind of fault is reported.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/data/ObjectPrinter.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Ui.h"
#include "tests/support/BrowserBuild.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Files.h"

using namespace bh;
namespace fs = std::filesystem;

namespace {

// Holds one field of each kind the tests load: numbers, text, a vector, a reference to an object,
// one to a component, and lists. Its operations take no argument, an integer or an object, which
// covers the bindings used below.
class Target : public Component {
public:
    int32_t count = 0;
    float speed = 0;
    std::string label;
    Vec3 axis{0};
    GameObject* other = nullptr;
    Text* text = nullptr;
    std::vector<GameObject*> list;
    std::vector<int32_t> ints;
    // Registered as private, so a scene that sets it must be refused.
    int32_t secret = 0;
    void Hit() { ++count; }
    void Add(int32_t n) { count += n; }
    // Leaves a trace of the object it was given, so a test can tell which one a binding passed;
    // null is recorded as "none".
    void Named(GameObject* o) { label = o ? o->name() : "none"; }
};

}  // namespace

// The strings here are the names that scene files use for fields and operations. The JSON in the
// tests and the fault messages, such as "Target.count", depend on them.
BH_REGISTER(Target) {
    c.field("count", &Target::count)
        .field("speed", &Target::speed)
        .field("label", &Target::label)
        .field("axis", &Target::axis)
        .field("other", &Target::other)
        .field("text", &Target::text)
        .field("list", &Target::list)
        .field("ints", &Target::ints)
        .field("secret", &Target::secret, Access::Private)
        .op("Hit", &Target::Hit)
        .op("Add", &Target::Add)
        .op("Named", &Target::Named);
}

namespace {

// Gives each test a folder with scenes and prefabs in it and an engine of its own. A test writes
// its prefabs first and then calls load, since loading a scene reads the prefabs it names.
class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // For a parameterised test the name has the form "Test/case". Left alone, the slash would
        // make a nested path below, and the folder name would no longer be a single component.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& ch : name)
            if (ch == '/') ch = '_';  // parameterised names hold a slash
        // The process id keeps test processes running side by side apart, and the test's name does
        // the same for tests within one process.
        dir = fs::temp_directory_path() / ("boxhaul-loader-" + std::to_string(::getpid()) + "-" + name);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "prefabs");
        // Most loads here fail on purpose, so their reports are dropped; the tests look at the
        // returned error text instead.
        setErrorSink([](std::string_view) {});
    }
    void TearDown() override {
        // Takes the silent sink out again, so that it does not stay in place for tests that run
        // after this one.
        setErrorSink({});
        fs::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the text is complete before a
    // load reads it. The folder in rel must be one that SetUp made, because a stream that cannot
    // open its file drops the text without a word.
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    // Loads scenes/s.json into a fresh scene; returns the error ("" when it loaded).
    std::string load(const std::string& sceneText) { return bh::test::loadSceneText(engine, dir, sceneText); }
    fs::path dir;
    Engine engine{EngineOptions{}};
};

TEST_F(SceneLoaderTest, FieldsReferencesChildrenAndBindingsLoad) {
    // Target comes first and points at objects that appear later, "#label" even at one nested
    // under the canvas. So references can only be settled once the objects are all known. "#label"
    // fills a Text field, so it has to lead to the component on that object and not to the object
    // itself.
    std::string err = load(R"({"objects": [
      {"id": "t", "name": "T", "tag": "brains", "position": [1, 2, 3],
       "components": {"Target": {"count": 2, "speed": 1.5, "label": "x", "axis": [0, 1, 0],
                                 "other": "#b", "text": "#label", "list": ["#b", null]}}},
      {"id": "b", "name": "B", "active": false},
      {"id": "canvas", "name": "Canvas", "components": {"Canvas": {}}, "children": [
        {"id": "label", "name": "Label", "components": {"Text": {"text": "hi"}}},
        {"id": "btn", "name": "Btn", "components": {"Button": {"onClick": [
          {"target": "#t", "class": "Target", "op": "Hit"},
          {"target": "#t", "class": "Target", "op": "Add", "arg": 5},
          {"target": "#t", "class": "Target", "op": "Named", "arg": "self"}]}}}]}]})");
    ASSERT_EQ(err, "");
    GameObject* t = engine.scenes().findByName("T");
    ASSERT_NE(t, nullptr);
    auto* target = t->getComponent<Target>();
    EXPECT_EQ(target->count, 2);
    EXPECT_FLOAT_EQ(target->speed, 1.5f);
    // B is inactive, and a search by name passes over inactive objects unless the second argument
    // is true.
    EXPECT_EQ(target->other, engine.scenes().findByName("B", true));
    EXPECT_EQ(target->text->text, "hi");
    // The null in the list is kept as an entry and not dropped, hence two.
    EXPECT_EQ(target->list.size(), 2u);
    EXPECT_EQ(t->tag(), "brains");
    EXPECT_EQ(t->transform().position(), Vec3(1, 2, 3));
    EXPECT_FALSE(engine.scenes().findByName("B", true)->activeSelf());
    GameObject* canvas = engine.scenes().findByName("Canvas");
    ASSERT_EQ(canvas->childCount(), 2);
    EXPECT_EQ(canvas->child(1)->name(), "Btn");
    // One click runs the three bindings. The count starts at 2 from the file, Hit adds 1 and Add
    // adds 5, which makes 8. The "self" argument hands Named the button's own object, so the label
    // "x" becomes "Btn".
    canvas->child(1)->getComponent<Button>()->click();
    EXPECT_EQ(target->count, 8);
    EXPECT_EQ(target->label, "Btn");
}

TEST_F(SceneLoaderTest, PrefabsExpandWithOverridesAndLocalReferences) {
    // The first object is the root. The wheel names no parent and so hangs under the root, while
    // the cab asks for the wheel.
    write("prefabs/p.json", R"({"objects": [
      {"id": "root", "name": "Truck", "components": {"Target": {"other": "#wheel"}}},
      {"id": "wheel", "name": "Wheel", "position": [1, 0, 0]},
      {"id": "cab", "name": "Cab", "parent": "#wheel"}]})");
    // Instance a keeps the prefab's name and gets a tag and an override; b only changes its name.
    // The user reaches into a with "#a.cab", that is, the instance's id, a dot and the id inside
    // the prefab.
    std::string err = load(R"({"objects": [
      {"id": "a", "prefab": "prefabs/p.json", "position": [10, 0, 0], "tag": "car",
       "overrides": {"wheel": {"name": "FrontWheel"}}},
      {"id": "b", "prefab": "prefabs/p.json", "name": "Truck2"},
      {"id": "u", "name": "User", "components": {"Target": {"other": "#a.cab"}}}]})");
    ASSERT_EQ(err, "");
    GameObject* a = engine.scenes().findByName("Truck");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tag(), "car");
    EXPECT_EQ(a->child(0)->name(), "FrontWheel");
    // The prefab's "#wheel" must mean the wheel of this very copy, even though an override has
    // renamed it: references go by id and not by name.
    EXPECT_EQ(a->getComponent<Target>()->other, a->child(0));
    // The wheel's place is relative to its root, so 10 from the instance and 1 from the prefab
    // give 11.
    EXPECT_EQ(a->child(0)->transform().position(), Vec3(11, 0, 0));
    GameObject* b = engine.scenes().findByName("Truck2");
    // The second copy has a wheel of its own; a reference resolved once and shared would point
    // into the first copy.
    EXPECT_EQ(b->getComponent<Target>()->other, b->child(0));
    // The cab sits two levels below the instance's root, yet its id alone is enough; the path does
    // not spell out the wheel.
    EXPECT_EQ(engine.scenes().findByName("User")->getComponent<Target>()->other->name(), "Cab");
}

// Every object of the loaded scene as the autopilot prints it, in scene order.
std::vector<std::string> printedObjects(Engine& engine) {
    // Turning objects into text lets two whole scenes be compared with one equality, and a
    // mismatch shows the object that differs.
    std::vector<std::string> out;
    engine.scenes().forEachObject([&](GameObject& o) { out.push_back(printObject(o)); });
    return out;
}

// Repeated objects written once as a prefab load exactly as when each is written out: the root
// takes the instance's fields, overrides merge field by field, a deeper inner object keeps its
// parent, references inside stay inside, and "#instance.inner" reaches an inner object.
TEST_F(SceneLoaderTest, PrefabInstancesLoadAsTheObjectsWrittenOut) {
    // The long form, which is the standard for the comparison. The trunks are called "t1.Trunk"
    // and "t2.Trunk" because the prefab gives its trunk no name, and such an object is named after
    // the instance's id and its own.
    std::string err = load(R"({"objects": [
      {"id": "t1", "name": "Tree", "position": [1, 0, 2], "components": {"Target": {"other": "#t1Low"}}, "children": [
        {"id": "t1Trunk", "name": "t1.Trunk", "position": [0, 1, 0], "components": {"Target": {"speed": 2}}},
        {"id": "t1Low", "name": "Crown", "position": [0, 3, 0], "components": {"Target": {"speed": 1, "count": 4}},
         "children": [{"id": "t1Star", "name": "Star", "active": false, "components": {"Target": {"other": "#t1Trunk"}}}]}]},
      {"id": "t2", "name": "Tree", "position": [5, 0, 2], "components": {"Target": {"other": "#t2Low"}}, "children": [
        {"id": "t2Trunk", "name": "t2.Trunk", "position": [0, 1.5, 0], "components": {"Target": {"speed": 3}}},
        {"id": "t2Low", "name": "Crown", "position": [0, 3, 0], "components": {"Target": {"speed": 1}}, "children": [
          {"id": "t2Star", "name": "Star", "active": false, "components": {"Target": {"other": "#t2Trunk"}}}]}]},
      {"id": "u", "name": "User", "components": {"Target": {"other": "#t2Star", "list": ["#t1Low", "#t2"]}}}]})");
    ASSERT_EQ(err, "");
    // Printed and kept as text now, because the next load uses the same engine and replaces these
    // objects.
    std::vector<std::string> writtenOut = printedObjects(engine);
    // Trunk and Low name no parent and go under the root; Star names Low and must stay there. The
    // order matches the long form, since the comparison also depends on scene order.
    write("prefabs/tree.json", R"({"objects": [
      {"id": "root", "name": "Tree", "components": {"Target": {"other": "#Low"}}},
      {"id": "Trunk", "position": [0, 1, 0], "components": {"Target": {"speed": 2}}},
      {"id": "Low", "name": "Crown", "position": [0, 3, 0], "components": {"Target": {"speed": 1}}},
      {"id": "Star", "parent": "#Low", "name": "Star", "active": false, "components": {"Target": {"other": "#Trunk"}}}]})");
    // In t1 the override adds a count of 4 beside the prefab's speed of 1, so a merge that
    // replaced the whole component would lose the speed. In t2 the trunk's position and speed are
    // replaced by the instance's values.
    err = load(R"({"objects": [
      {"id": "t1", "prefab": "prefabs/tree.json", "position": [1, 0, 2],
       "overrides": {"Low": {"components": {"Target": {"count": 4}}}}},
      {"id": "t2", "prefab": "prefabs/tree.json", "position": [5, 0, 2],
       "overrides": {"Trunk": {"position": [0, 1.5, 0], "components": {"Target": {"speed": 3}}}}},
      {"id": "u", "name": "User", "components": {"Target": {"other": "#t2.Star", "list": ["#t1.Low", "#t2"]}}}]})");
    ASSERT_EQ(err, "");
    EXPECT_EQ(printedObjects(engine), writtenOut);
    // Two trees of four objects and the user make nine. Without this check, two empty lists would
    // also pass as equal.
    EXPECT_EQ(writtenOut.size(), 9u);
}

// One faulty scene and what its message must hold. The last two members have defaults, so a case
// about the scene alone can leave them out.
struct FaultCase {
    const char* what;
    const char* scene;
    std::vector<const char*> mentions;  // the message must name each of these
    const char* prefab = nullptr;       // written as prefabs/p.json when given
    const char* file = nullptr;         // the file the message must begin with, when the case says
};

// Joins the fixture with a table of cases, so each case runs as a test of its own with a fresh
// folder and a fresh engine.
class SceneFaults : public SceneLoaderTest, public ::testing::WithParamInterface<FaultCase> {};

// Faults in a prefab are named by the prefab's file (the case lists it); the others by the scene's.
TEST_P(SceneFaults, StopTheLoadNamingFileObjectAndField) {
    const FaultCase& c = GetParam();
    // Must come before load, because the scene refers to this file by its path.
    if (c.prefab) write("prefabs/p.json", c.prefab);
    std::string err = load(c.scene);
    // Stops here if the scene loaded, since the checks below would only repeat that there is no
    // message.
    ASSERT_NE(err, "") << c.what;
    if (!c.prefab) {
        EXPECT_NE(err.find("scenes/s.json"), std::string::npos) << err;
    }
    if (c.file) {
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix. The colon and space after the name make sure that the whole path was given and
        // not merely the beginning of a longer one.
        EXPECT_EQ(err.rfind(std::string(c.file) + ": ", 0), 0u) << err;
    }
    // A case with an empty list asks only that the load fails with some message.
    for (const char* m : c.mentions) EXPECT_NE(err.find(m), std::string::npos) << c.what << ": " << err;
    EXPECT_TRUE(engine.scenes().failed());
}

// The smallest prefab with something to override: a root and one inner object called wheel.
constexpr const char* kPrefab = R"({"objects": [{"id": "root"}, {"id": "wheel", "name": "Wheel"}]})";

// Each case holds one fault. Numbers fail at different stages: 1e400 is beyond a double and is
// reported with its line, which is why that scene is broken over two lines; 1e39 fits a double but
// not a float, so the message can name object and field. Integers are chosen just past a limit:
// 4294967297 is 2^32 + 1 and would become 1 if it were simply cut to 32 bits. Cases with a prefab
// also fix which of the two files gets the blame.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneFaults,
    ::testing::Values(
        FaultCase{
            "unknown class", R"({"objects": [{"id": "x", "components": {"Nope": {}}}]})", {"'x'", "Nope"}},
        FaultCase{"unknown field",
                  R"({"objects": [{"id": "x", "components": {"Target": {"cnt": 1}}}]})",
                  {"'x'", "Target.cnt"}},
        FaultCase{"private field",
                  R"({"objects": [{"id": "x", "components": {"Target": {"secret": 1}}}]})",
                  {"'x'", "Target.secret", "private"}},
        FaultCase{"wrong type",
                  R"({"objects": [{"id": "x", "components": {"Target": {"count": "two"}}}]})",
                  {"'x'", "Target.count", "integer"}},
        FaultCase{"integer out of range",
                  R"({"objects": [{"id": "x", "components": {"Target": {"count": 5000000000}}}]})",
                  {"Target.count"}},
        FaultCase{"dangling reference",
                  R"({"objects": [{"id": "x", "components": {"Target": {"other": "#ghost"}}}]})",
                  {"'x'", "Target.other", "ghost"}},
        FaultCase{"reference to a missing component",
                  R"({"objects": [{"id": "x", "components": {"Target": {"text": "#y"}}}, {"id": "y"}]})",
                  {"'x'", "Target.text", "Text"}},
        FaultCase{"cyclic parents",
                  R"({"objects": [{"id": "a", "parent": "#b"}, {"id": "b", "parent": "#a"}]})",
                  {"parent", "loops"}},
        FaultCase{
            "dangling parent", R"({"objects": [{"id": "a", "parent": "#zz"}]})", {"'a'", "parent", "zz"}},
        FaultCase{"duplicate id", R"({"objects": [{"id": "a"}, {"id": "a"}]})", {"'a'", "duplicate"}},
        FaultCase{"binding to an unknown operation",
                  R"({"objects": [{"id": "t", "components": {"Target": {}}},
                     {"id": "b", "components": {"Button": {"onClick": [{"target": "#t", "class": "Target", "op": "Fly"}]}}}]})",
                  {"'b'", "onClick", "Fly"}},
        FaultCase{"binding with a wrong argument",
                  R"({"objects": [{"id": "t", "components": {"Target": {}}},
                     {"id": "b", "components": {"Button": {"onClick": [{"target": "#t", "class": "Target", "op": "Hit", "arg": 3}]}}}]})",
                  {"'b'", "onClick", "Hit"}},
        FaultCase{"binding to an object without the class",
                  R"({"objects": [{"id": "t"},
                     {"id": "b", "components": {"Button": {"onClick": [{"target": "#t", "class": "Target", "op": "Hit"}]}}}]})",
                  {"'b'", "onClick", "no Target"}},
        FaultCase{"unknown object key", R"({"objects": [{"id": "a", "colour": 1}]})", {"'a'", "colour"}},
        FaultCase{"bad position", R"({"objects": [{"id": "a", "position": [1, 2]}]})", {"'a'", "position"}},
        FaultCase{"not JSON", R"({"objects": [)", {"not valid JSON"}},
        FaultCase{"name that is not a string", R"({"objects": [{"id": "a", "name": 5}]})", {"'a'", "name"}},
        FaultCase{"tag that is not a string", R"({"objects": [{"id": "a", "tag": ["x"]}]})", {"'a'", "tag"}},
        FaultCase{"number beyond a double",
                  R"({"objects": [{"id": "a",
                     "position": [1e400, 0, 0]}]})",
                  {"number too large", "line 2"}},
        FaultCase{"negative number beyond a double",
                  R"({"objects": [{"id": "a", "scale": [-2e308, 1, 1]}]})",
                  {"number too large"}},
        FaultCase{"position beyond a float",
                  R"({"objects": [{"id": "a", "position": [1e39, 0, 0]}]})",
                  {"'a'", "position", "3.4e38"}},
        FaultCase{"scale beyond a float",
                  R"({"objects": [{"id": "a", "scale": [1, 3.5e38, 1]}]})",
                  {"'a'", "scale", "3.4e38"}},
        FaultCase{"rotation beyond a float",
                  R"({"objects": [{"id": "a", "rotation": [0, 0, -1e39]}]})",
                  {"'a'", "rotation"}},
        FaultCase{"quaternion of zero length",
                  R"({"objects": [{"id": "a", "rotation": [0, 0, 0, 0]}]})",
                  {"'a'", "rotation", "non-zero"}},
        FaultCase{"float field beyond a float",
                  R"({"objects": [{"id": "x", "components": {"Target": {"speed": 3.5e38}}}]})",
                  {"'x'", "Target.speed", "3.4e38"}},
        FaultCase{"colour beyond a float",
                  R"({"objects": [{"id": "x", "components": {"MeshRenderer": {"color": [1e39, 0, 0]}}}]})",
                  {"'x'", "MeshRenderer.color"}},
        FaultCase{"size beyond a float",
                  R"({"objects": [{"id": "x", "components": {"MeshRenderer": {"size": [1, 1, 1e39]}}}]})",
                  {"'x'", "MeshRenderer.size"}},
        FaultCase{"integer above the signed 64-bit range",
                  R"({"objects": [{"id": "x", "components": {"Target": {"count": 18446744073709551615}}}]})",
                  {"'x'", "Target.count", "32-bit"}},
        FaultCase{"integer list above 32 bits",
                  R"({"objects": [{"id": "x", "components": {"Target": {"ints": [1, 4294967297]}}}]})",
                  {"'x'", "Target.ints", "32-bit"}},
        FaultCase{"integer list below 32 bits",
                  R"({"objects": [{"id": "x", "components": {"Target": {"ints": [-2147483649]}}}]})",
                  {"'x'", "Target.ints", "32-bit"}},
        FaultCase{"binding argument above 32 bits",
                  R"({"objects": [{"id": "t", "components": {"Target": {}}},
                     {"id": "b", "components": {"Button": {"onClick": [{"target": "#t", "class": "Target", "op": "Add", "arg": 4294967296}]}}}]})",
                  {"'b'", "onClick", "32-bit"}},
        FaultCase{
            "animation loop that is not true or false",
            R"({"objects": [{"id": "x", "components": {"Animation": {"clips": {"c": {"loop": 1, "keys": []}}}}}]})",
            {"'x'", "Animation.clips", "loop"}},
        FaultCase{
            "animation key time beyond a float",
            R"({"objects": [{"id": "x", "components": {"Animation": {"clips": {"c": {"keys": [{"t": 1e39}]}}}}}]})",
            {"'x'", "Animation.clips", "time"}},
        FaultCase{"prefab path above the assets folder",
                  R"({"objects": [{"id": "a", "prefab": "../../../../etc/passwd"}]})",
                  {"'a'", "prefab", "inside"}},
        FaultCase{"absolute prefab path",
                  R"({"objects": [{"id": "a", "prefab": "/etc/passwd"}]})",
                  {"'a'", "prefab", "inside"}},
        FaultCase{"prefab path through dots",
                  R"({"objects": [{"id": "a", "prefab": "prefabs/../prefabs/p.json"}]})",
                  {"'a'", "prefab", "inside"}},
        FaultCase{"prefab that is a folder",
                  R"({"objects": [{"id": "a", "prefab": "prefabs"}]})",
                  {"'a'", "prefab", "folder"}},
        FaultCase{"prefab instance children that are not a list",
                  R"({"objects": [{"id": "a", "prefab": "prefabs/p.json", "children": 3}]})",
                  {"'a'", "children"},
                  kPrefab},
        FaultCase{"prefab overrides that are not an object",
                  R"({"objects": [{"id": "a", "prefab": "prefabs/p.json", "overrides": [1]}]})",
                  {"'a'", "overrides"},
                  kPrefab},
        FaultCase{"prefab override value that is not an object",
                  R"({"objects": [{"id": "a", "prefab": "prefabs/p.json", "overrides": {"wheel": 3}}]})",
                  {"'a'", "overrides.wheel"},
                  kPrefab},
        FaultCase{"prefab object whose id is a number",
                  R"({"objects": [{"id": "a", "prefab": "prefabs/p.json"}]})",
                  {"prefabs/p.json", "'id'"},
                  R"({"objects": [{"id": "root"}, {"id": 7}]})"},
        FaultCase{"prefab root whose id is a number",
                  R"({"objects": [{"id": "a", "prefab": "prefabs/p.json"}]})",
                  {},
                  R"({"objects": [{"id": 7}, {"id": "x", "parent": "#7"}]})"},
        FaultCase{"prefab entry that is not an object",
                  R"({"objects": [{"id": "a", "prefab": "prefabs/p.json"}]})",
                  {"prefabs/p.json", "objects[1]"},
                  R"({"objects": [{"id": "root"}, 5]})"},
        FaultCase{"number beyond a double in a prefab",
                  R"({"objects": [{"id": "a", "prefab": "prefabs/p.json"}]})",
                  {"prefabs/p.json", "number too large"},
                  R"({"objects": [{"id": "root", "position": [0, 1e999, 0]}]})"},
        FaultCase{"float beyond range in a prefab",
                  R"({"objects": [{"id": "a", "prefab": "prefabs/p.json"}]})",
                  {"prefabs/p.json", "position"},
                  R"({"objects": [{"id": "root", "position": [0, 1e39, 0]}]})"},
        // What an instance writes of its own, or lays over the prefab's objects, is the scene's
        // fault, named by the scene even though the object comes from the prefab.
        FaultCase{"instance position of two numbers",
                  R"({"objects": [{"id": "a", "prefab": "prefabs/p.json", "position": [1, 2]}]})",
                  {"'a'", "'position'"},
                  kPrefab,
                  "scenes/s.json"},
        FaultCase{"instance rotation of zero length",
                  R"({"objects": [{"id": "a", "prefab": "prefabs/p.json", "rotation": [0, 0, 0, 0]}]})",
                  {"'a'", "'rotation'"},
                  kPrefab,
                  "scenes/s.json"},
        FaultCase{"instance component of an unknown class",
                  R"({"objects": [{"id": "a", "prefab": "prefabs/p.json", "components": {"Nope": {}}}]})",
                  {"'a'", "Nope"},
                  kPrefab,
                  "scenes/s.json"},
        FaultCase{"instance component field of the wrong type",
                  R"({"objects": [{"id": "a", "prefab": "prefabs/p.json",
                     "components": {"Target": {"count": "two"}}}]})",
                  {"'a'", "Target.count"},
                  R"({"objects": [{"id": "root", "components": {"Target": {}}}]})",
                  "scenes/s.json"},
        FaultCase{"override of an inner object's position",
                  R"({"objects": [{"id": "a", "prefab": "prefabs/p.json",
                     "overrides": {"wheel": {"position": "here"}}}]})",
                  {"'a.wheel'", "'position'"},
                  kPrefab,
                  "scenes/s.json"},
        FaultCase{
            "override with an unknown key",
            R"({"objects": [{"id": "a", "prefab": "prefabs/p.json", "overrides": {"wheel": {"colour": 1}}}]})",
            {"'a.wheel'", "'colour'", "unknown field"},
            kPrefab,
            "scenes/s.json"},
        FaultCase{"override of a component field",
                  R"({"objects": [{"id": "a", "prefab": "prefabs/p.json",
                     "overrides": {"wheel": {"components": {"Target": {"ints": [1, 1e20]}}}}}]})",
                  {"'a.wheel'", "Target.ints"},
                  R"({"objects": [{"id": "root"}, {"id": "wheel", "components": {"Target": {}}}]})",
                  "scenes/s.json"},
        FaultCase{
            "a prefab's own field beside an instance's",
            R"({"objects": [{"id": "a", "prefab": "prefabs/p.json", "components": {"Target": {"count": 1}}}]})",
            {"'a'", "Target.speed"},
            R"({"objects": [{"id": "root", "components": {"Target": {"speed": "fast"}}}]})",
            "prefabs/p.json"},
        // An override that names no object of the prefab would otherwise change nothing, silently.
        FaultCase{
            "override of an id the prefab lacks",
            R"({"objects": [{"id": "a", "prefab": "prefabs/p.json", "overrides": {"whel": {"name": "W"}}}]})",
            {"'a'", "overrides.whel", "prefabs/p.json has no object 'whel'"},
            kPrefab,
            "scenes/s.json"},
        FaultCase{
            "override of the prefab's root",
            R"({"objects": [{"id": "a", "prefab": "prefabs/p.json", "overrides": {"root": {"name": "R"}}}]})",
            {"'a'", "overrides.root", "names the root of prefabs/p.json"},
            kPrefab,
            "scenes/s.json"},
        // Ids and keys are the file's text: what could drive a terminal is escaped.
        FaultCase{"an id with terminal escapes",
                  "{\"objects\": [{\"id\": \"a\\u001b[2J\\u0007\", \"colour\": 1}]}",
                  {"object 'a\\x1b[2J\\x07'", "'colour'"}},
        FaultCase{"a key with a line break",
                  "{\"objects\": [{\"id\": \"a\", \"col\\nour\": 1}]}",
                  {"field 'col\\nour'", "unknown field"}}),
    [](const ::testing::TestParamInfo<FaultCase>& tested) {
        // The test framework accepts only letters, digits and underscores in a case name and wants
        // each name once. Descriptions must therefore still differ after every other character has
        // become an underscore.
        std::string n = tested.param.what;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The parser would take a NUL for the end of the text and load what comes before it as whole.
TEST_F(SceneLoaderTest, ANulByteInASceneOrAPrefabIsDamage) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        // These are strings with a length of their own; a plain character pointer would end at the
        // NUL and lose the part the test is about.
        std::string scene, prefab;
        const char* says;
    };
    // The s suffix keeps the bytes after the NUL. Columns count from 1: the text {"objects": []}
    // has 15 characters, so the NUL behind it is at column 16. In the third case the prefab is 29
    // characters long, which gives column 30.
    const Case cases[] = {
        {"after the scene's text", "{\"objects\": []}\0{\"objects\": 5}"s, "",
         "scenes/s.json: a NUL byte at line 1, column 16"},
        {"inside an id", "{\"objects\": [{\"id\": \"a\0b\"}]}"s, "",
         "scenes/s.json: a NUL byte at line 1, column 23"},
        {"after a prefab's text", R"({"objects": [{"id": "a", "prefab": "prefabs/p.json"}]})",
         "{\"objects\": [{\"id\": \"root\"}]}\0garbage"s, "prefabs/p.json: a NUL byte at line 1, column 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty prefab text means that the case is about the scene alone.
        if (!c.prefab.empty()) write("prefabs/p.json", c.prefab);
        std::string err = load(c.scene);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_TRUE(engine.scenes().failed());
    }
}

// Prefabs within prefabs: the depth is allowed to its limit and refused one level past it, and a
// scene whose prefabs would make more objects than one scene may hold is refused before they are
// made, naming the file and the limit.
TEST_F(SceneLoaderTest, NestedPrefabsAreBoundedInDepthAndInObjects) {
    // prefabs/pK.json holds `wide` instances of prefabs/p(K+1).json; the last one holds none.
    auto chain = [&](int files, int wide) {
        // Each case writes its chain over the one before. A longer chain may leave a file behind,
        // but the last file of a shorter chain refers to no other, so the leftover is not reached.
        for (int k = 1; k <= files; ++k) {
            // The root is named after its file, P1, P2 and so on, which lets the test look for the
            // deepest one by name.
            std::string objects = R"({"id": "root", "name": "P)" + std::to_string(k) + "\"}";
            for (int i = 0; k < files && i < wide; ++i)
                objects += R"(, {"id": "i)" + std::to_string(i) +
                           R"(", "parent": "#root", "prefab": "prefabs/p)" + std::to_string(k + 1) +
                           R"(.json"})";
            write("prefabs/p" + std::to_string(k) + ".json", "{\"objects\": [" + objects + "]}");
        }
    };
    const std::string scene = R"({"objects": [{"id": "s", "prefab": "prefabs/p1.json"}]})";
    struct Case {
        const char* what;
        int files, wide;
        const char* says;  // "" when the scene loads
    };
    const std::string objects = std::to_string(kMaxSceneObjects);
    // The third case stays within the permitted depth, so only the object limit can stop it. Each
    // file multiplies the instances by ten: one of p1, ten of p2, up to 10^7 of p8. The sum passes
    // 200000 while the roots of p7 are being counted.
    const Case cases[] = {
        {"as deep as may be", kMaxPrefabDepth, 1, ""},
        {"one prefab deeper", kMaxPrefabDepth + 1, 1, "prefabs nested more than 8 deep"},
        {"ten wide and eight deep: 10^7 objects", 8, 10, "more than 200000 objects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chain(c.files, c.wide);
        std::string err = load(scene);
        if (!*c.says) {
            EXPECT_EQ(err, "");
            // Finding the root of the last file shows that the chain was expanded to its end and
            // not quietly cut off.
            EXPECT_NE(engine.scenes().findByName("P" + std::to_string(c.files)), nullptr);
            continue;
        }
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // The depth and object faults must also lead back to the scene whose load they stopped.
        EXPECT_NE(err.find("scenes/s.json"), std::string::npos) << err;
        EXPECT_TRUE(engine.scenes().failed());
    }
}

TEST_F(SceneLoaderTest, DeeplyNestedFileIsRefused) {
    // The brackets balance, so the text is well-formed and the depth of 200 is the only reason to
    // refuse it.
    std::string deep(200, '[');
    deep += std::string(200, ']');
    std::string err = load(R"({"objects": [{"id": "a", "position": )" + deep + "}]}");
    EXPECT_NE(err.find("nested deeper"), std::string::npos) << err;
}

// Data names files only inside its folder, and a file that is not a regular one is never read: a
// FIFO would block the load, a link to nothing is reported as such.
TEST_F(SceneLoaderTest, PrefabFilesOutsideTheFolderOrNotRegularAreRefused) {
    SKIP_IN_BROWSER_BUILD("node's file system shows a FIFO as a regular file");
    // Only the file name of the scratch path is used, placed next to the fixture's folder. That
    // way "../" plus the name really leads to it.
    const fs::path outside =
        dir.parent_path() / bh::test::scratchPath("boxhaul-outside").concat(".json").filename();
    // The file exists and has recognisable words in it, so a refusal cannot come from a missing
    // file, and any of its text in a message would show.
    std::ofstream(outside) << "top secret words";
    // Opening a FIFO for reading waits for a writer, and there is none here. A loader that opened
    // it would hang instead of failing.
    ASSERT_EQ(::mkfifo((dir / "prefabs/fifo.json").c_str(), 0600), 0);
    // The target comes first and the link second. The target is never made, so the link leads
    // nowhere.
    fs::create_symlink(dir / "prefabs/nothing.json", dir / "prefabs/dangling.json");
    // The first two cases name the same outside file, once by a relative path and once by an
    // absolute one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"../" + outside.filename().string(), "inside the assets folder"},
        {outside.string(), "inside the assets folder"},
        {"prefabs/fifo.json", "not a regular file"},
        {"prefabs/dangling.json", "link to a file that does not exist"},
    };
    for (const auto& [prefab, reason] : cases) {
        SCOPED_TRACE(prefab);
        std::string err = load(R"({"objects": [{"id": "a", "prefab": ")" + prefab + R"("}]})");
        EXPECT_NE(err.find(reason), std::string::npos) << err;
        // The message may name the path but must not quote what the file holds.
        EXPECT_EQ(err.find("secret"), std::string::npos) << err;
    }
    // This file is not inside the fixture's folder, so TearDown would not remove it.
    fs::remove(outside);
}

TEST_F(SceneLoaderTest, NumbersAtTheEdgesOfTheirRangesLoad) {
    // 3.4e38 lies just under the largest float, about 3.4028e38. 1e-50 is smaller than any float
    // above zero; losing it to rounding is accepted, while a number that is too large is a fault.
    // The integers are the two ends of the 32-bit range.
    std::string err = load(R"({"objects": [{"id": "t", "name": "T", "position": [3.4e38, -3.4e38, 1e-50],
       "components": {"Target": {"count": -2147483648, "ints": [2147483647, -2147483648], "speed": -3.4e38}}}]})");
    ASSERT_EQ(err, "");
    GameObject* t = engine.scenes().findByName("T");
    ASSERT_NE(t, nullptr);
    auto* target = t->getComponent<Target>();
    EXPECT_EQ(target->count, INT32_MIN);
    EXPECT_EQ(target->ints, (std::vector<int32_t>{INT32_MAX, INT32_MIN}));
    EXPECT_FLOAT_EQ(target->speed, -3.4e38f);
    EXPECT_FLOAT_EQ(t->transform().position().x, 3.4e38f);
}

TEST(GameList, NeedsAListOfScenes) {
    GameList list;
    std::string error;
    auto path = fs::temp_directory_path() / "boxhaul-gamelist.json";
    // An empty list counts as a fault just as a missing one would: a game needs at least one
    // scene.
    std::ofstream(path) << R"({"name": "x", "scenes": []})";
    EXPECT_FALSE(loadGameList(path.string(), list, error));
    EXPECT_NE(error.find("scenes"), std::string::npos);
    // Opening the file again truncates it, so the second text replaces the first completely.
    std::ofstream(path) << R"({"name": "x", "scenes": ["scenes/a.json", "scenes/b.json"]})";
    EXPECT_TRUE(loadGameList(path.string(), list, error));
    // The same list object went through the failed load before, so this also shows that nothing
    // from that attempt was added to it.
    EXPECT_EQ(list.scenes.size(), 2u);
    fs::remove(path);
}

TEST(GameList, FaultsAreReportedWithTheField) {
    // The number 1e400 stands under a key other than the name and the scenes, and is still
    // refused. In the fourth case the first scene is fine, so the message must carry index 1, the
    // position of the bad entry.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"name": 3, "scenes": ["scenes/a.json"]})", "'name'"},
        {R"({"name": "x", "scenes": ["scenes/a.json"], "extra": 1e400})", "number too large"},
        {R"({"name": "x", "scenes": ["../../etc/passwd"]})", "scenes[0]"},
        {R"({"name": "x", "scenes": ["scenes/a.json", "/etc/passwd"]})", "scenes[1]"},
        {R"({"name": "x", "scenes": [7]})", "scenes[0]"},
    };
    auto path = bh::test::scratchPath("boxhaul-gamelist").concat(".json");
    for (const auto& [text, field] : cases) {
        SCOPED_TRACE(text);
        std::ofstream(path) << text;
        GameList list;
        std::string error;
        EXPECT_FALSE(loadGameList(path.string(), list, error));
        // The field alone would not tell which file to open, so the path has to be in the message
        // as well.
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(field), std::string::npos) << error;
    }
    fs::remove(path);
}

}  // namespace

namespace {

// Writes down what it had when the loader was done with its fields.
class FieldsProbe : public Component {
public:
    int32_t count = 0;
    // Starts at -1 so that a hook that never ran cannot be mistaken for one that saw a count of 0.
    int32_t countWhenLoaded = -1;
    int32_t heard = 0;
    bool createdFirst = false;
    bool created = false;
    // Copies the state at the moment of the call. The fields as they stand after the load would
    // not show whether the count was set before or after this hook, nor whether onCreate came
    // first.
    void onFieldsLoaded() override {
        countWhenLoaded = count;
        createdFirst = created;
        ++heard;
    }
    void onCreate() override { created = true; }
};

}  // namespace

BH_REGISTER(FieldsProbe) {
    // Only the count can be set from a file. The other members are the probe's own notes and stay
    // out of the registration.
    c.field("count", &FieldsProbe::count);
}

namespace {

// Once per component, with every field set and before the scene comes alive, also for an
// object of a prefab and for one left inactive.
TEST_F(SceneLoaderTest, ComponentsHearWhenTheirFieldsAreLoaded) {
    write("prefabs/p.json", R"({"objects": [{"id": "q", "name": "Q",
        "components": {"FieldsProbe": {"count": 1}}}]})");
    // The three objects cover the ways a component gets here: written in the scene, on an inactive
    // object with no fields given, and from a prefab whose instance adds nothing.
    ASSERT_EQ(load(R"({"objects": [
      {"id": "a", "name": "A", "components": {"FieldsProbe": {"count": 4}}},
      {"id": "i", "name": "I", "active": false, "components": {"FieldsProbe": {}}},
      {"id": "p", "prefab": "prefabs/p.json"}]})"),
              "");
    for (auto [name, count] : {std::pair<const char*, int32_t>{"A", 4}, {"I", 0}, {"Q", 1}}) {
        // The true is needed for I, which is inactive and would otherwise not be found.
        GameObject* o = engine.scenes().findByName(name, true);
        ASSERT_NE(o, nullptr) << name;
        auto* probe = o->getComponent<FieldsProbe>();
        EXPECT_EQ(probe->heard, 1) << name;
        EXPECT_EQ(probe->countWhenLoaded, count) << name;
        EXPECT_FALSE(probe->createdFirst) << name;
    }
}

}  // namespace

namespace {

// Counts the hooks it hears.
class Lively : public Component {
public:
    // Separate counters let a test tell an object that kept running from one that was created or
    // started a second time.
    int created = 0, started = 0, updates = 0;
    void onCreate() override { ++created; }
    void onStart() override { ++started; }
    void update() override { ++updates; }
};

}  // namespace

// There are no fields to offer, but the class must still be registered, as scene files refer to it
// by name.
BH_REGISTER(Lively) {}

namespace {

// An object a scene file marks persistent is made, activated and run like any other of its scene,
// and stays, still running, when the next scene comes; so do its children and an instance's.
TEST_F(SceneLoaderTest, PersistentObjectsOfASceneFileAreActiveAndRun) {
    write("prefabs/p.json", R"({"objects": [{"id": "root", "name": "Kept", "components": {"Lively": {}}},
      {"id": "inner", "name": "KeptInner", "parent": "#root", "components": {"Lively": {}}}]})");
    // Only the top object of each group is marked persistent. StaysChild and KeptInner carry no
    // mark themselves and must stay because their parents do.
    std::string err = load(R"({"objects": [
      {"id": "p", "name": "Stays", "persistent": true, "components": {"Lively": {}},
       "children": [{"id": "c", "name": "StaysChild", "components": {"Lively": {}}}]},
      {"id": "i", "prefab": "prefabs/p.json", "persistent": true},
      {"id": "o", "name": "Goes", "components": {"Lively": {}}}]})");
    ASSERT_EQ(err, "");
    test::stepFrames(engine, 3);
    for (const char* name : {"Stays", "StaysChild", "Kept", "KeptInner", "Goes"}) {
        SCOPED_TRACE(name);
        GameObject* o = engine.scenes().findByName(name);
        ASSERT_NE(o, nullptr) << "found only when active";
        const Lively* l = o->getComponent<Lively>();
        EXPECT_EQ(l->created, 1);
        EXPECT_EQ(l->started, 1);
        // As many updates as frames: the objects run from the first frame on, and none is updated
        // twice for being persistent.
        EXPECT_EQ(l->updates, 3);
    }
    engine.scenes().loadScene(0);
    test::stepFrames(engine, 2);
    // Goes is left out here because it has no persistent mark and no claim to outlive its scene.
    for (const char* name : {"Stays", "StaysChild", "Kept", "KeptInner"}) {
        SCOPED_TRACE(name);
        GameObject* o = engine.scenes().findByName(name);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->persistent());
        // Three frames before the change and two after it make 5. An object made anew by the
        // second load would show only 2.
        EXPECT_EQ(o->getComponent<Lively>()->updates, 5) << "the object that stayed runs on";
    }
}

}  // namespace
