// The table of custom field parsers.
#include "platform/data/FieldParsers.h"

#include <map>

namespace bh {

namespace {
// By class, then by field: a lookup compares names in place, with nothing built per field.
using FieldTable = std::map<std::string, FieldParser, std::less<>>;
std::map<std::string, FieldTable, std::less<>>& table() {
    static std::map<std::string, FieldTable, std::less<>> t;
    return t;
}
std::map<std::string, ComponentCheck, std::less<>>& checks() {
    static std::map<std::string, ComponentCheck, std::less<>> t;
    return t;
}
}  // namespace

void registerComponentCheck(std::string className, ComponentCheck check) {
    checks()[std::move(className)] = std::move(check);
}

const ComponentCheck* findComponentCheck(std::string_view className) {
    auto it = checks().find(className);
    return it == checks().end() ? nullptr : &it->second;
}

void registerFieldParser(std::string className, std::string fieldName, FieldParser parser) {
    table()[std::move(className)][std::move(fieldName)] = std::move(parser);
}

const FieldParser* findFieldParser(std::string_view className, std::string_view fieldName) {
    auto byClass = table().find(className);
    if (byClass == table().end()) return nullptr;
    auto it = byClass->second.find(fieldName);
    return it == byClass->second.end() ? nullptr : &it->second;
}

}  // namespace bh
