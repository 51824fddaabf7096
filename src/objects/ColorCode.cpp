#include "objects/ColorCode.h"

#include <charconv>

engine::Color3B ColorCode::toColor(const std::string& text, engine::Color3B fallback) {
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') {
        ++start;
    }
    long long value = 0;
    const char* first = text.data() + start;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error != std::errc() || end == first) {
        return fallback;
    }
    // Only the low 24 bits carry the colour; the alpha byte of 0xFFRRGGBB (and any other high bits
    // a foreign tool may have written) is dropped.
    constexpr long long kColorSpace = 16777216;
    value = ((value % kColorSpace) + kColorSpace) % kColorSpace;
    return {static_cast<uint8_t>(value / 65536 % 256), static_cast<uint8_t>(value / 256 % 256),
            static_cast<uint8_t>(value % 256)};
}

int32_t ColorCode::toCode(engine::Color3B color) {
    const uint32_t bits = 0xFF000000u | (uint32_t{color.r} << 16) | (uint32_t{color.g} << 8) | color.b;
    return static_cast<int32_t>(bits);
}
