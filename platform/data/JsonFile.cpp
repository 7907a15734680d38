// Bounded JSON reading of data files, with messages that name the file.
#include "platform/data/JsonFile.h"

namespace bh {

bool parseJsonText(const std::string& text, const std::string& what, nlohmann::json& out, std::string& error) {
    JsonFault fault;
    if (parseJsonBounded(text, kMaxJsonDepth, out, fault)) return true;
    error = what + ": " + fault.reason + (fault.detail.empty() ? "" : " (" + fault.detail + ")");
    return false;
}

bool readJsonFile(const std::string& path, nlohmann::json& out, std::string& error) {
    std::string text, why;
    if (readRegularFile(path, kMaxDataFileBytes, text, why) != FileRead::Ok) {
        error = path + ": cannot be read: " + why;
        return false;
    }
    return parseJsonText(text, path, out, error);
}

bool readFloats(const nlohmann::json& v, size_t n, float* out) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!jsonToFloat(v[i], out[i])) return false;
    return true;
}

}  // namespace bh
