// Escaping of control bytes for messages.
#include "platform/core/Printable.h"

#include <algorithm>
#include <cstdio>

namespace bh {

// The limit counts bytes of the input, not of the result, which can be longer: a control byte may
// take four characters, and the length note comes on top.
std::string printable(std::string_view text, size_t maxBytes) {
    size_t cut = std::min(maxBytes, text.size());
    // A cut inside a UTF-8 sequence moves back to its first byte.
    while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
    const std::string_view shown = text.substr(0, cut);
    std::string out;
    out.reserve(shown.size() + 16);
    for (char ch : shown) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the test for control
        // bytes below 0x20.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            // Room for four characters and the terminating NUL: byte 0x1b becomes \x1b.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += ch;
        }
    }
    if (shown.size() < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace bh
