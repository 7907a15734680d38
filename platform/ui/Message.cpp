// Message: the format from the catalogue (ngettext for a counted one, so the plural forms are the
// catalogue's), its places filled with values written the language's way.
#include "platform/ui/Message.h"

#include <libintl.h>

#include <cstring>
#include <utility>

#include "platform/ui/Language.h"
#include "platform/ui/NumberFormat.h"

namespace bh {

Message::Message(const char* format) : one_(format), many_(format) {}

Message::Message(const char* one, const char* many, unsigned long count)
    : one_(one), many_(many), plural_(true), count_(count) {}

// The parts carry all the text here: one_ stays null, and a non-null separator_ is what sends
// write() down its joining branch. Only the pointer is kept, so the separator must outlive the
// message.
Message Message::joined(std::vector<Message> parts, const char* separator) {
    Message m;
    m.parts_ = std::move(parts);
    m.separator_ = separator;
    return m;
}

Message Message::ofFigures(std::string english) {
    Message m("{figures}");
    m.figures("figures", std::move(english));
    return m;
}

Message& Message::money(const char* place, int64_t amount) {
    values_.push_back({place, Kind::Money, {}, 0, 0, amount});
    return *this;
}

Message& Message::number(const char* place, double value, int decimals) {
    values_.push_back({place, Kind::Number, {}, value, decimals});
    return *this;
}

Message& Message::word(const char* place, std::string english) {
    values_.push_back({place, Kind::Word, std::move(english)});
    return *this;
}

Message& Message::verbatim(const char* place, std::string text) {
    values_.push_back({place, Kind::Verbatim, std::move(text)});
    return *this;
}

Message& Message::figures(const char* place, std::string english) {
    values_.push_back({place, Kind::Figures, std::move(english)});
    return *this;
}

// The index is read before the push, so it names the slot `inner` is about to take; unlike a
// pointer, it stays right when parts_ grows or the message is copied.
Message& Message::part(const char* place, Message inner) {
    values_.push_back({place, Kind::Part, {}, 0, 0, 0, parts_.size()});
    parts_.push_back(std::move(inner));
    return *this;
}

std::string Message::value(const Value& v, bool english) const {
    const std::string language = english ? "en" : currentLanguage();
    switch (v.kind) {
        case Kind::Money:
            return formatMoney(v.amount, language);
        case Kind::Number:
            return formatNumber(v.number, v.decimals, language);
        case Kind::Word:
            return english ? v.text : translate(v.text);
        case Kind::Verbatim:
            return v.text;
        case Kind::Figures:
            // English goes through here too and loses its group marks: "1,500" comes out as
            // "1500".
            return localFigures(v.text, language);
        case Kind::Part:
            return english ? parts_[v.inner].english() : parts_[v.inner].shown();
    }
    return {};
}

std::string Message::write(bool english) const {
    if (separator_) {
        std::string out;
        for (const Message& p : parts_) {
            std::string s = english ? p.english() : p.shown();
            // An empty part brings no separator with it: "A", "" and "B" joined by a space give "A
            // B".
            if (s.empty()) continue;
            if (!out.empty()) out += separator_;
            out += s;
        }
        return out;
    }
    if (!one_) return {};
    const char* format = plural_ && count_ != 1 ? many_ : one_;
    // Without a catalogue entry gettext hands back the English it was given, the plural one for
    // any count but 1, so the places below are still filled.
    if (!english && currentLanguage() != "en")
        format = plural_ ? dngettext(kTextDomain, one_, many_, count_) : dgettext(kTextDomain, one_);
    std::string out;
    for (const char* c = format; *c; ++c) {
        // A brace that is never closed, or whose name has no value, is copied as it stands.
        const char* close = *c == '{' ? std::strchr(c, '}') : nullptr;
        const Value* found = nullptr;
        if (close) {
            const std::string place(c + 1, close);
            // The search runs to the end, so a place filled twice shows its later value.
            for (const Value& v : values_)
                if (place == v.place) found = &v;
        }
        if (!found) {
            out += *c;
            continue;
        }
        out += value(*found, english);
        // The loop's own step then passes the closing brace. The value just written is not scanned
        // again, so braces inside a name stay plain text.
        c = close;
    }
    return out;
}

}  // namespace bh
