#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzzsupport {

// A folder of this fuzzing process, made once and reused by every input.
inline const std::string& scratchFolder() {
    // Never destroyed, so the clean-up at exit can still read it.
    static const std::string* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "dunmo-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        return new std::string(pattern);
    }();
    static const bool removedAtExit = [] {
        // Gone again when the run ends.
        return std::atexit([] {
                   std::error_code ignored;
                   std::filesystem::remove_all(*folder, ignored);
               }) == 0;
    }();
    (void)removedAtExit;
    return *folder;
}

// Empties `folder` and writes `size` bytes of `data` to `folder`/`name` (creating the folders).
inline std::string writeInput(const std::string& folder, const std::string& name, const std::uint8_t* data,
                              std::size_t size) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::path path = std::filesystem::path(folder) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

} // namespace fuzzsupport
