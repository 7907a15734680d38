// Data files of the assets folder: bounded JSON reading and the shared field-value checks.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/JsonRead.h"

namespace bh {

constexpr size_t kMaxDataFileBytes = 16u << 20;
constexpr int kMaxJsonDepth = 64;

// Parses `path`; on failure returns false with `error` naming the file and what is wrong.
// `bytes`, when given, gets the file's size (a loader sizes its tables by it).
bool readJsonFile(const std::string& path, nlohmann::json& out, std::string& error, size_t* bytes = nullptr);
bool parseJsonText(const std::string& text, const std::string& what, nlohmann::json& out, std::string& error);

// Writes `value` to `path` whole: a temporary file beside it, renamed over the old one, so a
// crash leaves the old file or the new one. Creates the folder; false with `error` naming the file.
bool writeJsonFile(const std::string& path, const nlohmann::json& value, std::string& error);

// `v` is a list of exactly `n` numbers, each within float range.
bool readFloats(const nlohmann::json& v, size_t n, float* out);

}  // namespace bh
