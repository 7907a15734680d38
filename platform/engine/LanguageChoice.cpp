// LanguageChoice: the run's language from the command line, the store and the system.
#include "platform/engine/LanguageChoice.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Services.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Language.h"
#include "platform/ui/SystemLanguages.h"
#include "platform/ui/Ui.h"

namespace bh {

// The names in quotes are what data uses to reach the class, so renaming one here breaks the data
// that refers to it.
BH_REGISTER(LanguageOption) {
    c.field("label", &LanguageOption::label).op("next", &LanguageOption::next);
}

std::string localeFolderFor(const std::string& assets) {
    // Installed: share/boxhaul/assets beside share/locale. A build: its own locale folder.
    std::error_code ec;
    // Two parents up from share/boxhaul/assets is share. A trailing slash on `assets` would use up
    // one of those steps and end in share/boxhaul instead.
    std::filesystem::path installed = std::filesystem::path(assets).parent_path().parent_path() / "locale";
    // The German catalogue stands for the whole installed folder. With `ec` passed, a failed
    // lookup counts as absent instead of throwing.
    if (std::filesystem::exists(installed / "de" / "LC_MESSAGES" / "boxhaul.mo", ec))
        return installed.string();
    return BOXHAUL_LOCALE_DIR;
}

// The first source present decides alone: an override with no catalogue ends in English, without
// trying the stored choice or the system.
std::string chooseLanguage(const LanguageRequest& request, const SettingsStore* settings) {
    std::string code;
    if (!request.override.empty()) {
        code = matchLanguage(request.override);
        if (code.empty()) logError("language '" + request.override + "' has no catalogue: English");
    } else if (settings && settings->hasKey(kLanguageKey)) {
        const auto& codes = shippedLanguages();
        const int32_t stored = settings->getInt(kLanguageKey, 0);
        // The stored number is an index into the shipped list. One outside it leaves `code` empty,
        // which gives English.
        if (stored >= 0 && stored < static_cast<int32_t>(codes.size()))
            code = codes[static_cast<size_t>(stored)];
    } else if (request.followSystem) {
        code = firstShipped(systemLanguages());
    }
    if (code.empty()) code = "en";
    // An unchanged language is not set again, except while languageSerial() is still 0.
    if (code != currentLanguage() || languageSerial() == 0) setLanguage(code);
    return code;
}

void LanguageOption::next() {
    const auto& codes = shippedLanguages();
    auto at = std::find(codes.begin(), codes.end(), currentLanguage());
    // Past the last language, or from one not in the list, the step wraps to the first.
    const std::string& code = at == codes.end() || at + 1 == codes.end() ? codes.front() : *(at + 1);
    // Stored as a position, the form chooseLanguage reads back, so reordering the shipped list
    // changes what saved choices mean.
    if (SettingsStore* s = services().settings)
        s->setInt(kLanguageKey,
                  static_cast<int32_t>(std::find(codes.begin(), codes.end(), code) - codes.begin()));
    setLanguage(code);
    update();
}

void LanguageOption::update() {
    Text* t = label ? label->getComponent<Text>() : nullptr;
    if (!t) return;
    const std::string name(languageName(currentLanguage()));
    if (t->text != name) t->text = name;
}

}  // namespace bh
