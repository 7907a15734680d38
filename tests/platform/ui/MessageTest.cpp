// Texts made at run time: the English the game's objects hold stays the same in every language,
// while the shown text takes the catalogue's format, its plural form for the count, translated
// words, kept key names and money written the language's way; a stale message is never shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/LanguageChoice.h"
#include "platform/ui/Language.h"
#include "platform/ui/Message.h"
#include "platform/ui/Ui.h"

using namespace bh;

namespace {

const std::string nb = "\u00A0";

class Messages : public ::testing::Test {
protected:
    void SetUp() override { setLocaleFolder(localeFolderFor(BOXHAUL_ASSETS)); }
    void TearDown() override { setLanguage("en"); }
};

Message delivered(unsigned long n) {
    return Message(BH_FP_("{delivered} of 7 levels delivered on this tour",
                          "{delivered} of 7 levels delivered on this tour"),
                   n)
        .number("delivered", static_cast<double>(n), 0);
}

}  // namespace

TEST_F(Messages, ShownInTheLanguageEnglishKept) {
    struct Case {
        const char* language;
        Message message;
        std::string english;
        std::string shown;
    };
    const Message spend = Message(BH_F_("Spend {price} of your {money} on this vehicle?"))
                              .money("price", 2000)
                              .money("money", 12500);
    const Message needs =
        Message(BH_F_("NEEDS {vehicle}  {price}")).word("vehicle", "VAN").money("price", 2000);
    const Message keys = Message(BH_F_("STEER WITH LEFT / RIGHT OR {left} / {right}"))
                             .verbatim("left", "LEFT SHIFT")
                             .verbatim("right", "D");
    const Message best =
        Message(BH_F_("BEST {best}  ({gap})")).figures("best", "1:05.3").figures("gap", "+0.8 s");
    const std::vector<Case> cases = {
        {"de", spend, "Spend $2000 of your $12500 on this vehicle?",
         "2.000" + nb + "$ von deinen 12.500" + nb + "$ für dieses Fahrzeug ausgeben?"},
        {"pt_BR", spend, "Spend $2000 of your $12500 on this vehicle?",
         "Gastar $" + nb + "2.000 dos seus $" + nb + "12.500 neste veículo?"},
        {"es", spend, "Spend $2000 of your $12500 on this vehicle?",
         "¿Gastar 2000" + nb + "$ de tus 12.500" + nb + "$ en este vehículo?"},
        {"de", needs, "NEEDS VAN  $2000", "BRAUCHT TRANSPORTER  2.000" + nb + "$"},
        {"ru", keys, "STEER WITH LEFT / RIGHT OR LEFT SHIFT / D", "РУЛИ ВЛЕВО / ВПРАВО ИЛИ LEFT SHIFT / D"},
        {"fr", best, "BEST 1:05.3  (+0.8 s)", "RECORD 1:05,3  (+0,8 s)"},
        // Russian has three plural forms; the catalogue's rule picks them.
        {"ru", delivered(1), "1 of 7 levels delivered on this tour", "1 из 7 уровней доставлен за тур"},
        {"ru", delivered(3), "3 of 7 levels delivered on this tour", "3 из 7 уровней доставлены за тур"},
        {"ru", delivered(5), "5 of 7 levels delivered on this tour", "5 из 7 уровней доставлено за тур"},
        {"ru", delivered(21), "21 of 7 levels delivered on this tour", "21 из 7 уровней доставлен за тур"},
        // French counts 0 as one.
        {"fr", delivered(0), "0 of 7 levels delivered on this tour",
         "0 niveau sur 7 livré pendant cette tournée"},
        {"en", spend, "Spend $2000 of your $12500 on this vehicle?",
         "Spend $2000 of your $12500 on this vehicle?"},
        // A format the catalogue lacks is the English one, its values still the language's.
        {"de", Message("Nothing like {money}").money("money", 1500), "Nothing like $1500",
         "Nothing like 1.500" + nb + "$"},
        // Figures alone: no lookup, only the numbers the language's way; a percent sign set off.
        {"de", Message::ofFigures("0:42.3 / 1:05.0   0.5\u00d7"), "0:42.3 / 1:05.0   0.5\u00d7",
         "0:42,3 / 1:05,0   0,5\u00d7"},
        {"fr", Message(BH_F_("{percent}%")).number("percent", 80, 0), "80%", "80" + nb + "%"},
        // Sentences joined; an empty one leaves no separator behind.
        {"de",
         Message::joined({Message(BH_N_("Esc to quit")), Message(), Message(BH_N_("Enter to play"))},
                         "  ·  "),
         "Esc to quit  ·  Enter to play", "Esc zum Beenden  ·  Enter zum Spielen"},
    };
    for (const Case& c : cases) {
        setLanguage(c.language);
        EXPECT_EQ(c.message.english(), c.english) << c.language;
        EXPECT_EQ(c.message.shown(), c.shown) << c.language << ": " << c.english;
    }
}

TEST_F(Messages, ATextShowsItsMessageOnlyWhileItStillHoldsItsEnglish) {
    Text text;
    text.say(Message(BH_F_("{money} more to earn")).money("money", 300));
    EXPECT_EQ(text.text, "$300 more to earn");
    setLanguage("de");
    EXPECT_EQ(text.shown(), "Noch 300" + nb + "$ zu verdienen");
    // Written over by other code: the message is stale, the new text is looked up itself.
    text.text = "OPTIONS";
    EXPECT_EQ(text.shown(), "OPTIONEN");
    text.text = "";
    EXPECT_EQ(text.shown(), "");
    setLanguage("en");
    text.say(Message());
    EXPECT_EQ(text.text, "");
}
