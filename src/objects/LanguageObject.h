#pragma once

#include "core/Ref.h"

#include <string>

// A language the tablet can be switched to.
class LanguageObject : public engine::Ref {
public:
    static engine::RefPtr<LanguageObject> create() { return {new LanguageObject, engine::adopt}; }

    std::string languageCode; // file name stem of its language file, such as "en"
    std::string languageName; // the language's name in itself

private:
    LanguageObject() = default;
};
