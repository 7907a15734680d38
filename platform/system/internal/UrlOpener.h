// What opening an address and ending the program take where the game runs: a desktop
// (UrlOpener.cpp) or a browser's page (web/UrlOpener.cpp). Only System uses it.
#pragma once

#include <string>

namespace bh {

// Hands a checked https address to the user's browser without waiting for it; false with
// `error` when that could not even be started.
bool openInBrowser(const std::string& url, std::string& error);

// Outside text (a refused address, an opener's output) fit for the log: control bytes escaped,
// cut to 200 bytes.
std::string printableText(const std::string& text);

}  // namespace bh
