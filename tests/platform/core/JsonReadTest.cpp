// The bounded reader and the number checks every loader shares: each range holds at its edges,
// nesting stops at the limit and a NUL byte anywhere is damage, with a message that names it; and
// the file reads under it, for every kind of thing a name can hold.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/JsonRead.h"
#include "tests/support/BrowserBuild.h"
#include "tests/support/Files.h"

using namespace bh;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

TEST(JsonRead, NumberChecksKeepTheirRanges) {
    json v;
    JsonFault fault;
    ASSERT_TRUE(parseJsonBounded(
        "[2147483647, -2147483648, 2147483648, -2147483649, 1.5, 3.5e38, -3.4e38, \"1\", 4294967295, -1]", 64,
        v, fault));
    int32_t i = 0;
    uint32_t u = 0;
    float f = 0;
    EXPECT_TRUE(jsonToInt32(v[0], i) && i == INT32_MAX);
    EXPECT_TRUE(jsonToInt32(v[1], i) && i == INT32_MIN);
    EXPECT_FALSE(jsonToInt32(v[2], i));
    EXPECT_FALSE(jsonToInt32(v[3], i));
    EXPECT_FALSE(jsonToInt32(v[4], i));
    EXPECT_TRUE(jsonToFloat(v[4], f) && f == 1.5f);
    EXPECT_FALSE(jsonToFloat(v[5], f));
    EXPECT_TRUE(jsonToFloat(v[6], f) && f == -3.4e38f);
    EXPECT_FALSE(jsonToFloat(v[7], f));
    EXPECT_FALSE(jsonToInt32(v[7], i));
    EXPECT_TRUE(jsonToUint32(v[8], u) && u == UINT32_MAX);
    EXPECT_FALSE(jsonToUint32(v[9], u));
}

TEST(JsonRead, RefusalsNameWhatIsWrong) {
    struct Case {
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {"[[[1]]]", ""},
        {"[[[[1]]]]", "nested deeper than 3 levels"},
        {"{\"a\": {\"b\": {\"c\": {}}}}", "nested deeper than 3 levels"},
        {"[1e400]", "a number too large at line 1, column 7"},
        {"{\n  \"a\" 1}", "not valid JSON at line 2, column 8"},
        {"[1] x", "not valid JSON at line 1, column 6"},
        {"", "not valid JSON at line 1, column 1"},
        // The parser takes a NUL for the end of the text, which would pass what precedes it.
        {std::string("{\"format\": 1}\0garbage", 21), "a NUL byte at line 1, column 14"},
        {std::string("[1]\0", 4), "a NUL byte at line 1, column 4"},
        {std::string("\0{}", 3), "a NUL byte at line 1, column 1"},
        {std::string("[\"x\0y\"]", 7), "a NUL byte at line 1, column 4"},
        {std::string("{\n\"a\": 1\n}\n\0\n", 13), "a NUL byte at line 4, column 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        json v;
        JsonFault fault;
        EXPECT_EQ(parseJsonBounded(c.text, 3, v, fault), c.reason.empty());
        EXPECT_EQ(fault.reason, c.reason);
    }
}

// A data file is read only when it is a plain file of a bounded size; a script may also come
// through a pipe, bounded the same way. Nothing here may wait for a writer.
TEST(JsonRead, FilesAreReadByKindAndBounded) {
    SKIP_IN_BROWSER_BUILD("node's file system shows a FIFO as a regular file");
    const fs::path dir = test::scratchPath("boxhaul-json-read");
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Case {
        const char* what;
        std::function<std::string()> make;  // returns the path to read
        FileRead file;                      // what readRegularFile gives
        const char* fileWhy;                // and why, when it refuses
        FileRead stream;                    // what readFileOrStream gives
        const char* streamWhy;
    };
    auto write = [&](const char* name, const char* bytes) {
        test::writeFile(dir / name, bytes);
        return (dir / name).string();
    };
    const char* tooLarge = "is larger than 10 bytes";
    const Case cases[] = {
        {"a plain file", [&] { return write("a", "12345"); }, FileRead::Ok, "", FileRead::Ok, ""},
        {"a file at the bound", [&] { return write("b", "1234567890"); }, FileRead::Ok, "", FileRead::Ok, ""},
        {"a file past the bound", [&] { return write("c", "12345678901"); }, FileRead::Failed, tooLarge,
         FileRead::Failed, tooLarge},
        {"a folder", [&] { return fs::create_directories(dir / "d"), (dir / "d").string(); },
         FileRead::Failed, "is a folder, not a regular file", FileRead::Failed,
         "is a folder, not a regular file"},
        {"a pipe without a writer", [&] { return ::mkfifo((dir / "e").c_str(), 0600), (dir / "e").string(); },
         FileRead::Failed, "is not a regular file", FileRead::Ok, ""},
        {"a device without end", [] { return std::string("/dev/zero"); }, FileRead::Failed,
         "is not a regular file", FileRead::Failed, tooLarge},
        {"an empty device", [] { return std::string("/dev/null"); }, FileRead::Failed,
         "is not a regular file", FileRead::Ok, ""},
        {"a link to nothing",
         [&] { return fs::create_symlink(dir / "none", dir / "f"), (dir / "f").string(); }, FileRead::Failed,
         "is a link to a file that does not exist", FileRead::Failed,
         "is a link to a file that does not exist"},
        {"nothing", [&] { return (dir / "g").string(); }, FileRead::Missing, "No such file or directory",
         FileRead::Missing, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.make();
        for (bool stream : {false, true}) {
            std::string bytes, why;
            FileRead got =
                stream ? readFileOrStream(path, 10, bytes, why) : readRegularFile(path, 10, bytes, why);
            EXPECT_EQ(got, stream ? c.stream : c.file) << why;
            if (got == FileRead::Ok) {
                EXPECT_EQ(bytes, fs::is_regular_file(path) ? test::readFile(path) : "");
            } else {
                EXPECT_EQ(why, stream ? c.streamWhy : c.fileWhy);
                EXPECT_TRUE(bytes.empty()) << "nothing of a refused file is kept";
            }
        }
    }
    fs::remove_all(dir);
}

}  // namespace
