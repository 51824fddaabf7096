/*
 * Formats money through Money, reads colours from hexadecimal text and builds rounded clipping
 * masks. For a mask, roundedRectPolygon joins four corner curves sampled by appendCubicBezier, and
 * the closed outline becomes the stencil of a ClippingNode.
 */
#include "utils/NativeUtils.h"

#include "engine/DrawNode.h"
#include "objects/Money.h"

#include <algorithm>
#include <cstdlib>

using namespace engine;

std::string NativeUtils::currencyWithFullFormat(double amount) {
    return Money::formatFull(amount);
}

Color3B NativeUtils::color3BFromHexString(const std::string& text) {
    // "8ac556" gives 138, 197, 86. Shorter text fills from the blue end: "ff" is 0, 0, 255. Text
    // with its own "0x" gives black, since reading stops at the second x.
    const std::string digits = "0x" + text.substr(0, std::min<std::size_t>(6, text.size()));
    const unsigned long value = std::strtoul(digits.c_str(), nullptr, 16);
    return Color3B(static_cast<uint8_t>((value >> 16) & 255), static_cast<uint8_t>((value >> 8) & 255),
                   static_cast<uint8_t>(value & 255));
}

void NativeUtils::appendCubicBezier(std::size_t startIndex, std::vector<Vec2>& points, Vec2 from,
                                    Vec2 control1, Vec2 control2, Vec2 to, int count) {
    if (count <= 0) {
        return;
    }
    // The list is only ever grown, so points outside the written range survive.
    if (points.size() < startIndex + static_cast<std::size_t>(count)) {
        points.resize(startIndex + static_cast<std::size_t>(count));
    }
    const float step = 1.0f / static_cast<float>(count);
    float t = 0;
    for (int i = 0; i < count; ++i) {
        // The four weights add up to 1: at t = 0 the point is `from`, at t = 0.5 they are 1/8,
        // 3/8, 3/8 and 1/8.
        const float u = 1 - t;
        const float a = u * u * u;
        const float b = 3 * u * u * t;
        const float c = 3 * u * t * t;
        const float d = t * t * t;
        points[startIndex + static_cast<std::size_t>(i)] =
            Vec2(a * from.x + b * control1.x + c * control2.x + d * to.x,
                 a * from.y + b * control1.y + c * control2.y + d * to.y);
        t += step;
    }
}

std::vector<Vec2> NativeUtils::roundedRectPolygon(Size size, float radius, int segments) {
    const int n = std::max(1, segments);
    const float w = size.width;
    const float h = size.height;
    const float r = radius;
    // How far the inner control points sit from the corner: the usual quarter-circle fit.
    const float c = r * 0.44777155f;
    const std::size_t corner = static_cast<std::size_t>(n);
    std::vector<Vec2> points(4 * corner + 1);
    // The corners run counter-clockwise with y upwards. The step from the last sample of one
    // corner to the first of the next draws the straight side, and the copied first point closes
    // the outline.
    appendCubicBezier(0, points, {0, r}, {0, c}, {c, 0}, {r, 0}, n);
    appendCubicBezier(corner, points, {w - r, 0}, {w - c, 0}, {w, c}, {w, r}, n);
    appendCubicBezier(2 * corner, points, {w, h - r}, {w, h - c}, {w - c, h}, {w - r, h}, n);
    appendCubicBezier(3 * corner, points, {r, h}, {c, h}, {0, h - c}, {0, h - r}, n);
    points[4 * corner] = points[0];
    return points;
}

RefPtr<ClippingNode> NativeUtils::createRoundedRectMaskNode(Size size, float radius, float borderWidth,
                                                            Color4B borderColor, int segments) {
    auto stencil = DrawNode::create();
    stencil->drawPolygon(roundedRectPolygon(size, radius, segments), Color4B(255, 255, 255, 255), borderWidth,
                         borderColor);
    return ClippingNode::create(stencil);
}
