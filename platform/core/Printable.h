// Text from files made safe for a terminal: control bytes written as escapes, long text cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bh {

// `text` with every control byte (below 0x20, and 0x7f) written as \n, \t, \r or \xNN and each
// backslash doubled, so that an id or a script line quoted in a message cannot move the cursor,
// change colours or fake a line of output. Beyond `maxBytes` of the text the rest is left out
// and "... (N bytes)" says how long it was. Bytes of 0x80 and above pass, so UTF-8 stays readable.
std::string printable(std::string_view text, size_t maxBytes = std::string_view::npos);

}  // namespace bh
