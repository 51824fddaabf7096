#pragma once

#include <optional>
#include <string>

namespace engine {

// Asset files by relative path ("files/en.json", "images/icos/ico_ok.png") under the assets root.
//
// A relative path that climbs out of the root ("..") names no asset: it counts as missing, so a
// path built from a stored or typed name can never read outside the assets folder. Absolute paths
// (files the application itself placed, such as those in the profile folder) are used as given.
//
// The four fonts the screens name are DejaVu fonts, which the system's font packages
// (fonts-dejavu-core, fonts-dejavu-extra) install: a font path missing from the assets root is
// looked up there under the font's own name, so neither the package nor the source tree carries
// copies of them.
class FileUtils {
public:
    static FileUtils& instance();

    // Where Debian's DejaVu fonts live; settable for tests.
    static constexpr const char* kSystemFontsFolder = "/usr/share/fonts/truetype/dejavu";
    void setSystemFontsFolder(std::string folder);
    const std::string& systemFontsFolder() const { return m_systemFonts; }
    // The system font file a font asset path stands for ("fonts/MyriadPro-Cond.ttf" ->
    // "DejaVuSansCondensed.ttf"), or "" for any other path.
    static std::string systemFontName(const std::string& relative);

    // The --assets option; by default the project's own assets folder.
    void setAssetsRoot(std::string root);
    const std::string& assetsRoot() const { return m_root; }

    // The full path of an existing regular file, or "" when it is missing or the path is
    // rejected. An absolute existing path is returned as is.
    std::string fullPath(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    // The whole file, or nothing when it is missing or unreadable.
    std::optional<std::string> readText(const std::string& relative) const;

    // The profile folder, where the settings and the user's files live (created on demand).
    std::string writablePath() const;

    // True for a relative path that stays inside whatever folder it is resolved against.
    static bool isSafeRelativePath(const std::string& relative);

private:
    FileUtils();
    std::string m_root;
    std::string m_systemFonts = kSystemFontsFolder;
};

} // namespace engine
