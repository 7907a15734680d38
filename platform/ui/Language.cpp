// Language: gettext with the game's own catalogue folder. The desktop uses the C library's
// gettext, the browser GNU libintl built for it; both read the same .mo files.
#include "platform/ui/Language.h"

#include <libintl.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/ui/NumberFormat.h"
#include "platform/ui/SystemLanguages.h"

namespace bh {

namespace {

struct Shipped {
    const char* code;
    const char* name;
};
constexpr Shipped kShipped[] = {{"en", "English"},
                                {"de", "Deutsch"},
                                {"fr", "Français"},
                                {"es", "Español"},
                                {"pt_BR", "Português (Brasil)"},
                                {"it", "Italiano"},
                                {"pl", "Polski"},
                                {"ru", "Русский"}};

struct State {
    std::string folder;
    std::string language = "en";
    uint64_t serial = 0;
    bool messagesLocale = false;
    // gettext takes the language from LANGUAGE, so a switch writes it; the system's own value
    // is kept from before the first write, for environmentPreference to go on reading.
    bool wroteLanguage = false;
    std::string systemLanguage, written;
};
State& state() {
    static State s;
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

const std::vector<std::string>& shippedLanguages() {
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> v;
        for (const Shipped& s : kShipped) v.emplace_back(s.code);
        return v;
    }();
    return codes;
}

std::string_view languageName(std::string_view code) {
    for (const Shipped& s : kShipped)
        if (code == s.code) return s.name;
    return "English";
}

std::string matchLanguage(std::string_view name) {
    // "de_DE.UTF-8@euro" -> language "de", territory "de"; "pt-BR" the same as "pt_BR".
    name = name.substr(0, name.find_first_of(".@"));
    const size_t sep = name.find_first_of("_-");
    const std::string language = lower(name.substr(0, sep));
    const std::string territory = sep == std::string_view::npos ? "" : lower(name.substr(sep + 1));
    if (language.empty() || language == "c" || language == "posix") return "";
    for (const Shipped& s : kShipped) {
        const std::string code = lower(s.code);
        const size_t cut = code.find('_');
        if (code.substr(0, cut) != language) continue;
        // Portugal's Portuguese is nearer Brazil's than English is.
        if (cut == std::string::npos || territory.empty() || code.substr(cut + 1) == territory ||
            language == "pt")
            return s.code;
    }
    return "";
}

std::string firstShipped(std::string_view preferences) {
    size_t start = 0;
    while (start <= preferences.size()) {
        size_t end = preferences.find_first_of(":, ", start);
        if (end == std::string_view::npos) end = preferences.size();
        std::string found = matchLanguage(preferences.substr(start, end - start));
        if (!found.empty()) return found;
        start = end + 1;
    }
    return "en";
}

std::string environmentPreference() {
    // gettext's own order; LANGUAGE counts only while the locale is not plain C, which the
    // later variables decide.
    auto get = [](const char* n) {
        const char* v = std::getenv(n);
        return std::string(v ? v : "");
    };
    std::string locale = get("LC_ALL");
    if (locale.empty()) locale = get("LC_MESSAGES");
    if (locale.empty()) locale = get("LANG");
    std::string language = get("LANGUAGE");
    if (state().wroteLanguage && language == state().written) language = state().systemLanguage;
    if (!language.empty() && locale != "C" && locale != "POSIX") return language + ":" + locale;
    return locale;
}

void setLocaleFolder(const std::string& folder) {
    state().folder = folder;
}

void setLanguage(const std::string& code) {
    State& s = state();
    const auto& shipped = shippedLanguages();
    s.language = std::find(shipped.begin(), shipped.end(), code) != shipped.end() ? code : "en";
    if (!s.messagesLocale) {
        // gettext ignores LANGUAGE under the C locale; only the messages category changes, so
        // numbers in data files are still read the one way everywhere.
        s.messagesLocale = std::setlocale(LC_MESSAGES, "C.UTF-8") || std::setlocale(LC_MESSAGES, "C.utf8");
    }
    if (!s.wroteLanguage) {
        const char* before = std::getenv("LANGUAGE");
        s.systemLanguage = before ? before : "";
        s.wroteLanguage = true;
    }
    s.written = s.language;
    setenv("LANGUAGE", s.language.c_str(), 1);
    if (!s.folder.empty()) bindtextdomain(kTextDomain, s.folder.c_str());
    bind_textdomain_codeset(kTextDomain, "UTF-8");
    // Naming the same domain again is gettext's signal that the catalogues changed: its cache
    // of found texts is dropped.
    textdomain(kTextDomain);
    ++s.serial;
    tellSystemLanguage(s.language);
}

const std::string& currentLanguage() {
    return state().language;
}

uint64_t languageSerial() {
    return state().serial;
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A text with numbers is looked up by its pattern: every number a "{}", as the catalogue's
// extractor writes it. Returns false when the text has no number.
bool splitNumbers(const std::string& text, std::string& pattern, std::vector<std::string>& numbers) {
    for (size_t i = 0; i < text.size();) {
        if (!isDigit(text[i])) {
            pattern += text[i++];
            continue;
        }
        size_t end = i;
        while (end < text.size() && (isDigit(text[end]) || ((text[end] == ',' || text[end] == '.') &&
                                                            end + 1 < text.size() && isDigit(text[end + 1]))))
            ++end;
        numbers.push_back(text.substr(i, end - i));
        pattern += "{}";
        i = end;
    }
    return !numbers.empty();
}

}  // namespace

std::string translate(const std::string& english) {
    if (english.empty() || state().language == "en") return english;
    const char* found = dgettext(kTextDomain, english.c_str());
    if (found != english.c_str() && english != found) return found;
    std::string pattern;
    std::vector<std::string> numbers;
    if (!splitNumbers(english, pattern, numbers)) return english;
    // A count alone picks its plural form by the catalogue's rule.
    const char* shown = pattern.c_str();
    const bool count = numbers.size() == 1 && numbers[0].find_first_of(",.") == std::string::npos;
    if (count)
        shown = dngettext(kTextDomain, pattern.c_str(), pattern.c_str(),
                          std::strtoul(numbers[0].c_str(), nullptr, 10));
    else
        shown = dgettext(kTextDomain, pattern.c_str());
    // A pointer to the text asked for is gettext's "not found"; a translation may well read
    // the same as its pattern ("${}" is "${}": the money is written below).
    if (shown == pattern.c_str()) return english;
    const std::string& language = state().language;
    std::string out;
    size_t next = 0;
    for (const char* c = shown; *c; ++c) {
        if (c[0] == '{' && c[1] == '}') {
            if (next < numbers.size()) {
                const std::string& number = numbers[next++];
                // "${}" is a sum of money: its sign goes where the language puts it.
                if (!out.empty() && out.back() == '$' && number.find('.') == std::string::npos) {
                    out.pop_back();
                    std::string digits;
                    for (char d : number)
                        if (d != ',') digits += d;
                    out += formatMoney(std::strtoll(digits.c_str(), nullptr, 10), language);
                } else {
                    out += localNumber(number, language);
                }
            }
            ++c;
        } else {
            out += *c;
        }
    }
    return out;
}

std::string translatePlural(const char* one, const char* many, unsigned long n) {
    if (state().language == "en") return n == 1 ? one : many;
    return dngettext(kTextDomain, one, many, n);
}

}  // namespace bh
