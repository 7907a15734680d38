// Bounded reading of JSON files: size and nesting depth are limited.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace bh {

constexpr size_t kMaxDataFileBytes = 16u << 20;
constexpr int kMaxJsonDepth = 64;

// Parses `path`; on failure returns false with `error` naming the file and what is wrong.
bool readJsonFile(const std::string& path, nlohmann::json& out, std::string& error);
bool parseJsonText(const std::string& text, const std::string& what, nlohmann::json& out, std::string& error);

}  // namespace bh
