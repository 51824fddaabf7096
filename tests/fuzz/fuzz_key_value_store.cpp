// The tablet's own settings file: any contents load (a broken file is put aside and the store
// starts empty), and what is stored afterwards survives a flush and a reload.
#include "FuzzFiles.h"
#include "storage/KeyValueStore.h"

#include <cstdlib>

namespace {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing
// above U+10FFFF.
bool validUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        unsigned code = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        static const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string folder = fuzzsupport::scratchFolder() + "/profile";
    fuzzsupport::writeInput(folder, engine::KeyValueStore::kFileName, data, size);
    engine::KeyValueStore& store = engine::KeyValueStore::instance();
    store.setProfileDirectory(folder + "/elsewhere");
    store.setProfileDirectory(folder);
    for (const char* key : {"CODER_LANGUAGE_MANAGER_FILE_PATH", "server", "volume", "", "a"}) {
        store.getString(key);
        store.getInteger(key, 7);
        store.getBool(key, true);
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    // A text that is not UTF-8 is kept with replacement characters: what comes back is UTF-8,
    // and the other settings of the file survive it.
    bool wellFormed = validUtf8(text);
    store.setString("fuzz text", text);
    store.setInteger("fuzz number", static_cast<int>(size));
    if (!store.flush()) {
        return 0;
    }
    store.reload();
    std::string back = store.getString("fuzz text");
    if ((wellFormed ? back != text : !validUtf8(back)) ||
        store.getInteger("fuzz number") != static_cast<int>(size)) {
        std::abort();
    }
    return 0;
}
