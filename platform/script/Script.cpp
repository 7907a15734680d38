// Script parsing: one command a line, blank lines and "#" comments skipped.
#include "platform/script/Script.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/core/Printable.h"
#include "platform/input/Input.h"

namespace bh {

// Turns script text into a list of commands in two stages: parseScript cuts the text into lines
// and splitWords cuts each line into words, the first of which picks the rule the others must
// meet. Numbers are converted here once and kept in the command, so the runner never parses them
// again. Parsing stops at the first bad line, but commands accepted before it stay in `out`, so
// callers must check the result before using the list. A selector is tested only for its prefix
// and a non-empty rest; whether its class or object exists shows only when the command runs.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        std::string w;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // Escapes work only inside quotes. A backslash that ends the line has nothing to
                // escape and is kept as text, and the word then fails as unterminated.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    w += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    w += line[i++];
                }
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
        }
        // A closing quote ends its word even with no blank after it: `"a b"c` gives `a b` and `c`.
        // A quote in the middle of an unquoted word is plain text, so `tag:"Town Car"` would split
        // in two; the quote has to open before the prefix.
        words.push_back(w);
    }
    return true;
}

namespace {
// Counts, indices and seconds stay far below this, so every later conversion to an integer fits.
constexpr double kLargestNumber = 1e9;

bool toNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use, so `2s` leaves `end` on the `s` and is
    // refused. The finite test turns away `inf` and `nan`, which strtod accepts.
    return end && *end == '\0' && std::isfinite(out) && std::fabs(out) <= kLargestNumber;
}

bool isSelector(const std::string& s) {
    for (const char* p : {"name:", "path:", "tag:", "type:", "op:"})
        if (s.rfind(p, 0) == 0 && s.size() > std::char_traits<char>::length(p)) return true;
    return false;
}
}  // namespace

bool parseScript(const std::string& text, const std::string& fileName, std::vector<ScriptCommand>& out,
                 std::string& error) {
    out.clear();
    // Editors on some systems begin a UTF-8 file with a byte order mark; it is no part of line 1.
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    size_t start = std::string_view(text).substr(0, 3) == kByteOrderMark ? 3 : 0;
    int lineNo = 0;
    // The bound is inclusive, so text that ends in a newline gives one last empty line: for "wait
    // 1\n", start reaches 7, the size, and the blank line then ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        std::vector<std::string> w;
        std::string why;
        auto bad = [&](const std::string& msg) {
            // The line is quoted once and cut short: a script may hold a line of megabytes.
            error = fileName + ":" + std::to_string(lineNo) + ": " + msg + ": " +
                    printable(line, kQuotedLineBytes);
            return false;
        };
        if (!splitWords(line, w, why)) return bad(why);
        // A first word of `""` is empty, and w[0][0] then reads the string's terminating null: the
        // line is no comment and ends as an unknown command.
        if (w.empty() || w[0][0] == '#') {
            if (end == text.size()) break;
            continue;
        }
        ScriptCommand c;
        c.line = lineNo;
        c.verb = w[0];
        c.args.assign(w.begin() + 1, w.end());
        const auto& a = c.args;
        const std::string& v = c.verb;
        if (v == "wait") {
            // The count is tested first so that a[0] exists; toNumber then fills c.number as part
            // of the check.
            if (a.size() != 1 || !toNumber(a[0], c.number) || c.number < 0) return bad("wait takes seconds");
        } else if (v == "frames") {
            if (a.size() != 1 || !toNumber(a[0], c.number) || c.number < 0 ||
                c.number != std::floor(c.number))
                return bad("frames takes a whole number");
        } else if (v == "load") {
            if (a.size() != 1 || !toNumber(a[0], c.number) || c.number < 0 ||
                c.number != std::floor(c.number))
                return bad("load takes a scene index");
        } else if (v == "press") {
            if (a.empty() || a.size() > 2 || !isSelector(a[0]))
                return bad("press takes a selector and an optional argument");
        } else if (v == "hold" || v == "release") {
            if (a.size() != 1 || !isSelector(a[0])) return bad(v + " takes a selector");
        } else if (v == "key") {
            // `scancode:N` is a raw keyboard key, worked through the player's key bindings.
            bool raw = a.size() == 2 && a[0].rfind("scancode:", 0) == 0 &&
                       toNumber(a[0].substr(9), c.number) && c.number > 0 && c.number < 512 &&
                       c.number == std::floor(c.number);
            // A raw key is a whole number from 1 to 511: `scancode:44` stores 44 in c.number. The
            // runner calls keyNamed again and takes Key::Count as the sign to use that number, so
            // the two forms must stay distinct.
            if (a.size() != 2 || (!raw && keyNamed(a[0]) == Key::Count) || (a[1] != "down" && a[1] != "up"))
                return bad(
                    "key takes back|left|right|up|down|submit|pause|next|previous|scancode:N and down|up");
        } else if (v == "axis") {
            if (a.size() != 2 || (a[0] != "Horizontal" && a[0] != "Vertical"))
                return bad("axis takes Horizontal|Vertical and a value or release");
            // `release` leaves c.number at 0, which is also a valid axis value, so the runner has
            // to look at the word and not at the number.
            if (a[1] != "release" && (!toNumber(a[1], c.number) || c.number < -1 || c.number > 1))
                return bad("axis value must be from -1 to 1, or release");
        } else if (v == "tilt") {
            if (a.size() != 1 || !toNumber(a[0], c.number) || c.number < -1 || c.number > 1)
                return bad("tilt takes a value from -1 to 1");
        } else if (v == "place") {
            if (a.size() != 3 || !isSelector(a[0]) || a[1] != "at" || !isSelector(a[2]))
                return bad("place takes SELECTOR at SELECTOR");
        } else if (v == "print") {
            if (a.empty()) return bad("print takes scene, a selector, settings KEY or static CLASS");
            if (a[0] == "scene") {
                if (a.size() != 1) return bad("print scene takes nothing more");
            } else if (a[0] == "settings" || a[0] == "static") {
                if (a.size() != 2) return bad("print " + a[0] + " takes one name");
            } else if (a[0] == "exact") {
                if (a.size() != 2 || !isSelector(a[1])) return bad("print exact takes a selector");
            } else if (!isSelector(a[0]) || a.size() != 1) {
                return bad("print takes scene, a selector, settings KEY or static CLASS");
            }
        } else {
            return bad("unknown command");
        }
        // `a` and `v` refer into `c`, so this move has to come after their last use.
        out.push_back(std::move(c));
        if (end == text.size()) break;
    }
    return true;
}

}  // namespace bh
