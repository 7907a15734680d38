// Autopilot scripts: what parses, and malformed lines named by their number.
#include <gtest/gtest.h>

#include "platform/script/Script.h"

using namespace bh;

// Script text goes straight to parseScript as strings, and the name passed beside it is only a
// label, so no script file is needed. One test parses a script of good commands and checks the
// returned list; the other runs a table of bad lines and checks the refusal and the error text.
TEST(ScriptParse, CommandsAndQuotedSelectors) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    ASSERT_TRUE(parseScript(
        "# comment\n\nwait 1.5\npress \"tag:Town Car Collider\"\npress op:menuScript.LoadScene 2\n"
        "place tag:car at name:Start\nprint settings IsVanBought?\naxis Vertical -0.5\nprint exact "
        "name:Truck\n",
        "t.script", cmds, error))
        << error;
    // Nine lines give seven commands, since the comment and the blank line add none. ASSERT stops
    // here on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(cmds.size(), 7u);
    EXPECT_EQ(cmds[0].verb, "wait");
    EXPECT_DOUBLE_EQ(cmds[0].number, 1.5);
    // The quotes are gone and the spaces inside them did not split the selector.
    EXPECT_EQ(cmds[1].args[0], "tag:Town Car Collider");
    EXPECT_EQ(cmds[2].args, (std::vector<std::string>{"op:menuScript.LoadScene", "2"}));
    EXPECT_EQ(cmds[3].line, 6);
    EXPECT_DOUBLE_EQ(cmds[5].number, -0.5);
    EXPECT_EQ(cmds[6].args, (std::vector<std::string>{"exact", "name:Truck"}));
}

TEST(ScriptParse, MalformedLinesAreNamedByFileAndLine) {
    struct Case {
        const char* line;
        const char* mention;
    };
    const Case cases[] = {
        {"jump 3", "unknown command"},
        {"wait", "wait"},
        {"wait -1", "wait"},
        {"frames 2.5", "whole number"},
        {"load x", "scene index"},
        {"press", "selector"},
        {"press Start", "selector"},
        {"press name:", "selector"},
        {"key space down", "key"},
        {"key left sideways", "key"},
        {"axis Sideways 1", "axis"},
        {"axis Horizontal 2", "from -1 to 1"},
        {"tilt 9", "tilt"},
        {"place tag:car name:Start", "place"},
        {"print", "print"},
        {"print settings", "settings"},
        {"print scene now", "scene"},
        {"print exact", "exact"},
        {"print exact Truck", "exact"},
        {"print exact name:Truck name:Box1", "exact"},
        {"press \"tag:unterminated", "quote"},
        // Numbers whose later conversion to a frame count or an index would overflow.
        {"frames 1e300", "whole number"},
        {"load 1e20", "scene index"},
        {"load 4294967296", "scene index"},
        {"wait 1e300", "wait"},
        {"wait inf", "wait"},
        {"frames nan", "whole number"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so an earlier error cannot satisfy the checks below.
        std::vector<ScriptCommand> cmds;
        std::string error;
        EXPECT_FALSE(parseScript(std::string("wait 1\n") + c.line + "\n", "run.script", cmds, error))
            << c.line;
        EXPECT_NE(error.find("run.script:2"), std::string::npos) << error;
        EXPECT_NE(error.find(c.mention), std::string::npos) << c.line << " -> " << error;
    }
}
