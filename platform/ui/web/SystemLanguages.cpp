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

// The page's texts follow the game's language (boxhaul-page.js); node has no page.
EM_JS(void, tellPage, (const char* code), {
    if (typeof window == "object" && window.boxhaulSetLanguage) window.boxhaulSetLanguage(UTF8ToString(code));
});

}  // namespace

void tellSystemLanguage(const std::string& code) {
    tellPage(code.c_str());
}

std::string systemLanguages() {
    char list[512] = {};
    pageLanguages(list, static_cast<int>(sizeof list));
    return list;
}

}  // namespace bh
