#pragma once

#include "core/Rows.h"

#include <optional>
#include <string>
#include <string_view>

namespace executor {

// The rows of an answer as one text, kept with a request's key so that the answer can be given
// again when a tablet repeats the request. Every name and value is written with its length in
// front ("<rows>;" then per row "<columns>;" and per column "<length>:<name><length>:<value>"), so
// any bytes, NUL included, come back unchanged.
std::string encodeAnswer(const engine::Rows& rows);
// The rows of an encoded answer; nullopt for a text that encodeAnswer did not write.
std::optional<engine::Rows> decodeAnswer(std::string_view text);

} // namespace executor
