// SystemLanguages in the browser: navigator.languages, which the player sets in the browser
// (node, which runs the scripted twin, may have none).
#include "platform/ui/SystemLanguages.h"

#include <emscripten.h>

namespace bh {

namespace {

// The page's languages, comma-separated, into `out` (at most `size` bytes with the end).
EM_JS(void, pageLanguages, (char* out, int size), {
    const n = typeof navigator == "object" ? navigator : null;
    const langs = n && n.languages ? n.languages.join(",") : (n && n.language) || "";
    stringToUTF8(langs, out, size);
});

}  // namespace

std::string systemLanguages() {
    char list[512] = {};
    pageLanguages(list, static_cast<int>(sizeof list));
    return list;
}

}  // namespace bh
