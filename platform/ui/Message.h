// Message: a text the game makes at run time from a catalogue format with named places ("Spend
// {price} of your {money} on this vehicle?") and the values that fill them. The game's objects
// hold its English form, which scripts, logs and the autopilot read; the drawer writes it again
// in the player's language at every frame, so a change of language shows at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bh {

class Message {
public:
    Message() = default;
    // `format` is an English text marked for the catalogue where it is written (BH_F_).
    explicit Message(const char* format);
    // The form for `count` by the language's plural rule; English: `one` for 1, else `many`
    // (written as BH_FP_(one, many)).
    Message(const char* one, const char* many, unsigned long count);
    // Messages shown one after another with `separator` between them (sentences of a hint).
    static Message joined(std::vector<Message> parts, const char* separator);
    // A text of numbers and signs alone ("0:42.3", "-1.2 s"): no words to look up, only its
    // numbers written the language's way (see figures()).
    static Message ofFigures(std::string english);

    // Fill the place "{place}" of the format.
    Message& money(const char* place, int64_t amount);               // the game's money
    Message& number(const char* place, double value, int decimals);  // a number or count
    Message& word(const char* place, std::string english);           // a catalogue text
    Message& verbatim(const char* place, std::string text);          // a name kept in every language
    // An English text of numbers and signs ("1:05.3", "+0.8 s"), its numbers written the
    // language's way.
    Message& figures(const char* place, std::string english);
    Message& part(const char* place, Message inner);  // a message of its own

    bool empty() const { return !one_ && parts_.empty(); }
    // What the game's objects hold: the English text, as it always read.
    std::string english() const { return write(true); }
    // What the player reads, in the language now chosen.
    std::string shown() const { return write(false); }

private:
    enum class Kind { Money, Number, Word, Verbatim, Figures, Part };
    struct Value {
        const char* place;
        Kind kind;
        std::string text;
        double number = 0;
        int decimals = 0;
        int64_t amount = 0;
        size_t inner = 0;  // Part: its place in parts_
    };
    std::string write(bool english) const;
    std::string value(const Value& v, bool english) const;

    const char* one_ = nullptr;
    const char* many_ = nullptr;
    bool plural_ = false;
    unsigned long count_ = 0;
    std::vector<Value> values_;
    std::vector<Message> parts_;
    const char* separator_ = nullptr;  // set: a joined message, parts_ shown in turn
};

// Marks a format for the catalogue (its places checked against every translation by msgfmt).
#define BH_F_(format) format
// Marks the singular and plural English of a counted format: Message(BH_FP_("...", "..."), n).
#define BH_FP_(one, many) one, many

}  // namespace bh
