// Bounded JSON reading of data files, with messages that name the file.
#include "platform/data/JsonFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace bh {

namespace {
std::string faultMessage(const std::string& what, const JsonFault& fault) {
    // Gives "a.json: reason (detail)", or "a.json: reason" when there is no detail.
    return what + ": " + fault.reason + (fault.detail.empty() ? "" : " (" + fault.detail + ")");
}
}  // namespace

bool parseJsonText(const std::string& text, const std::string& what, nlohmann::json& out,
                   std::string& error) {
    JsonFault fault;
    if (parseJsonBounded(text, kMaxJsonDepth, out, fault)) return true;
    error = faultMessage(what, fault);
    return false;
}

bool readJsonFile(const std::string& path, nlohmann::json& out, std::string& error, size_t* bytes) {
    std::string text, why;
    // A missing file is an error here like any other result but Ok.
    if (readRegularFile(path, kMaxDataFileBytes, text, why) != FileRead::Ok) {
        error = path + ": cannot be read: " + why;
        return false;
    }
    // Set before parsing, so the size is filled in even when the text turns out to be bad JSON.
    if (bytes) *bytes = text.size();
    return parseJsonText(text, path, out, error);
}

bool writeJsonFile(const std::string& path, const nlohmann::json& value, std::string& error) {
    std::error_code ec;
    std::filesystem::path target(path);
    // A bare file name has no parent to create. A failure here is not reported at once; it shows
    // when the temporary file cannot be written.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << value.dump(2) << "\n";
        // Closed before the test, because buffered bytes may fail to go out only at the close.
        out.close();
        if (!out) {
            error = "cannot write " + temp;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    // With `ec` given, a failed rename is reported through it and does not throw.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot replace " + path + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool readFloats(const nlohmann::json& v, size_t n, float* out) {
    // A wrong count leaves `out` untouched, but a bad element does not: [1, 2, "x"] with n = 3
    // sets the first two floats and then returns false.
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!jsonToFloat(v[i], out[i])) return false;
    return true;
}

}  // namespace bh
