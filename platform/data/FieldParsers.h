// Parsers for fields whose value is more than a plain registered type (button bindings,
// animation clips). The engine registers them; the scene loader calls them.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace bh {

class Component;
class GameObject;

// What a custom parser may ask of the loader: "#id" references and the object being filled.
struct LoadContext {
    std::function<GameObject*(const std::string& ref, std::string& error)> resolve;
    GameObject* self = nullptr;
};

// Returns false and fills `error` (without the file and object, which the loader adds).
using FieldParser = std::function<bool(Component&, const nlohmann::json&, LoadContext&, std::string& error)>;

void registerFieldParser(std::string className, std::string fieldName, FieldParser parser);
const FieldParser* findFieldParser(std::string_view className, std::string_view fieldName);

// A check of a whole component once the loader has set all its fields from a scene file (before
// its onFieldsLoaded), for what no single field decides, such as a file two fields name
// together. `assetsRoot` is the folder the scene is read from. Returns false and fills `error`
// (without the scene file and object, which the loader adds): the load stops as for a bad field.
using ComponentCheck = std::function<bool(Component&, const std::string& assetsRoot, std::string& error)>;
void registerComponentCheck(std::string className, ComponentCheck check);
const ComponentCheck* findComponentCheck(std::string_view className);

}  // namespace bh
