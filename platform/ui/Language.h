// Language: which language the player reads, and the catalogue lookups every shown text goes
// through. Texts in the game's objects stay English (they are what scripts, logs and the
// autopilot see); they are translated where they are drawn, so a change of language shows on the
// next frame with nothing reloaded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bh {

// The catalogue's name: po/boxhaul.pot, LC_MESSAGES/boxhaul.mo.
inline constexpr const char* kTextDomain = "boxhaul";
// Settings key of the player's choice: the place of its code in shippedLanguages() (the store
// holds numbers), or absent to follow the system's (the desktop's environment, the browser's).
inline constexpr const char* kLanguageKey = "language";

// The languages with a catalogue, English (the source) first, in the order the options cycle.
// Stored choices are places in this list: a new language goes at its end.
const std::vector<std::string>& shippedLanguages();
// The language's own name, as its readers write it ("Deutsch").
std::string_view languageName(std::string_view code);

// The shipped language a code or locale name ("de_DE.UTF-8", "pt-BR", "fr") means, or "" when
// none does. A bare "pt" means the one Portuguese there is.
std::string matchLanguage(std::string_view name);
// The first shipped language of a preference list (colon, comma or space separated, best
// first), or "en" when there is none.
std::string firstShipped(std::string_view preferences);
// The desktop's preference: LANGUAGE, LC_ALL, LC_MESSAGES, then LANG, as gettext reads them.
std::string environmentPreference();

// Where the compiled catalogues are (LOCALE/CODE/LC_MESSAGES/boxhaul.mo). Call before
// setLanguage; a folder without catalogues leaves every text English.
void setLocaleFolder(const std::string& folder);
// Switches every lookup to `code` (a shipped code; anything else means English) at once: the
// catalogue is bound again and gettext's cache of found texts dropped.
void setLanguage(const std::string& code);
const std::string& currentLanguage();
// Grows at every switch, so a drawer that keeps drawn texts knows to draw them again.
uint64_t languageSerial();

// The shown text of an English one: the catalogue's entry, or the text itself.
std::string translate(const std::string& english);
// The form of `one`/`many` the language uses for n, by the catalogue's plural rule.
std::string translatePlural(const char* one, const char* many, unsigned long n);

// Marks a literal for the catalogue where it is written, without looking it up there: the text is
// translated where it is drawn.
#define BH_N_(text) text

}  // namespace bh
