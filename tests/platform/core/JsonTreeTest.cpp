// The scene loader's JSON tree reads every text exactly as the bounded reader does: the same
// values of the same kinds, the same refusals with the same messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/JsonRead.h"
#include "platform/core/JsonTree.h"

using namespace bh;
using nlohmann::json;

namespace {

// Equal values of equal kinds: an unsigned 5 is not a signed 5, a float compares by its bits.
::testing::AssertionResult sameValue(const JsonNode& n, const json& j, const std::string& at = "$") {
    // The path in `at` grows with each level of recursion, so a failure names the exact node. In
    // the first text below, a wrong -3e2 would be reported at $.objects[0].position[2].
    auto differ = [&](const char* what) { return ::testing::AssertionFailure() << at << ": " << what; };
    switch (j.type()) {
        case json::value_t::null:
            return n.isNull() ? ::testing::AssertionSuccess() : differ("not null");
        case json::value_t::boolean:
            return n.isBoolean() && n.asBool() == j.get<bool>() ? ::testing::AssertionSuccess()
                                                                : differ("bool");
        case json::value_t::number_integer:
            return n.kind() == JsonKind::Integer && n.asInteger() == j.get<int64_t>()
                       ? ::testing::AssertionSuccess()
                       : differ("signed integer");
        case json::value_t::number_unsigned:
            return n.kind() == JsonKind::Unsigned && n.asUnsigned() == j.get<uint64_t>()
                       ? ::testing::AssertionSuccess()
                       : differ("unsigned integer");
        case json::value_t::number_float: {
            double a = n.asFloat(), b = j.get<double>();
            // The bytes are compared because == holds -0.0 and 0.0 equal, and a lost sign would
            // then go unseen.
            return n.kind() == JsonKind::Float && std::memcmp(&a, &b, sizeof a) == 0
                       ? ::testing::AssertionSuccess()
                       : differ("float");
        }
        case json::value_t::string:
            return n.isString() && n.str() == j.get_ref<const std::string&>() ? ::testing::AssertionSuccess()
                                                                              : differ("string");
        case json::value_t::array:
            // The sizes must agree before the loop, since its bound comes from j alone and also
            // indexes n.
            if (!n.isArray() || n.size() != j.size()) return differ("array");
            for (size_t i = 0; i < j.size(); ++i)
                if (auto r = sameValue(n[i], j[i], at + "[" + std::to_string(i) + "]"); !r) return r;
            return ::testing::AssertionSuccess();
        case json::value_t::object: {
            if (!n.isObject() || n.size() != j.size()) return differ("object");
            // Both sides are walked in step. The json object iterates in key order with each key
            // once, so the tree's members must be sorted and free of duplicates too: {"k": 1, "k":
            // {"x": 2}, "j": [], "k": "last"} has to give j, then k. The size check above keeps m
            // inside the member array.
            const JsonMember* m = n.membersBegin();
            for (auto it = j.begin(); it != j.end(); ++it, ++m) {
                if (m->key != it.key()) return differ("member order");
                if (auto r = sameValue(m->value, it.value(), at + "." + it.key()); !r) return r;
            }
            return ::testing::AssertionSuccess();
        }
        default:
            return differ("unexpected kind");
    }
}

TEST(JsonTree, ReadsEveryTextAsTheBoundedReader) {
    // The reads below allow a depth of 3, so deep3 just fits and deep4 is one level too deep.
    const std::string deep3 = "[[[1]]]", deep4 = "[[[[1]]]]";
    // An object larger than the few members sorted in place, keys backwards and some twice.
    std::string wide = "{";
    // Counting down from 24 with i % 20 writes k4 to k0 first, then k19 to k0: 25 members, 20
    // distinct keys. k4 comes first as 24 and later as 4, and the later value must win.
    for (int i = 24; i >= 0; --i) wide += "\"k" + std::to_string(i % 20) + "\": " + std::to_string(i) + ",";
    // Overwrites the trailing comma of the last member, which would otherwise make the text
    // invalid.
    wide.back() = '}';
    // Good and malformed texts are mixed with no expected result beside them, because the bounded
    // reader's answer is the expectation. The text with an embedded NUL passes its length, 7,
    // since a plain C string would end at the NUL.
    const std::vector<std::string> texts = {
        // Plain documents, and objects whose keys come in any order or twice (the last stands).
        R"({"objects": [{"id": "a", "position": [1, 2.5, -3e2]}], "b": true, "a": null})",
        R"({"k": 1, "k": {"x": 2}, "j": [], "k": "last"})",
        R"({"": 1, "a": {}, "A": [], "é": 2})",
        wide,
        " \t\r\n[1 , 2 ]\n ",
        "[]",
        "{}",
        "\"only a string\"",
        "0",
        // Numbers at the edges of each kind.
        "[-0, 0, -1, 9223372036854775807, 9223372036854775808, 18446744073709551615, 18446744073709551616]",
        "[-9223372036854775808, -9223372036854775809, 1e308, 1.7976931348623157e308, 5e-324, 1E+2, 0.1e-1]",
        "[1e-400]",
        "[1e400]",
        "[-2e308]",
        "[01]",
        "[1.]",
        "[.5]",
        "[1e]",
        "[-]",
        "[+1]",
        "[1,]",
        "{\"a\" 1}",
        "{\"a\": 1,}",
        "[tru]",
        "[nul]",
        "[1] x",
        "",
        // Escapes, UTF-8 and what is not allowed in a string.
        R"(["a\"b\\c\/d\b\f\n\r\t"])",
        R"(["\u00e9\u20ac\ud83d\ude00"])",
        R"(["\ud83d"])",
        R"(["\ude00"])",
        R"(["\x"])",
        "[\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\"]",
        "[\"\xc0\x80\"]",
        "[\"\xe0\x80\x80\"]",
        "[\"\xed\xa0\x80\"]",
        "[\"\xf4\x90\x80\x80\"]",
        "[\"\xe2\x82\"]",
        "[\"\xff\"]",
        "\xef\xbb\xbf[1]",
        std::string("[\"a\0b\"]", 7),
        "[\"tab\there\"]",
        "[\"unterminated]",
        // Nesting up to the limit, and one past it.
        deep3,
        deep4,
        "{\"a\": {\"b\": {\"c\": 1}}}",
        "{\"a\": {\"b\": {\"c\": {}}}}",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        json j;
        // Faults, value and tree are new for each text, so nothing left by the previous one can
        // satisfy a comparison.
        JsonFault bounded, tree;
        JsonTree t;
        const bool ok = parseJsonBounded(text, 3, j, bounded);
        // Disagreement on success ends the test here, because the checks below need both readers
        // to have produced a value or both a fault.
        ASSERT_EQ(parseJsonTree(text, 3, t, tree), ok);
        if (ok) {
            EXPECT_TRUE(sameValue(t.root(), j));
            // This covers the conversion back to json, which sameValue doesn't use. It can't
            // replace sameValue: a signed and an unsigned 5 both dump as 5.
            EXPECT_EQ(t.root().toJson().dump(), j.dump());
        } else {
            EXPECT_EQ(tree.reason, bounded.reason);
            EXPECT_EQ(tree.detail, bounded.detail);
        }
    }
}

TEST(JsonTree, NumberChecksKeepTheirRanges) {
    JsonTree t;
    JsonFault fault;
    ASSERT_TRUE(parseJsonTree(
        "[2147483647, -2147483648, 2147483648, -2147483649, 1.5, 3.5e38, -3.4e38, \"1\"]", 64, t, fault));
    const JsonNode& v = t.root();
    // i and f are shared by the checks, so each success also compares the value. v[1] must replace
    // the INT32_MAX left by v[0].
    int32_t i = 0;
    float f = 0;
    EXPECT_TRUE(jsonToInt32(v[0], i) && i == INT32_MAX);
    EXPECT_TRUE(jsonToInt32(v[1], i) && i == INT32_MIN);
    // One past either end of the 32-bit range is refused, not wrapped or clamped.
    EXPECT_FALSE(jsonToInt32(v[2], i));
    EXPECT_FALSE(jsonToInt32(v[3], i));
    // A fraction is refused as an integer, not cut to 1, while the next check reads the same node
    // as a float.
    EXPECT_FALSE(jsonToInt32(v[4], i));
    EXPECT_TRUE(jsonToFloat(v[4], f) && f == 1.5f);
    // The largest finite float is about 3.4028e38, so 3.5e38 is out of range and -3.4e38 below
    // still fits.
    EXPECT_FALSE(jsonToFloat(v[5], f));
    EXPECT_TRUE(jsonToFloat(v[6], f) && f == -3.4e38f);
    // A string holding digits is not a number to either check.
    EXPECT_FALSE(jsonToFloat(v[7], f));
    EXPECT_FALSE(jsonToInt32(v[7], i));
}

}  // namespace
