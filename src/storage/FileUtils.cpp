/*
 * Turns asset names into paths of existing files and reads those files whole. Lookups go through
 * fullPath(), which reports a miss as an empty string; exists() and readText() build on that
 * convention. No result is cached, so each call checks the disk again and follows the folders as
 * last set. The writable folder is separate from the assets and comes from KeyValueStore.
 */
#include "storage/FileUtils.h"

#include "storage/KeyValueStore.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

namespace {

bool isRegularFile(const fs::path& path) {
    // The error_code overload returns false instead of throwing when the path cannot be examined,
    // so such a path counts as missing.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

} // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

FileUtils::FileUtils() {
#ifdef DUNMO_SOURCE_ASSETS
    m_root = DUNMO_SOURCE_ASSETS;
#else
    m_root = "assets";
#endif
}

void FileUtils::setAssetsRoot(std::string root) {
    m_root = std::move(root);
}

void FileUtils::setSystemFontsFolder(std::string folder) {
    m_systemFonts = std::move(folder);
}

std::string FileUtils::systemFontName(const std::string& relative) {
    static const std::pair<const char*, const char*> kFonts[] = {
        {"fonts/MyriadPro-Regular.ttf", "DejaVuSans.ttf"},
        {"fonts/MyriadPro-Bold.ttf", "DejaVuSans-Bold.ttf"},
        {"fonts/MyriadPro-Cond.ttf", "DejaVuSansCondensed.ttf"},
        {"fonts/MyriadPro-BoldCond.ttf", "DejaVuSansCondensed-Bold.ttf"},
    };
    for (const auto& [asset, system] : kFonts) {
        if (relative == asset) {
            return system;
        }
    }
    return "";
}

bool FileUtils::isSafeRelativePath(const std::string& relative) {
    if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string::npos) {
        return false;
    }
    // Backslashes count as separators too, so "..\\x" from a Windows-made file is caught.
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find_first_of("/\\", start);
        if (end == std::string::npos) {
            end = relative.size();
        }
        // Whole segments are compared, so "a/..b" passes while "a/.." and "a\..\b" fail. Even
        // "a/../b", which would end up back inside the root, is refused.
        if (relative.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string FileUtils::fullPath(const std::string& relative) const {
    if (!relative.empty() && relative.front() == '/') {
        return isRegularFile(relative) ? relative : std::string();
    }
    if (!isSafeRelativePath(relative)) {
        return {};
    }
    fs::path path = fs::path(m_root) / relative;
    if (isRegularFile(path)) {
        return path.string();
    }
    // A font of the system's font packages; a copy in the assets root comes first.
    if (const std::string font = systemFontName(relative); !font.empty() && !m_systemFonts.empty()) {
        fs::path system = fs::path(m_systemFonts) / font;
        if (isRegularFile(system)) {
            return system.string();
        }
    }
    return {};
}

bool FileUtils::exists(const std::string& relative) const {
    return !fullPath(relative).empty();
}

std::optional<std::string> FileUtils::readText(const std::string& relative) const {
    std::string path = fullPath(relative);
    if (path.empty()) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    // An empty file is no failure: inserting zero characters sets the fail flag on `contents`, not
    // the bad flag on `in`, and the result is an empty string rather than nothing.
    if (in.bad()) {
        return std::nullopt;
    }
    return contents.str();
}

std::string FileUtils::writablePath() const {
    const std::string& directory = KeyValueStore::instance().profileDirectory();
    std::error_code error;
    // The error is not reported: the path is returned whether or not the folder could be made.
    fs::create_directories(directory, error);
    return directory;
}

} // namespace engine
