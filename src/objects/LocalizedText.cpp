/*
 * Keeps the current lookup in one function-local static, constructed on first use, so get() and
 * setLookup() share it.
 */
#include "objects/LocalizedText.h"

#include <utility>

LocalizedText::Lookup& LocalizedText::lookup() {
    static Lookup current;
    return current;
}

std::string LocalizedText::get(const std::string& key) {
    const Lookup& current = lookup();
    return current ? current(key) : key;
}

void LocalizedText::setLookup(Lookup lookup_) {
    lookup() = std::move(lookup_);
}
