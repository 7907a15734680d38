// The bounded reader and the number checks every loader shares: each range holds at its edges,
// and nesting stops at the limit with a message that names it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/core/JsonRead.h"

using namespace bh;
using nlohmann::json;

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        json v;
        JsonFault fault;
        EXPECT_EQ(parseJsonBounded(c.text, 3, v, fault), c.reason.empty());
        EXPECT_EQ(fault.reason, c.reason);
    }
}

}  // namespace
