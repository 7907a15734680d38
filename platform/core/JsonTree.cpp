// The scene loader's JSON document: a quick reader for the plain files the game ships, with the
// bounded reader behind it for everything else.
#include "platform/core/JsonTree.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace bh {

// Turns JSON text into a tree of JsonNode values and narrows its numbers for callers.
// parseJsonTree first moves the text into the tree, then runs QuickReader over it; if that gives
// up, the same text goes through parseJsonBounded and fromJson copies the result into the same
// arena. Strings without escapes are views into the text, while unescaped strings, items and
// members lie in the arena, so nodes are usable only as long as the tree that owns both.
// QuickReader gathers the children of open containers on two shared stacks and copies them to the
// arena when the container closes.
JsonNode JsonNode::boolean(bool b) {
    JsonNode n;
    n.kind_ = JsonKind::Boolean;
    n.b_ = b;
    return n;
}

JsonNode JsonNode::integer(int64_t i) {
    JsonNode n;
    n.kind_ = JsonKind::Integer;
    n.i_ = i;
    return n;
}

JsonNode JsonNode::unsignedInteger(uint64_t u) {
    JsonNode n;
    n.kind_ = JsonKind::Unsigned;
    n.u_ = u;
    return n;
}

JsonNode JsonNode::floating(double d) {
    JsonNode n;
    n.kind_ = JsonKind::Float;
    n.d_ = d;
    return n;
}

// Keeps the pointer and length only, so the bytes must outlive the node, and nothing ends them
// with a zero.
JsonNode JsonNode::string(std::string_view s) {
    JsonNode n;
    n.kind_ = JsonKind::String;
    n.s_ = s.data();
    n.size_ = static_cast<uint32_t>(s.size());
    return n;
}

JsonNode JsonNode::array(const JsonNode* items, size_t count) {
    JsonNode n;
    n.kind_ = JsonKind::Array;
    n.items_ = items;
    n.size_ = static_cast<uint32_t>(count);
    return n;
}

JsonNode JsonNode::object(const JsonMember* members, size_t count) {
    JsonNode n;
    n.kind_ = JsonKind::Object;
    n.members_ = members;
    n.size_ = static_cast<uint32_t>(count);
    return n;
}

// Whole numbers beyond 2^53 are rounded to a neighbouring double: 9007199254740993 comes back as
// 9007199254740992. Anything that is no number gives 0, so callers that must tell the two apart
// ask isNumber() first, as jsonToFloat does.
double JsonNode::asDouble() const {
    switch (kind_) {
        case JsonKind::Integer:
            return static_cast<double>(i_);
        case JsonKind::Unsigned:
            return static_cast<double>(u_);
        case JsonKind::Float:
            return d_;
        default:
            return 0;
    }
}

// The result points into the member array, so it lives as long as the memory that holds the
// members. The key.empty() test keeps the first-letter comparison from indexing an empty view; the
// sizes are already known to be equal there, so both keys are empty.
const JsonNode* JsonNode::find(std::string_view key) const {
    if (kind_ != JsonKind::Object) return nullptr;
    // Objects of scene files hold a handful of members: a plain scan beats a search.
    // Keys differ mostly in length or first letter, which are compared before the bytes.
    for (const JsonMember* m = members_; m != members_ + size_; ++m)
        if (m->key.size() == key.size() && (key.empty() || m->key[0] == key[0]) && m->key == key)
            return &m->value;
    return nullptr;
}

// Copies the whole subtree, calling itself for each child, so the result owns its strings and no
// longer depends on the arena or the text.
nlohmann::json JsonNode::toJson() const {
    switch (kind_) {
        case JsonKind::Null:
            // A nullptr converts to a JSON null, here and in the last return.
            return nullptr;
        case JsonKind::Boolean:
            return b_;
        case JsonKind::Integer:
            return i_;
        case JsonKind::Unsigned:
            return u_;
        case JsonKind::Float:
            return d_;
        case JsonKind::String:
            return std::string(str());
        case JsonKind::Array: {
            nlohmann::json a = nlohmann::json::array();
            for (const JsonNode& item : *this) a.push_back(item.toJson());
            return a;
        }
        case JsonKind::Object: {
            nlohmann::json o = nlohmann::json::object();
            for (const JsonMember* m = membersBegin(); m != membersEnd(); ++m)
                o[std::string(m->key)] = m->value.toJson();
            return o;
        }
    }
    return nullptr;
}

// Hands out raw memory from the current block. Sizes are rounded up to a multiple of 16, so 20
// bytes take 32, which keeps the next piece aligned for nodes and members whatever string length
// came before.
void* JsonArena::take(size_t bytes) {
    bytes = (bytes + 15) & ~size_t(15);
    // What is left of the old block is given up. Pieces already handed out stay where they are,
    // because growing blocks_ moves the owning pointers and not the bytes. A request above 64 KiB
    // gets a block of just its rounded size.
    if (bytes > left_) {
        size_t size = std::max<size_t>(bytes, 64 * 1024);
        // Not zeroed: every byte handed out is written before it is read. (new[] without
        // braces, as make_unique_for_overwrite, which the browser build's library lacks.)
        blocks_.push_back(std::unique_ptr<unsigned char[]>(new unsigned char[size]));
        next_ = blocks_.back().get();
        left_ = size;
    }
    void* p = next_;
    next_ += bytes;
    left_ -= bytes;
    return p;
}

// Copies the parts one after another into a single piece of the arena, so the sources may go away
// afterwards. With nothing to copy it returns an empty view and takes no memory.
std::string_view JsonArena::join(std::string_view a, std::string_view b, std::string_view c) {
    const size_t n = a.size() + b.size() + c.size();
    if (n == 0) return {};
    char* const p = static_cast<char*>(take(n));
    char* at = p;
    for (std::string_view part : {a, b, c})
        if (!part.empty()) {  // an empty view may have no data to copy from at all
            std::memcpy(at, part.data(), part.size());
            at += part.size();
        }
    return {p, n};
}

JsonNode JsonArena::object(const std::vector<JsonMember>& members) {
    // The parameter hides the method of the same name, hence this->. The memory is raw, so the
    // members are constructed in it, not assigned.
    JsonMember* m = this->members(members.size());
    std::uninitialized_copy(members.begin(), members.end(), m);
    return JsonNode::object(m, members.size());
}

namespace {

// Reads the JSON the bounded reader reads, or gives up: at any fault, and at what it leaves to the
// bounded reader (\u escapes, a byte order mark, numbers it cannot convert), never guessing.
class QuickReader {
public:
    QuickReader(const char* text, size_t size, int maxDepth, JsonArena& arena)
        : p_(text), end_(text + size), maxDepth_(maxDepth), arena_(arena) {}

    // Succeeds only when one value and the space around it use up the whole text. After a false
    // return, out may hold a half-read value and must not be used.
    bool document(JsonNode& out) {
        skipSpace();
        if (!value(out, 0)) return false;
        skipSpace();
        return p_ == end_;
    }

private:
    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    // Looks only at the word itself. For "truex" it succeeds and leaves p_ on the x, which the
    // caller then refuses, since only space, a comma, a closing bracket or the end of the text can
    // follow there.
    bool literal(const char* word, size_t n) {
        if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }

    // depth counts the containers open around this value, 0 for the root. For the three literals
    // out is set before the word is checked, which does no harm because a false return abandons
    // the whole read.
    bool value(JsonNode& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return object(out, depth);
            case '[':
                return array(out, depth);
            case '"': {
                std::string_view s;
                if (!string(s)) return false;
                out = JsonNode::string(s);
                return true;
            }
            case 't':
                out = JsonNode::boolean(true);
                return literal("true", 4);
            case 'f':
                out = JsonNode::boolean(false);
                return literal("false", 5);
            case 'n':
                out = JsonNode();
                return literal("null", 4);
            default:
                return number(out);
        }
    }

    // Like the bounded reader, a container may open only while fewer than maxDepth are open.
    bool object(JsonNode& out, int depth) {
        if (depth >= maxDepth_) return false;
        ++p_;
        // members_ is shared by all open objects, and first marks where this one's part begins. If
        // an outer object has two finished members when its third value opens an object, first is
        // 2 here; the inner object cuts the stack back to 2 before it returns, so the outer one
        // finds its own entries on top.
        const size_t first = members_.size();
        skipSpace();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            out = JsonNode::object(nullptr, 0);
            return true;
        }
        while (true) {
            skipSpace();
            // A quote is required after a comma too, so {"a":1,} fails here.
            if (p_ == end_ || *p_ != '"') return false;
            std::string_view key;
            if (!string(key)) return false;
            skipSpace();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            skipSpace();
            JsonNode v;
            if (!value(v, depth + 1)) return false;
            // Pushed only once the value is complete, so the members of a nested object never mix
            // with this one.
            members_.push_back({key, v});
            skipSpace();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != '}') return false;
            ++p_;
            break;
        }
        // Sorted by key, and a key written twice keeps its last value, as in the bounded
        // reader's documents.
        auto b = members_.begin() + static_cast<std::ptrdiff_t>(first);
        auto byKey = [](const JsonMember& x, const JsonMember& y) { return x.key < y.key; };
        // Equal keys must keep the order of the text, or the merge below would not end with the
        // last value; that is why the sort is a stable one. Up to 16 members, insertion needs at
        // most 120 swaps.
        if (members_.end() - b > 16) {
            std::stable_sort(b, members_.end(), byKey);
        } else {
            // The few members of a scene's object: insertion keeps equal keys in their order too.
            for (auto it = b; it != members_.end(); ++it)
                for (auto at = it; at != b && byKey(*at, *(at - 1)); --at) std::iter_swap(at, at - 1);
        }
        // Equal keys are now neighbours, and a later one overwrites the value already stored.
        // {"b":1,"a":2,"b":3} sorts to a:2, b:1, b:3 and ends as a:2, b:3 with n = 2; the room
        // taken for the third member stays unused.
        size_t n = 0;
        JsonMember* m = arena_.members(members_.size() - first);
        for (auto it = b; it != members_.end(); ++it) {
            if (n > 0 && m[n - 1].key == it->key)
                m[n - 1].value = it->value;
            else
                new (&m[n++]) JsonMember(*it);
        }
        members_.resize(first);
        out = JsonNode::object(m, n);
        return true;
    }

    bool array(JsonNode& out, int depth) {
        if (depth >= maxDepth_) return false;
        ++p_;
        // Works as in object(): nested arrays push above this mark and cut back to it. The items
        // wait on the stack because their count is unknown until the bracket closes, and nested
        // values take arena memory meanwhile, while a node needs its items in one unbroken run.
        const size_t first = items_.size();
        skipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            out = JsonNode::array(nullptr, 0);
            return true;
        }
        while (true) {
            skipSpace();
            JsonNode v;
            if (!value(v, depth + 1)) return false;
            items_.push_back(v);
            skipSpace();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != ']') return false;
            ++p_;
            break;
        }
        // At least 1 here, since an empty array has returned above.
        const size_t n = items_.size() - first;
        JsonNode* items = arena_.nodes(n);
        std::uninitialized_copy(items_.begin() + static_cast<std::ptrdiff_t>(first), items_.end(), items);
        items_.resize(first);
        out = JsonNode::array(items, n);
        return true;
    }

    // Bytes 0x80 and up: one well-formed UTF-8 sequence, as the bounded reader demands.
    bool utf8() {
        const auto byte = [this](size_t i) { return static_cast<unsigned char>(p_[i]); };
        const size_t left = static_cast<size_t>(end_ - p_);
        const unsigned char c = byte(0);
        // Bounds for the second byte only; some lead bytes narrow them, and later bytes use the
        // full 0x80 to 0xBF.
        unsigned char lo = 0x80, hi = 0xBF;
        size_t n = 0;
        // 0xC0 and 0xC1 are left out because they could only begin an overlong form of an ASCII
        // character. A stray continuation byte, 0x80 to 0xBF, falls through to the refusal.
        if (c >= 0xC2 && c <= 0xDF) {
            n = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            // After 0xE0 a smaller second byte would be an overlong form; after 0xED a larger one
            // would encode a surrogate, so ED A0 80 is refused. Below, 0xF0 has the same overlong
            // limit and 0xF4 stops at U+10FFFF.
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        // Must come before the reads of the following bytes, which could otherwise run past the
        // end of the text.
        if (left < n) return false;
        if (byte(1) < lo || byte(1) > hi) return false;
        for (size_t i = 2; i < n; ++i)
            if (byte(i) < 0x80 || byte(i) > 0xBF) return false;
        p_ += n;
        return true;
    }

    // Entered with p_ on the opening quote and left just behind the closing one. Without an escape
    // the result is a view into the text, with no copy made.
    bool string(std::string_view& out) {
        ++p_;
        const char* start = p_;
        while (true) {
            if (p_ == end_) return false;
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out = {start, static_cast<size_t>(p_ - start)};
                ++p_;
                return true;
            }
            // p_ still stands on the backslash, so escaped() copies what came before it and
            // handles the escape itself.
            if (c == '\\') return escaped(start, out);
            if (c < 0x20) return false;
            if (c >= 0x80) {
                if (!utf8()) return false;
                continue;
            }
            ++p_;
        }
    }

    // The rest of a string that holds an escape, unescaped into the arena.
    bool escaped(const char* start, std::string_view& out) {
        // One buffer serves all strings, as they cannot nest. For a\nb it starts with "a", gains a
        // line feed and then "b", and three bytes are kept.
        buffer_.assign(start, p_);
        while (true) {
            if (p_ == end_) return false;
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                // Copied to the arena because the next string with an escape overwrites the
                // buffer.
                out = arena_.keep(buffer_);
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                const char* from = p_;
                if (!utf8()) return false;
                buffer_.append(from, p_);
                continue;
            }
            if (c != '\\') {
                buffer_.push_back(static_cast<char>(c));
                ++p_;
                continue;
            }
            if (++p_ == end_) return false;
            switch (*p_) {
                case '"':
                case '\\':
                case '/':
                    buffer_.push_back(*p_);
                    break;
                case 'b':
                    buffer_.push_back('\b');
                    break;
                case 'f':
                    buffer_.push_back('\f');
                    break;
                case 'n':
                    buffer_.push_back('\n');
                    break;
                case 'r':
                    buffer_.push_back('\r');
                    break;
                case 't':
                    buffer_.push_back('\t');
                    break;
                default:
                    return false;  // \u (surrogates and all) is left to the bounded reader
            }
            ++p_;
        }
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?: a whole number without a fraction or
    // exponent is a signed (with '-') or unsigned integer when it fits, a double otherwise.
    bool number(JsonNode& out) {
        // value() sends every character that starts nothing else here, so this is also where stray
        // text is refused.
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_) return false;
        // No digit may follow a leading zero: "01" is read as 0 with p_ left on the 1, which the
        // caller then refuses.
        if (*p_ == '0') {
            ++p_;
        } else if (digit(*p_)) {
            while (p_ != end_ && digit(*p_)) ++p_;
        } else {
            return false;
        }
        bool whole = true;
        if (p_ != end_ && *p_ == '.') {
            whole = false;
            ++p_;
            if (p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        // 5 becomes Unsigned and -5 Integer. 18446744073709551615 still fits, but
        // 18446744073709551616 is out of range for from_chars and goes on to the double below.
        // "-0" becomes the integer 0, without its sign, unlike "-0.0".
        if (whole) {
            if (negative) {
                int64_t i = 0;
                auto r = std::from_chars(start, p_, i);
                if (r.ec == std::errc() && r.ptr == p_) return out = JsonNode::integer(i), true;
            } else {
                uint64_t u = 0;
                auto r = std::from_chars(start, p_, u);
                if (r.ec == std::errc() && r.ptr == p_) return out = JsonNode::unsignedInteger(u), true;
            }
        }
        // Correctly rounded, as strtod; out of range (either way) is left to the bounded reader.
        double d = 0;
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
        // This standard library (the browser build's) has no from_chars for floating point;
        // strtod reads the same digits in the C locale the game keeps, out of range as ERANGE.
        std::string digits(start, p_);
        char* stop = nullptr;
        errno = 0;
        d = std::strtod(digits.c_str(), &stop);
        if (errno == ERANGE || stop != digits.c_str() + digits.size() || !std::isfinite(d)) return false;
#else
        auto r = std::from_chars(start, p_, d);
        // For 1e400 this gives up the whole document, not just the number, and parseJsonBounded
        // starts again from the first byte.
        if (r.ec != std::errc() || r.ptr != p_ || !std::isfinite(d)) return false;
#endif
        out = JsonNode::floating(d);
        return true;
    }

    // The next unread byte; it may be read only while it differs from end_.
    const char* p_;
    const char* end_;
    int maxDepth_;
    JsonArena& arena_;
    std::vector<JsonMember> members_;  // of the open objects, innermost last
    std::vector<JsonNode> items_;      // of the open arrays
    std::string buffer_;
};

// A document of the bounded reader as tree nodes, for what the quick reader left to it.
JsonNode fromJson(const nlohmann::json& j, JsonArena& arena) {
    // Strings are copied into the arena because j is gone once parseJsonTree returns.
    switch (j.type()) {
        case nlohmann::json::value_t::boolean:
            return JsonNode::boolean(j.get<bool>());
        case nlohmann::json::value_t::number_integer:
            return JsonNode::integer(j.get<int64_t>());
        case nlohmann::json::value_t::number_unsigned:
            return JsonNode::unsignedInteger(j.get<uint64_t>());
        case nlohmann::json::value_t::number_float:
            return JsonNode::floating(j.get<double>());
        case nlohmann::json::value_t::string:
            return JsonNode::string(arena.keep(j.get_ref<const std::string&>()));
        case nlohmann::json::value_t::array: {
            JsonNode* items = arena.nodes(j.size());
            size_t i = 0;
            for (const auto& item : j) new (&items[i++]) JsonNode(fromJson(item, arena));
            return JsonNode::array(items, i);
        }
        case nlohmann::json::value_t::object: {
            // nlohmann::json iterates its objects in key order with each key once, which is what
            // JsonNode::object asks for, so no sorting is needed here.
            JsonMember* members = arena.members(j.size());
            size_t i = 0;
            for (auto it = j.begin(); it != j.end(); ++it)
                new (&members[i++]) JsonMember{arena.keep(it.key()), fromJson(it.value(), arena)};
            return JsonNode::object(members, i);
        }
        default:
            return JsonNode();
    }
}

}  // namespace

// Works on a local tree and moves it to out only at the end, so a failed parse leaves out as it
// was.
bool parseJsonTree(std::string text, int maxDepth, JsonTree& out, JsonFault& fault) {
    JsonTree tree;
    // Held through a pointer because nodes point at the characters: a short std::string keeps them
    // inside itself, and moving it along with the tree would leave those views dangling.
    tree.text_ = std::make_unique<std::string>(std::move(text));
    QuickReader quick(tree.text_->data(), tree.text_->size(), maxDepth, tree.arena_);
    // The quick reader reports no reason, so fault is filled by the second read alone. Arena
    // memory used by the first attempt stays unused until the tree goes.
    if (!quick.document(tree.root_)) {
        nlohmann::json j;
        if (!parseJsonBounded(*tree.text_, maxDepth, j, fault)) return false;
        tree.root_ = fromJson(j, tree.arena_);
    }
    out = std::move(tree);
    return true;
}

bool jsonToFloat(const JsonNode& v, float& out) {
    if (!v.isNumber()) return false;
    double d = v.asDouble();
    // Checked before the cast, since converting a double outside float's range is undefined. 1e39
    // is refused, while 0.1 passes and is merely rounded; out is untouched on failure.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(d);
    return true;
}

// Goes by the kind, not the value: 5 is taken, but 5.0 and 1e3 are Float nodes and are refused.
bool jsonToInt32(const JsonNode& v, int32_t& out) {
    if (v.kind() == JsonKind::Unsigned) {
        // Compared as unsigned 64-bit, so a huge value cannot wrap to a negative one and pass:
        // 2147483647 is accepted, 2147483648 is not.
        if (v.asUnsigned() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(v.asUnsigned());
        return true;
    }
    if (v.kind() == JsonKind::Integer) {
        int64_t i = v.asInteger();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
        out = static_cast<int32_t>(i);
        return true;
    }
    return false;
}

}  // namespace bh
