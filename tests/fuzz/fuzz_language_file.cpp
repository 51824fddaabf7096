// A language file of the assets: any contents load (or make every text the parse-error mark)
// and every lookup answers a text.
#include "FuzzFiles.h"
#include "data/LanguageManager.h"
#include "storage/FileUtils.h"
#include "storage/KeyValueStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string assets = fuzzsupport::scratchFolder() + "/assets";
    fuzzsupport::writeInput(assets, LanguageManager::kDefaultPath, data, size);
    static bool prepared = [] {
        engine::KeyValueStore::instance().setProfileDirectory(fuzzsupport::scratchFolder() +
                                                              "/language-profile");
        return true;
    }();
    (void)prepared;
    engine::FileUtils::instance().setAssetsRoot(assets);
    LanguageManager::preload();
    for (const char* key : {"notification_update_database_failed", "", "a", "language_name"}) {
        LanguageManager::getStringForKey(key);
    }
    return 0;
}
