#pragma once

#include "core/Ref.h"

#include <string>

// A reason the waiter gives when deleting lines already sent to the kitchen (`lydohuyxoa`).
class DeleteReasonObject : public engine::Ref {
public:
    static engine::RefPtr<DeleteReasonObject> create() { return {new DeleteReasonObject, engine::adopt}; }

    std::string id;
    std::string name;

private:
    DeleteReasonObject() = default;
};
