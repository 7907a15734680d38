// SystemLanguages on the desktop: the locale variables gettext itself reads.
#include "platform/ui/SystemLanguages.h"

#include "platform/ui/Language.h"

namespace bh {

std::string systemLanguages() {
    return environmentPreference();
}

void tellSystemLanguage(const std::string&) {}

}  // namespace bh
