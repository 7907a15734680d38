// SystemLanguages: the languages the player's system asks for, best first.
#pragma once

#include <string>

namespace bh {

// A preference list for firstShipped(): the desktop's locale variables; in the browser the
// page's navigator.languages.
std::string systemLanguages();

}  // namespace bh
