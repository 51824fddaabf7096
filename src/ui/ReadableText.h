#pragma once

#include "engine/Label.h"

#include <string>

namespace ui {

// The smallest share of its asked size a caption may shrink to and stay readable.
constexpr float kReadableShare = 0.75f;

enum class TooLong { Shrink, Cut };

// Puts `text` into `label`, a label with a box that shrinks to fit, at `fontSize`, keeping it
// readable: a text with letters that would shrink below kReadableShare of that size takes the
// lines the box holds (amounts and numbers never wrap). One that still would shrinks further, or
// with TooLong::Cut (a title, never an amount) is cut after its last character that fits, ending
// in "…", at the smallest readable size.
void setReadableText(engine::Label* label, const std::string& text, float fontSize,
                     TooLong tooLong = TooLong::Shrink);

} // namespace ui
