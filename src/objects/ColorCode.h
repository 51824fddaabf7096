#pragma once

#include "core/Geometry.h"

#include <cstdint>
#include <string>

// Tile colours as the menu tables store them: a signed 32-bit integer, either 0xFFRRGGBB
// (negative) or a plain 0xRRGGBB, written as decimal text.
class ColorCode {
public:
    ColorCode() = delete;

    // The colour stored in the text; `fallback` when the text is empty or holds no number.
    static engine::Color3B toColor(const std::string& text, engine::Color3B fallback);
    // The integer to store for a colour: 0xFFRRGGBB as a signed 32-bit value, so always negative.
    static int32_t toCode(engine::Color3B color);
};
