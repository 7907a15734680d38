// Numbers and money per language. The marks follow how each language's readers write numbers
// (Spanish and Polish leave a four-digit number whole); the money sign goes where they put their
// own currency's, joined to the number by a no-break space.
#include "platform/ui/NumberFormat.h"

#include <cmath>
#include <cstdlib>

namespace bh {

namespace {

constexpr const char* kNoBreakSpace = "\u00A0";

struct Writing {
    const char* group;    // between groups of three digits; "" for none
    const char* decimal;  // before the decimals
    int groupFrom;        // the fewest digits a number needs to be grouped at all
    bool signFirst;       // the money sign before the number
    const char* signGap;  // between the money sign and the number
};

Writing writingOf(std::string_view language) {
    if (language == "de" || language == "it") return {".", ",", 4, false, kNoBreakSpace};
    if (language == "es") return {".", ",", 5, false, kNoBreakSpace};
    if (language == "pt_BR") return {".", ",", 4, true, kNoBreakSpace};
    if (language == "fr" || language == "ru") return {kNoBreakSpace, ",", 4, false, kNoBreakSpace};
    if (language == "pl") return {kNoBreakSpace, ",", 5, false, kNoBreakSpace};
    return {"", ".", 0, true, ""};
}

std::string grouped(const std::string& digits, const Writing& w) {
    if (!*w.group || static_cast<int>(digits.size()) < w.groupFrom) return digits;
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += w.group;
        out += digits[i];
    }
    return out;
}

// The unsigned digits of |value| with `decimals` places, rounded half away from zero.
std::string written(double value, int decimals, const Writing& w) {
    decimals = decimals < 0 ? 0 : decimals > 6 ? 6 : decimals;
    const double scale = std::pow(10.0, decimals);
    const long long scaled = std::llround(std::fabs(value) * scale);
    const long long whole = scaled / static_cast<long long>(scale);
    std::string out = grouped(std::to_string(whole), w);
    if (decimals > 0) {
        std::string fraction = std::to_string(scaled % static_cast<long long>(scale));
        fraction.insert(0, static_cast<size_t>(decimals) - fraction.size(), '0');
        out += w.decimal + fraction;
    }
    return out;
}

}  // namespace

std::string localNumber(std::string_view english, std::string_view language) {
    const Writing w = writingOf(language);
    std::string whole;
    std::string_view rest;
    for (size_t i = 0; i < english.size(); ++i) {
        if (english[i] == '.') {
            rest = english.substr(i + 1);
            break;
        }
        if (english[i] != ',') whole += english[i];
    }
    std::string out = grouped(whole, w);
    if (!rest.empty()) out += w.decimal + std::string(rest);
    return out;
}

std::string localFigures(std::string_view english, std::string_view language) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::string out;
    for (size_t i = 0; i < english.size();) {
        if (!digit(english[i])) {
            out += english[i++];
            continue;
        }
        // A mark belongs to the number only between digits: "1, 2" are two numbers.
        size_t end = i;
        while (end < english.size() &&
               (digit(english[end]) || ((english[end] == ',' || english[end] == '.') &&
                                        end + 1 < english.size() && digit(english[end + 1]))))
            ++end;
        out += localNumber(english.substr(i, end - i), language);
        i = end;
    }
    return out;
}

std::string formatNumber(double value, int decimals, std::string_view language) {
    const Writing w = writingOf(language);
    std::string digits = written(value, decimals, w);
    // A value that rounds to zero is written without a sign.
    const bool negative = value < 0 && digits.find_first_not_of("0.,") != std::string::npos;
    return (negative ? "-" : "") + digits;
}

std::string formatMoney(int64_t amount, std::string_view language) {
    const Writing w = writingOf(language);
    const uint64_t size = amount < 0 ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
    const std::string digits = grouped(std::to_string(size), w);
    const std::string sign = amount < 0 ? "-" : "";
    if (w.signFirst) return sign + "$" + w.signGap + digits;
    return sign + digits + w.signGap + "$";
}

}  // namespace bh
