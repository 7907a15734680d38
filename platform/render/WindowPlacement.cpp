// WindowPlacement: {"format": 1, "x": 80, "y": 60, "width": 1280, "height": 720,
// "fullscreen": false, "vsync": true}.
#include "platform/render/WindowPlacement.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/data/JsonFile.h"

namespace bh {

namespace {
std::string pathIn(const std::string& dataDir) {
    return (std::filesystem::path(dataDir) / "window.json").string();
}

// An absent key is a success and leaves `out` as it was, so the caller's default stands. Only a
// key that is present with a wrong type or range fails.
bool readInt(const nlohmann::json& j, const char* key, int lo, int hi, int& out, std::string& error) {
    if (!j.contains(key)) return true;
    const auto& v = j[key];
    // The range is compared as long long, so a width of 5000000000 is refused here before get<int>
    // could cut it down.
    if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi) {
        error = std::string("field '") + key + "' must be a whole number from " + std::to_string(lo) +
                " to " + std::to_string(hi);
        return false;
    }
    out = v.get<int>();
    return true;
}

bool readBool(const nlohmann::json& j, const char* key, bool& out, std::string& error) {
    if (!j.contains(key)) return true;
    if (!j[key].is_boolean()) {
        error = std::string("field '") + key + "' must be true or false";
        return false;
    }
    out = j[key].get<bool>();
    return true;
}
}  // namespace

WindowPlacement loadWindowPlacement(const std::string& dataDir) {
    WindowPlacement p;
    if (dataDir.empty()) return p;
    std::string path = pathIn(dataDir);
    std::error_code ec;
    // The error_code form does not throw. A path that cannot be examined counts as missing and
    // gives the defaults without a log line.
    if (!std::filesystem::exists(path, ec)) return p;
    nlohmann::json j;
    std::string error;
    // Fields go into a second object, so a bad height after a good x cannot leave a half-read
    // placement: the failure path returns the untouched `p`.
    WindowPlacement read;
    using P = WindowPlacement;
    bool ok = readJsonFile(path, j, error);
    if (ok && !j.is_object()) {
        ok = false;
        error = path + ": not an object";
    }
    // The && chain stops at the first bad field, so `error` names that one.
    if (ok &&
        !(readInt(j, "x", -P::kMaxOffset, P::kMaxOffset, read.x, error) &&
          readInt(j, "y", -P::kMaxOffset, P::kMaxOffset, read.y, error) &&
          readInt(j, "width", P::kMinWidth, P::kMaxSide, read.width, error) &&
          readInt(j, "height", P::kMinHeight, P::kMaxSide, read.height, error) &&
          readBool(j, "fullscreen", read.fullscreen, error) && readBool(j, "vsync", read.vsync, error))) {
        ok = false;
        error = path + ": " + error;
    }
    if (!ok) {
        logError("window: " + error + "; the window opens at its default place");
        return p;
    }
    // Both coordinates must be present; a file with only x still counts as having no known place.
    read.known = j.contains("x") && j.contains("y");
    return read;
}

// An empty folder name means there is nowhere to keep the file, which is a success and not an
// error.
bool saveWindowPlacement(const std::string& dataDir, const WindowPlacement& p, std::string& error) {
    if (dataDir.empty()) return true;
    nlohmann::json j{{"format", 1},
                     {"width", p.width},
                     {"height", p.height},
                     {"fullscreen", p.fullscreen},
                     {"vsync", p.vsync}};
    // A window never seen as a plain window has no place of its own yet: it opens centred.
    if (p.known) {
        j["x"] = p.x;
        j["y"] = p.y;
    }
    if (writeJsonFile(pathIn(dataDir), j, error)) return true;
    error = "window: " + error;
    return false;
}

}  // namespace bh
