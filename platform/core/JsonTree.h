// A read-only JSON document for the scene loader: every value a small plain node in a few blocks of
// memory, strings pointing into the file's own text, members of an object sorted by key as the
// bounded reader's documents have them. It reads exactly what parseJsonBounded reads, to the same
// values; whatever the quick reader does not take is handed to parseJsonBounded, which then gives
// the result or the fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/JsonRead.h"

namespace bh {

enum class JsonKind : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

struct JsonMember;

// One value. Containers and strings point into memory their JsonTree (or a JsonArena) owns.
class JsonNode {
public:
    JsonNode() : u_(0) {}
    static JsonNode boolean(bool b);
    static JsonNode integer(int64_t i);
    static JsonNode unsignedInteger(uint64_t u);
    static JsonNode floating(double d);
    static JsonNode string(std::string_view s);
    static JsonNode array(const JsonNode* items, size_t n);
    // `members` sorted by key, each key once.
    static JsonNode object(const JsonMember* members, size_t n);

    JsonKind kind() const { return kind_; }
    bool isNull() const { return kind_ == JsonKind::Null; }
    bool isBoolean() const { return kind_ == JsonKind::Boolean; }
    bool isNumber() const {
        return kind_ == JsonKind::Integer || kind_ == JsonKind::Unsigned || kind_ == JsonKind::Float;
    }
    bool isString() const { return kind_ == JsonKind::String; }
    bool isArray() const { return kind_ == JsonKind::Array; }
    bool isObject() const { return kind_ == JsonKind::Object; }

    bool asBool() const { return b_; }
    int64_t asInteger() const { return i_; }
    uint64_t asUnsigned() const { return u_; }
    double asFloat() const { return d_; }
    // Any number as a double, as the bounded reader's documents convert it.
    double asDouble() const;
    std::string_view str() const { return {s_, size_}; }

    // Items of an array, members of an object; 0 for anything else.
    size_t size() const { return isArray() || isObject() ? size_ : 0; }
    const JsonNode* begin() const { return items_; }
    const JsonNode* end() const { return items_ + size_; }
    const JsonNode& operator[](size_t i) const { return items_[i]; }
    const JsonMember* membersBegin() const { return members_; }
    const JsonMember* membersEnd() const;
    // The member named `key` of an object; nullptr when missing or when this is no object.
    const JsonNode* find(std::string_view key) const;

    // The same value as the bounded reader's document (for field parsers and messages).
    nlohmann::json toJson() const;

private:
    JsonKind kind_ = JsonKind::Null;
    uint32_t size_ = 0;  // bytes of a string, items or members of a container
    union {
        bool b_;
        int64_t i_;
        uint64_t u_;
        double d_;
        const char* s_;
        const JsonNode* items_;
        const JsonMember* members_;
    };
};

struct JsonMember {
    std::string_view key;
    JsonNode value;
};

inline const JsonMember* JsonNode::membersEnd() const {
    return members_ + size_;
}

// Blocks that nodes, members and strings are taken from; all go together.
class JsonArena {
public:
    JsonNode* nodes(size_t n) { return static_cast<JsonNode*>(take(n * sizeof(JsonNode))); }
    JsonMember* members(size_t n) { return static_cast<JsonMember*>(take(n * sizeof(JsonMember))); }
    std::string_view keep(std::string_view s) { return join(s, {}, {}); }
    std::string_view join(std::string_view a, std::string_view b, std::string_view c);
    // An object node of `members`, which must be sorted by key with each key once.
    JsonNode object(const std::vector<JsonMember>& members);

private:
    void* take(size_t bytes);
    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
    unsigned char* next_ = nullptr;
    size_t left_ = 0;
};

class JsonTree {
public:
    const JsonNode& root() const { return root_; }
    size_t textSize() const { return text_ ? text_->size() : 0; }

private:
    friend bool parseJsonTree(std::string text, int maxDepth, JsonTree& out, JsonFault& fault);
    std::unique_ptr<std::string> text_;  // strings without escapes point into it
    JsonArena arena_;
    JsonNode root_;
};

// Parses `text` into `out` with the limits and results of parseJsonBounded, and its fault.
bool parseJsonTree(std::string text, int maxDepth, JsonTree& out, JsonFault& fault);

// The number checks of JsonRead.h for tree nodes, with the same ranges.
bool jsonToFloat(const JsonNode& v, float& out);
bool jsonToInt32(const JsonNode& v, int32_t& out);

}  // namespace bh
