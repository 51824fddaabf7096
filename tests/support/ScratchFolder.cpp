/*
 * Chooses a base folder for temporary files and makes uniquely named folders in it, handed out
 * either as a bare path the caller removes or through an object that removes its folder on
 * destruction.
 */
#include "support/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace testsupport {

std::string scratchBase() {
    const char* workdir = std::getenv("DUNMO_TEST_WORKDIR");
    if (workdir && *workdir) {
        return workdir;
    }
    std::error_code ignored;
    // TMPDIR when it is set, else /tmp.
    std::filesystem::path system = std::filesystem::temp_directory_path(ignored);
    return system.empty() ? std::string("/tmp") : system.string();
}

std::string scratchFolder(const std::string& label) {
    // mkdtemp replaces the six X in place, so the string must be writable and afterwards holds the
    // real path. It creates no parent folders: the base must exist.
    std::string pattern = scratchBase() + "/" + label + ".XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        return "";
    }
    return pattern;
}

ScratchFolder::ScratchFolder(const std::string& label) : m_path(scratchFolder(label)) {}

ScratchFolder::~ScratchFolder() {
    if (!m_path.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
}

} // namespace testsupport
