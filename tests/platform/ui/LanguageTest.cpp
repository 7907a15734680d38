// Languages: which shipped language a system name or a preference list means, what the game's
// catalogues show for English texts (numbers written the language's way, counts in its plural
// forms), switching at once, and the options' row that stores the choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Services.h"
#include "platform/engine/LanguageChoice.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Language.h"
#include "platform/ui/SystemLanguages.h"

using namespace bh;

namespace {

// Every test leaves the process in English, as the rest of the tests expect it.
class Languages : public ::testing::Test {
protected:
    void SetUp() override { setLocaleFolder(localeFolderFor(BOXHAUL_ASSETS)); }
    void TearDown() override { setLanguage("en"); }
};

}  // namespace

TEST(LanguageMatch, SystemNamesMeanTheShippedLanguage) {
    struct Case {
        const char* name;
        const char* code;
    };
    const std::vector<Case> cases = {{"de_DE.UTF-8", "de"},
                                     {"de_AT@euro", "de"},
                                     {"fr", "fr"},
                                     {"pt-BR", "pt_BR"},
                                     {"pt_PT", "pt_BR"},
                                     {"PT_br", "pt_BR"},
                                     {"ru_RU.KOI8-R", "ru"},
                                     {"en_GB", "en"},
                                     {"C", ""},
                                     {"POSIX", ""},
                                     {"C.UTF-8", ""},
                                     {"xx_YY", ""},
                                     {"", ""},
                                     {"../../etc", ""},
                                     {"de/../../x", ""}};
    for (const Case& c : cases) EXPECT_EQ(matchLanguage(c.name), c.code) << c.name;
}

TEST(LanguageMatch, FirstShippedOfAPreferenceList) {
    struct Case {
        const char* list;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"xx:pl:de", "pl"}, {"en-US,ru", "en"},          {"ja,zh-CN", "en"},     {"", "en"},
        {"C", "en"},        {"sv_SE:it_IT.UTF-8", "it"}, {"es-419, pt-BR", "es"}};
    for (const Case& c : cases) EXPECT_EQ(firstShipped(c.list), c.code) << c.list;
}

TEST_F(Languages, CatalogueTextsWithNumbersAndCounts) {
    struct Case {
        const char* language;
        const char* english;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"de", "OPTIONS", "OPTIONEN"},
        {"de", "PRICE  $1,500", "PREIS  1.500\u00A0$"},
        {"pt_BR", "PRICE  $20000", "PREÇO  $\u00A020.000"},
        {"de", "$300", "300\u00A0$"},
        {"de", "1 parts", "1 Teil"},
        {"de", "3 parts", "3 Teile"},
        {"ru", "PRICE  $12,000", "ЦЕНА  12\u00A0000\u00A0$"},
        {"ru", "1 parts", "1 часть"},
        {"ru", "3 parts", "3 части"},
        {"ru", "11 parts", "11 частей"},
        {"ru", "21 parts", "21 часть"},
        // Not in the catalogue: shown as written, numbers and all.
        {"de", "Level 7 of 9, no such entry", "Level 7 of 9, no such entry"},
        {"de", "", ""},
        // A language without a catalogue is English.
        {"xx", "OPTIONS", "OPTIONS"},
        {"en", "PRICE  $1,500", "PRICE  $1,500"},
    };
    for (const Case& c : cases) {
        setLanguage(c.language);
        EXPECT_EQ(translate(c.english), c.shown) << c.language << ": " << c.english;
    }
}

TEST_F(Languages, SwitchingShowsTheNewLanguageAtOnce) {
    setLanguage("de");
    const uint64_t before = languageSerial();
    EXPECT_EQ(translate("MAIN MENU"), "HAUPTMENÜ");
    setLanguage("ru");
    EXPECT_GT(languageSerial(), before);
    EXPECT_EQ(translate("MAIN MENU"), "ГЛАВНОЕ МЕНЮ");
    setLanguage("en");
    EXPECT_EQ(translate("MAIN MENU"), "MAIN MENU");
    EXPECT_EQ(currentLanguage(), "en");
}

TEST_F(Languages, ChoiceOrderCommandLineThenStoredThenSystem) {
    SettingsStore store;
    struct Case {
        const char* override;
        int stored;  // -1: no stored choice
        bool followSystem;
        const char* chosen;
    };
    setenv("LANGUAGE", "", 1);
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    const std::vector<Case> cases = {
        {"de", 7, true, "de"},   // --lang beats the stored Russian
        {"", 7, true, "ru"},     // the stored choice beats the system's French
        {"", -1, true, ""},      // the system's (below)
        {"", -1, false, "en"},   // a scripted run reads English
        {"", 99, true, "en"},    // a stored place past the list
        {"zz", -1, true, "en"},  // an unknown code
    };
    // The desktop reads the locale variables; the browser build the page's navigator.languages.
    const std::string system = firstShipped(systemLanguages());
#ifndef __EMSCRIPTEN__
    EXPECT_EQ(system, "fr");
#endif
    for (const Case& c : cases) {
        const std::string chosen = *c.chosen ? c.chosen : system;
        store = SettingsStore();
        if (c.stored >= 0) store.setInt(kLanguageKey, c.stored);
        EXPECT_EQ(chooseLanguage({c.override, c.followSystem}, &store), chosen)
            << c.override << " " << c.stored;
        EXPECT_EQ(currentLanguage(), chosen);
    }
    unsetenv("LC_ALL");
}

TEST_F(Languages, OptionsRowStepsThroughEveryLanguageAndStoresIt) {
    SettingsStore store;
    SettingsStore* previous = services().settings;
    services().settings = &store;
    setLanguage("en");
    LanguageOption option;
    std::vector<std::string> seen;
    for (size_t i = 0; i < shippedLanguages().size(); ++i) {
        option.next();
        seen.push_back(currentLanguage());
        EXPECT_EQ(shippedLanguages()[static_cast<size_t>(store.getInt(kLanguageKey, -1))], currentLanguage());
    }
    services().settings = previous;
    EXPECT_EQ(seen, (std::vector<std::string>{"de", "fr", "es", "pt_BR", "it", "pl", "ru", "en"}));
}
