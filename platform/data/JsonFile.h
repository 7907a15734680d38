// Data files of the assets folder: bounded JSON reading and the shared field-value checks.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/JsonRead.h"
#include "platform/core/JsonTree.h"

namespace bh {

constexpr size_t kMaxDataFileBytes = 16u << 20;
constexpr int kMaxJsonDepth = 64;

// Parses `path`; on failure returns false with `error` naming the file and what is wrong.
bool readJsonFile(const std::string& path, nlohmann::json& out, std::string& error);
bool parseJsonText(const std::string& text, const std::string& what, nlohmann::json& out, std::string& error);
// The same for a tree document, with the same faults and messages.
bool readJsonFile(const std::string& path, JsonTree& out, std::string& error);

// Writes `value` to `path` whole: a temporary file beside it, renamed over the old one, so a
// crash leaves the old file or the new one. Creates the folder; false with `error` naming the file.
bool writeJsonFile(const std::string& path, const nlohmann::json& value, std::string& error);

// `v` is a list of exactly `n` numbers, each within float range.
bool readFloats(const nlohmann::json& v, size_t n, float* out);
bool readFloats(const JsonNode& v, size_t n, float* out);

}  // namespace bh
