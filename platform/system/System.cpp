// System services: opening store pages in the browser without a shell, and the build settings.
#include "platform/system/System.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/system/internal/UrlOpener.h"

namespace bh {
namespace {

// Decides which web addresses may be opened and turns the build file into checked settings. Both
// jobs meet in System::isSafeUrl: openUrl asks it before handing an address to openInBrowser, and
// loadBuildSettings asks it of both store addresses, so a bad one is refused at load and not first
// at the press. The loader takes its fields in a fixed order and stops at the first fault.
constexpr size_t kMaxUrlLength = 2048;
constexpr size_t kMaxBuildFileBytes = 64u << 10;
// The shapes the mediation service gives its keys and ad units (the ad service checks the same):
// a value of another length was mistyped or cut short.
constexpr size_t kAdKeyLength = 86;
constexpr size_t kUnitLength = 16;

// Unlike std::isalnum this ignores the locale and is defined for a negative char: a byte above
// 0x7f simply fails the ranges.
bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Host names only: dot-separated labels of letters, digits and '-', then an optional port.
bool isSafeAuthority(std::string_view authority) {
    std::string_view host = authority;
    auto colon = authority.find(':');
    if (colon != std::string_view::npos) {
        std::string_view port = authority.substr(colon + 1);
        host = authority.substr(0, colon);
        // Five digits at most keep the sum below 100000, so it cannot overflow before the range
        // check. For "443" the value goes 4, 44, 443. A second colon lands in the port and fails
        // as a non-digit.
        if (port.empty() || port.size() > 5) return false;
        unsigned value = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value == 0 || value > 65535) return false;
    }
    if (host.empty() || host.size() > 253) return false;
    size_t start = 0;
    while (true) {
        size_t dot = host.find('.', start);
        // With "a.b" the labels are "a" (start 0, dot 1) and "b" (start 2, no dot, so the rest is
        // taken). A trailing dot leaves an empty last label, which is refused; that test must come
        // before front() and back().
        std::string_view label = host.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label) {
            if (!isAlnum(c) && c != '-') return false;
        }
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

// What may follow the host. The address passes through xdg-open, a shell script that hands it
// on to other programs, so only the characters real store addresses use are let through:
// quotes, '$', '`', '\', ';', '|', '<', '>', brackets and braces never reach it.
bool isSafeRest(std::string_view rest) {
    for (size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (isAlnum(c)) continue;
        if (c == '%') {
            // Both digits must exist: in "/%2F" the '%' is at 1 and 1 + 2 is below the size 4,
            // while "/%2" is refused. The skip of 2 and the loop's own step then land after the
            // escape.
            if (i + 2 >= rest.size() || !isHex(rest[i + 1]) || !isHex(rest[i + 2])) return false;
            i += 2;
            continue;
        }
        // strchr also finds the terminator of its list, so a zero byte needs its own test.
        if (std::strchr("-._~/?#=&+,:@!*", c) == nullptr || c == '\0') return false;
    }
    return true;
}

bool isAdKey(const std::string& key) {
    if (key.size() != kAdKeyLength) return false;
    for (char c : key) {
        if (!isAlnum(c) && c != '_' && c != '-') return false;
    }
    return true;
}

// Lower case only, unlike isHex, which takes either case for percent escapes.
bool isUnitId(const std::string& unit) {
    if (unit.size() != kUnitLength) return false;
    for (char c : unit) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

// Makes foreign text fit for one log line: a newline comes out as \x0a. The cut counts input
// bytes, so 200 unprintable ones give 800 characters before the dots.
std::string printableText(const std::string& text) {
    std::string out;
    // The unsigned type matters: a negative char would widen to an int that prints as eight hex
    // digits, not two.
    for (unsigned char c : text.substr(0, 200)) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    if (text.size() > 200) out += "...";
    return out;
}

bool System::isSafeUrl(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    // The scheme must match in lower case; a text shorter than it compares unequal.
    if (url.size() > kMaxUrlLength || url.compare(0, scheme.size(), scheme) != 0) return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7f) return false;
    }
    std::string_view rest = std::string_view(url).substr(scheme.size());
    // The host part ends at the first of these: "a.b?x=1" splits into "a.b" and "?x=1". Without
    // one, all of it is the host part, and a user name with '@' fails there.
    size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    if (!isSafeAuthority(authority)) return false;
    return end == std::string_view::npos || isSafeRest(rest.substr(end));
}

bool System::openUrl(const std::string& url) {
    ++noticeSerial_;
    // The failure text is set first, so each early return leaves it standing; only the two
    // successes replace it.
    notice_ = "Could not open the page";
    if (!isSafeUrl(url)) {
        logError("refused to open \"" + printableText(url) + "\": only plain https addresses are opened");
        return false;
    }
    // Comes after the address check, so headless runs refuse the same addresses.
    if (headless_) {
        logError("open url: " + url);
        notice_ = "Opening your browser…";
        return true;
    }
    std::string error;
    // Success means that the opener was started, not that a page appeared; a failing exit code is
    // only logged later, by a thread.
    if (!openInBrowser(url, error)) {
        logError("cannot open " + url + ": " + error);
        return false;
    }
    notice_ = "Opening your browser…";
    return true;
}

bool loadBuildSettings(const std::string& path, BuildSettings& out, std::string& error) {
    using nlohmann::json;
    // Sets the message and returns false, so a caller can report and leave in one statement.
    auto fault = [&](const std::string& field, const std::string& what) {
        error = path + ": " + (field.empty() ? "" : field + ": ") + what;
        return false;
    };

    std::string text;
    std::string why;
    if (readRegularFile(path, kMaxBuildFileBytes, text, why) != FileRead::Ok) {
        return fault("", "cannot be read: " + why);
    }
    json root;
    JsonFault bad;
    // The parser's own message quotes the text near the fault, which may be the ad key; only
    // the position is passed on.
    if (!parseJsonBounded(text, 8, root, bad)) return fault("", bad.reason);
    if (!root.is_object()) return fault("", "must be a JSON object");

    // An optional field that is misspelt would otherwise quietly keep its default. A new setting
    // must be added here as well as read below.
    static const std::set<std::string> known = {"adKey",      "interstitialUnit", "rewardedUnit",
                                                "bannerUnit", "ownStoreUrl",      "otherStoreUrl",
                                                "adFillRate", "adLatencySeconds", "adSeed"};
    for (const auto& item : root.items()) {
        if (!known.count(item.key())) {
            return fault(printableText(item.key()), "unknown field");
        }
    }

    BuildSettings read;
    auto text_field = [&](const char* field, std::string& target) {
        auto it = root.find(field);
        if (it == root.end()) return fault(field, "missing");
        if (!it->is_string()) return fault(field, "must be a string");
        target = it->get<std::string>();
        return true;
    };
    if (!text_field("adKey", read.adKey)) return false;
    // The message states the rule without quoting the value, which is secret.
    if (!isAdKey(read.adKey)) return fault("adKey", "must be 86 characters of letters, digits, '_' and '-'");
    for (auto [field, target] :
         {std::pair{"interstitialUnit", &read.interstitialUnit},
          std::pair{"rewardedUnit", &read.rewardedUnit}, std::pair{"bannerUnit", &read.bannerUnit}}) {
        if (!text_field(field, *target)) return false;
        if (!isUnitId(*target)) return fault(field, "must be 16 lower-case hexadecimal characters");
    }
    for (auto [field, target] :
         {std::pair{"ownStoreUrl", &read.ownStoreUrl}, std::pair{"otherStoreUrl", &read.otherStoreUrl}}) {
        if (!text_field(field, *target)) return false;
        if (!System::isSafeUrl(*target))
            return fault(field, "must be a plain https address (https://host/path)");
    }

    // A missing field is no fault: the target keeps its default from BuildSettings. Both bounds
    // are allowed values, and the largest double as `high` stands for no upper limit, which also
    // picks the wording.
    auto number_field = [&](const char* field, double low, double high, double& target) {
        auto it = root.find(field);
        if (it == root.end()) return true;
        double value = 0;
        if (!jsonToDouble(*it, value)) return fault(field, "must be a number");
        if (value < low || value > high) {
            return fault(field, high == std::numeric_limits<double>::max()
                                    ? "must be at least " + json(low).dump()
                                    : "must be from " + json(low).dump() + " to " + json(high).dump());
        }
        target = value;
        return true;
    };
    if (!number_field("adFillRate", 0.0, 1.0, read.adFillRate)) return false;
    if (!number_field("adLatencySeconds", 0.0, std::numeric_limits<double>::max(), read.adLatencySeconds)) {
        return false;
    }
    if (auto it = root.find("adSeed"); it != root.end()) {
        uint32_t seed = 0;
        if (!jsonToUint32(*it, seed)) {
            return fault("adSeed", "must be a whole number from 0 to " +
                                       std::to_string(std::numeric_limits<uint32_t>::max()));
        }
        read.adSeed = seed;
    }

    // The caller's settings change only here, so a failed load leaves them as they were.
    out = std::move(read);
    return true;
}

}  // namespace bh
