// Bounded JSON reading.
#include "platform/data/JsonFile.h"

#include <fstream>
#include <sstream>

namespace bh {

bool parseJsonText(const std::string& text, const std::string& what, nlohmann::json& out, std::string& error) {
    bool tooDeep = false;
    auto limitDepth = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMaxJsonDepth) tooDeep = true;
        return !tooDeep;
    };
    try {
        out = nlohmann::json::parse(text, limitDepth);
    } catch (const nlohmann::json::parse_error& e) {
        error = what + ": not valid JSON: " + e.what();
        return false;
    }
    if (tooDeep) {
        error = what + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    return true;
}

bool readJsonFile(const std::string& path, nlohmann::json& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open file";
        return false;
    }
    in.seekg(0, std::ios::end);
    auto size = static_cast<size_t>(in.tellg());
    if (size > kMaxDataFileBytes) {
        error = path + ": file is larger than " + std::to_string(kMaxDataFileBytes) + " bytes";
        return false;
    }
    in.seekg(0);
    std::string text(size, '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    return parseJsonText(text, path, out, error);
}

}  // namespace bh
