// The game's reading of the files a run is given: a script of any kind (file, pipe, device,
// folder) and a game list that is no plain file end in a clear message and an exit code, never
// in a read without end or a start that waits for ever.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/script/Script.h"
#include "tests/support/BrowserBuild.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;

namespace {

class ScriptFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_IN_BROWSER_BUILD("runs the game as a second process");
        dir = bh::test::scratchPath("boxhaul-script-file");
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs `shell` (which may start writers) then the game with `args`; stdout and stderr are kept.
    // A run that has not ended in a minute is stopped, so a read that blocks fails here.
    int run(const std::string& args, const std::string& before = "", const std::string& input = "") {
        std::string cmd = "cd '" + dir.string() + "' && " + before + " timeout -s KILL 60 '" +
                          BOXHAUL_BINARY + "' --headless --data-dir data " + args + " >out.txt 2>err.txt" +
                          input;
        int status = std::system(("sh -c \"" + escape(cmd) + "\"").c_str());
        out = bh::test::readFile(dir / "out.txt");
        err = bh::test::readFile(dir / "err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string escape(const std::string& s) {
        std::string r;
        for (char c : s) {
            if (c == '"' || c == '\\' || c == '$' || c == '`') r += '\\';
            r += c;
        }
        return r;
    }

    fs::path dir;
    std::string out, err;
};

TEST_F(ScriptFileTest, EveryKindOfScriptIsReadBoundedOrRefused) {
    struct Case {
        const char* what;
        const char* before;  // shell commands run first, in the scratch folder
        const char* script;  // the --script argument
        const char* input;   // what the game's stdin is given
        int exitCode;
        const char* says;  // on stderr, or (exit 0) on stdout
    };
    const Case cases[] = {
        {"a plain file", "printf 'print scene\\n' > s.script;", "s.script", "", 0, "@scene 0"},
        {"a byte order mark before line 1", "printf '\\357\\273\\277print scene\\n' > s.script;", "s.script",
         "", 0, "@scene 0"},
        {"a pipe with a writer", "mkfifo p; (printf 'print scene\\n' > p &);", "p", "", 0, "@scene 0"},
        {"standard input", "", "/dev/stdin", " <<EOF\nprint scene\nEOF\n", 0, "@scene 0"},
        {"a folder", "mkdir -p folder;", "folder", "", 2, "cannot read script folder: is a folder"},
        {"a device without end", "", "/dev/zero", "", 2,
         "cannot read script /dev/zero: is larger than 67108864 bytes"},
        {"a missing file", "", "nothing.script", "", 2, "cannot read script nothing.script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "data");
        int code = run(std::string("--game sandbox --script ") + c.script, c.before, c.input);
        EXPECT_EQ(code, c.exitCode) << err;
        EXPECT_NE((c.exitCode == 0 ? out : err).find(c.says), std::string::npos) << out << err;
        fs::remove_all(dir / "p");
    }
}

// A bad line is quoted once, cut short and with its control bytes escaped: a script of a line of
// megabytes, or of terminal escapes, cannot flood or drive the terminal.
TEST_F(ScriptFileTest, ABadLineIsQuotedOnceShortAndEscaped) {
    struct Case {
        const char* what;
        std::string line;
        std::string quoted;  // what the message shows of the line
    };
    const std::string huge(1 << 20, 'x');
    const Case cases[] = {
        {"a line of a megabyte", huge, std::string(bh::kQuotedLineBytes, 'x') + "... (1048576 bytes)"},
        {"terminal escapes", "jump \x1b[2J\x1b[31mred\a", "jump \\x1b[2J\\x1b[31mred\\x07"},
        {"a carriage return and a tab", "jump\t3\r", "jump\\t3\\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bh::test::writeFile(dir / "bad.script", "print scene\n" + c.line + "\n");
        EXPECT_EQ(run("--game sandbox --script bad.script"), 3);
        EXPECT_EQ(out.find("@scene"), std::string::npos) << "nothing runs before the whole script is read";
        const std::string message = "bad.script:2: unknown command: " + c.quoted + "\n";
        EXPECT_NE(err.find(message), std::string::npos) << err.substr(0, 1000);
        EXPECT_LT(err.size(), 2 * message.size() + 100) << "the line is quoted once";
        for (char ch : err)
            EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << "raw control byte";
    }
}

// A game list that is a pipe, a folder or a link to nothing is refused at once with its reason;
// only a name with nothing behind it is an unknown game.
TEST_F(ScriptFileTest, AGameListThatIsNoPlainFileIsRefusedWithoutWaiting) {
    struct Case {
        const char* what;
        const char* make;
        const char* says;
    };
    const Case cases[] = {
        {"a pipe", "mkfifo assets/games/odd.json;",
         "assets/games/odd.json: cannot be read: is not a regular file"},
        {"a folder", "mkdir assets/games/odd.json;", "assets/games/odd.json: cannot be read: is a folder"},
        {"a link to nothing", "ln -s nowhere.json assets/games/odd.json;",
         "assets/games/odd.json: cannot be read: is a link to a file that does not exist"},
        {"nothing", "", "unknown game 'odd'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "assets");
        fs::copy(BOXHAUL_ASSETS, dir / "assets", fs::copy_options::recursive);
        bh::test::writeFile(dir / "s.script", "print scene\n");
        EXPECT_EQ(run("--assets assets --game odd --script s.script", c.make), 2);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

// Eight prefab files of ten instances each would make 10^8 objects: the run ends at the start with
// exit 2 and a message naming the file and the limit, long before memory runs short.
TEST_F(ScriptFileTest, AGameWhosePrefabsMultiplyPastTheLimitEndsWithItsFileAndTheLimit) {
    fs::create_directories(dir / "assets/games");
    fs::create_directories(dir / "assets/scenes");
    fs::create_directories(dir / "assets/prefabs");
    fs::copy(std::string(BOXHAUL_ASSETS) + "/config", dir / "assets/config", fs::copy_options::recursive);
    bh::test::writeFile(dir / "assets/games/many.json", R"({"name": "many", "scenes": ["scenes/s.json"]})");
    bh::test::writeFile(dir / "assets/scenes/s.json",
                        R"({"objects": [{"id": "s", "prefab": "prefabs/p1.json"}]})");
    for (int k = 1; k <= 8; ++k) {
        std::string objects = R"({"id": "root"})";
        for (int i = 0; k < 8 && i < 10; ++i)
            objects += R"(, {"id": "i)" + std::to_string(i) +
                       R"(", "parent": "#root", "prefab": "prefabs/p)" + std::to_string(k + 1) + R"(.json"})";
        bh::test::writeFile(dir / ("assets/prefabs/p" + std::to_string(k) + ".json"),
                            "{\"objects\": [" + objects + "]}");
    }
    bh::test::writeFile(dir / "s.script", "print scene\n");
    EXPECT_EQ(run("--assets assets --game many --script s.script"), 2);
    EXPECT_NE(err.find("the scene scenes/s.json holds more than 200000 objects"), std::string::npos) << err;
    EXPECT_EQ(out.find("@scene"), std::string::npos);
}

}  // namespace
