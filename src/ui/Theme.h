#pragma once

#include "core/Geometry.h"

#include <cstdint>

// The restaurant application's look, named once: the palette, the four fonts, the bars and the
// overlays. Screens and widgets ask for these by name instead of repeating the numbers.
namespace theme {

// Bars: dark grey on the waiter's screens, light grey on the administration screens.
constexpr engine::Color3B BarGrey{77, 77, 77};
constexpr engine::Color3B AdminBarLight{229, 229, 229};
constexpr engine::Color3B AccentGreen{138, 197, 86};
constexpr engine::Color3B SelectionBlue{7, 114, 183};
// A selected line not yet sent to the kitchen: its red turns light on a deeper blue, so the
// waiter still reads it at arm's length (red on the plain selection blue all but vanishes).
constexpr engine::Color3B UnsentSelectionBlue{3, 66, 107};
constexpr engine::Color3B UnsentSelectedText{255, 170, 170};
constexpr engine::Color3B UnsentRed{255, 0, 0};
constexpr engine::Color3B AlertOrange{242, 94, 13};
constexpr engine::Color3B LightGrey{229, 229, 229};
constexpr engine::Color3B PlaceholderGrey{188, 196, 201};
constexpr engine::Color3B CoinGrey{51, 51, 51};
constexpr engine::Color3B NoteBlack{26, 26, 26};
constexpr engine::Color3B White{255, 255, 255};
constexpr engine::Color3B Black{0, 0, 0};

constexpr const char* FontCond = "fonts/MyriadPro-Cond.ttf";
constexpr const char* FontBoldCond = "fonts/MyriadPro-BoldCond.ttf";
constexpr const char* FontBold = "fonts/MyriadPro-Bold.ttf";
constexpr const char* FontRegular = "fonts/MyriadPro-Regular.ttf";

constexpr const char* TransparentPixel = "images/imgs/img_pixel_transparent.png";

// Heights in the 640 x 1136 design frame.
constexpr float TopBarHeight = 98;
constexpr float BottomBarHeight = 112;

// Overlays: message popups dim at 191, list choosers and keypad sheets at 127; sheets and
// popups slide and fade in this long.
constexpr std::uint8_t PopupDimOpacity = 191;
constexpr std::uint8_t SheetDimOpacity = 127;
constexpr float SlideSeconds = 0.15f;

} // namespace theme
