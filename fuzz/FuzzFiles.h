// A scratch assets folder for the targets that read files by name.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace bh::fuzz {

// Under BOXHAUL_FUZZ_SCRATCH when set (fuzz/run.sh sets it and removes it afterwards), else in
// memory where the system offers it: a file rewritten at every run costs a disk flush on some
// file systems, which would be most of the run's time.
inline std::filesystem::path scratchFolder(const char* name) {
    const char* base = std::getenv("BOXHAUL_FUZZ_SCRATCH");
    if (!base || !*base) base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/boxhaul-fuzz-" + name + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    std::filesystem::path root = pattern;
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "prefabs");
    std::filesystem::create_directories(root / "games");
    return root;
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace bh::fuzz
