// SystemLanguages in the browser: navigator.languages, which the player sets in the browser
// (node, which runs the scripted twin, may have none).
#include "platform/ui/SystemLanguages.h"

#include <emscripten.h>

namespace bh {

std::string systemLanguages() {
    char list[512] = {};
    // clang-format off (it would split the script's operators)
    EM_ASM(
        {
            const n = typeof navigator == "object" ? navigator : null;
            const langs = n && n.languages ? n.languages.join(",") : (n && n.language) || "";
            stringToUTF8(langs, $0, $1);
        },
        list, static_cast<int>(sizeof list));
    // clang-format on
    return list;
}

}  // namespace bh
