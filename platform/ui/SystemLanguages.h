// SystemLanguages: the languages the player's system asks for, best first.
#pragma once

#include <string>

namespace bh {

// A preference list for firstShipped(): the desktop's locale variables; in the browser the
// page's navigator.languages.
std::string systemLanguages();
// The language the game now shows, told to what stands around it: the page writes its own
// messages in it; a desktop has nothing to tell.
void tellSystemLanguage(const std::string& code);

}  // namespace bh
