// LanguageChoice: which language a run starts in, and the options' language control.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace bh {

class GameObject;
class SettingsStore;

// What decides a run's language, strongest first: the command line's --lang (or the page's
// ?lang=), the player's stored choice, then the system's languages. A scripted run skips the
// system's, so scripts and their expected output read English wherever they run.
struct LanguageRequest {
    std::string override;  // --lang CODE; empty: none
    bool followSystem = true;
};

// The locale folder of a build or an installed game, beside the assets folder given.
std::string localeFolderFor(const std::string& assets);
// Chooses and switches to the language (English where nothing shipped is asked for); settings
// may be null before the store is open. Returns the code chosen.
std::string chooseLanguage(const LanguageRequest& request, const SettingsStore* settings);

// The LANGUAGE row of the options: next steps to the following shipped language, stores it
// under kLanguageKey and switches at once; `label` shows the language's own name.
class LanguageOption : public Component {
public:
    GameObject* label = nullptr;

    void next();
    void update() override;
};

}  // namespace bh
