// The installation settings file (key=value lines): any file is read or refused with a message
// naming the file, and the description of the settings hides every secret.
#include "FuzzFiles.h"
#include "database/InstallationSettings.h"

#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path =
        fuzzsupport::writeInput(fuzzsupport::scratchFolder() + "/settings", "dunmo-order.conf", data, size);
    InstallationSettings& settings = InstallationSettings::instance();
    settings.clear();
    std::string error;
    settings.loadFile(path, InstallationSettings::Presence::Required, &error);
    // No secret is described, and a refusal names the file and line, never a value.
    std::istringstream described(settings.describe());
    for (std::string line; std::getline(described, line);) {
        std::size_t equals = line.find('=');
        if (InstallationSettings::isSecretKey(line.substr(0, equals)) &&
            line.substr(equals + 1) != "(hidden)") {
            std::abort();
        }
    }
    if (!error.empty() && error.rfind(path, 0) != 0 && error.find(path) == std::string::npos) {
        std::abort();
    }
    settings.port();
    settings.connectTimeoutSeconds();
    settings.isServiceCode("1234");
    return 0;
}
