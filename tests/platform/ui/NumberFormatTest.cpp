// Numbers and money in every shipped language: the marks, the grouping threshold, the money
// sign's place and the sign of a negative sum, where a wrong table entry would show.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Language.h"
#include "platform/ui/NumberFormat.h"

using namespace bh;

namespace {
// A no-break space, written out so the expectations read plainly.
const std::string nb = "\u00A0";
}  // namespace

TEST(NumberFormat, MoneyInEveryLanguage) {
    struct Case {
        const char* language;
        int64_t amount;
        std::string shown;
    };
    const std::vector<Case> cases = {
        // English is the game's own writing, as its labels have always read.
        {"en", 2000, "$2000"},
        {"en", -40, "-$40"},
        {"en", 0, "$0"},
        {"de", 2000, "2.000" + nb + "$"},
        {"de", 1234567, "1.234.567" + nb + "$"},
        {"de", -40, "-40" + nb + "$"},
        {"de", 999, "999" + nb + "$"},
        {"it", 50000, "50.000" + nb + "$"},
        {"fr", 2000, "2" + nb + "000" + nb + "$"},
        {"ru", 12000, "12" + nb + "000" + nb + "$"},
        // Spanish and Polish group only from five digits on.
        {"es", 2000, "2000" + nb + "$"},
        {"es", 12000, "12.000" + nb + "$"},
        {"pl", 2000, "2000" + nb + "$"},
        {"pl", 12000, "12" + nb + "000" + nb + "$"},
        // Brazil puts the sign first, as with its own money.
        {"pt_BR", 2000, "$" + nb + "2.000"},
        {"pt_BR", -300, "-$" + nb + "300"},
        {"en", INT64_MIN, "-$9223372036854775808"},
        // Not a shipped language: English.
        {"xx", 2000, "$2000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatMoney(c.amount, c.language), c.shown) << c.language << " " << c.amount;
}

TEST(NumberFormat, NumbersInEveryLanguage) {
    struct Case {
        const char* language;
        double value;
        int decimals;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"en", 12500.5, 1, "12500.5"},
        {"de", 12500.5, 1, "12.500,5"},
        {"fr", 12500.5, 1, "12" + nb + "500,5"},
        {"pl", 1500.25, 2, "1500,25"},
        {"ru", 0.05, 1, "0,1"},
        {"es", 3.0, 2, "3,00"},
        {"pt_BR", 1234567.0, 0, "1.234.567"},
        {"it", -2.25, 1, "-2,3"},
        // Rounds to nothing: no minus before a zero.
        {"de", -0.04, 1, "0,0"},
        {"de", 7.0, 0, "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.decimals, c.language), c.shown) << c.language << " " << c.value;
}

TEST(NumberFormat, EnglishWrittenNumbersKeepTheirDigits) {
    struct Case {
        const char* language;
        const char* english;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"de", "1,500", "1.500"},           {"de", "23.4", "23,4"}, {"de", "05", "05"},
        {"fr", "12500", "12" + nb + "500"}, {"es", "1500", "1500"}, {"ru", "0.5", "0,5"},
        {"en", "12500", "12500"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(localNumber(c.english, c.language), c.shown) << c.language << " " << c.english;
}
