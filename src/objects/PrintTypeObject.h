#pragma once

#include "core/Ref.h"

#include <string>

// A print type offered for a receipt; `code` is what `loaiin` stores.
class PrintTypeObject : public engine::Ref {
public:
    static engine::RefPtr<PrintTypeObject> create() { return {new PrintTypeObject, engine::adopt}; }

    std::string code;
    std::string label; // localized

private:
    PrintTypeObject() = default;
};
