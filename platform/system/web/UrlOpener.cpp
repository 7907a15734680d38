// The page's way out: addresses open in a new tab; the page cannot close itself.
#include "platform/system/internal/UrlOpener.h"

#include <emscripten.h>

#include "platform/system/System.h"

namespace bh {

namespace {
// The new tab gets no handle back to the game's page (noopener). With noopener the browser
// returns no window even when the tab opened, so a pop-up blocker's refusal cannot be told from
// success.
EM_JS(void, openInNewTab, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });
}  // namespace

bool openInBrowser(const std::string& url, std::string&) {
    openInNewTab(url.c_str());
    return true;
}

// A scripted run still ends, handing its exit code to the page.
bool System::canQuit(bool headless) {
    return headless;
}

}  // namespace bh
