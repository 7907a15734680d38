// The table of custom field parsers.
#include "platform/data/FieldParsers.h"

#include <map>

namespace bh {

namespace {
std::map<std::string, FieldParser, std::less<>>& table() {
    static std::map<std::string, FieldParser, std::less<>> t;
    return t;
}
}  // namespace

void registerFieldParser(std::string className, std::string fieldName, FieldParser parser) {
    table()[className + "." + fieldName] = std::move(parser);
}

const FieldParser* findFieldParser(std::string_view className, std::string_view fieldName) {
    std::string key = std::string(className) + "." + std::string(fieldName);
    auto it = table().find(key);
    return it == table().end() ? nullptr : &it->second;
}

}  // namespace bh
