#pragma once

#include "core/Geometry.h"
#include "core/Ref.h"
#include "engine/ClippingNode.h"

#include <string>
#include <vector>

// Money texts, colour texts and the rounded-corner masks of tiles and cards.
class NativeUtils {
public:
    NativeUtils() = delete;

    // An amount for display: "," between groups of three digits, "." and two decimals, no
    // currency sign; cents rounded half away from zero (1234567.5 -> "1,234,567.50",
    // 999.999 -> "1,000.00", -0.004 -> "-0.00").
    static std::string currencyWithFullFormat(double amount);

    // Six hexadecimal digits without a prefix ("8ac556") as a colour. Only the first six
    // characters count; reading stops at the first character that is not a hexadecimal
    // digit, so text that starts with none gives black.
    static engine::Color3B color3BFromHexString(const std::string& text);

    // A clipping node whose stencil is a rounded rectangle of `size` with corners of
    // `radius`, drawn filled white with the given border; content added to it shows only
    // inside the rounded rectangle. Each corner is sampled at `segments` points (at least 1),
    // so the stencil has 4 x segments + 1 points.
    static engine::RefPtr<engine::ClippingNode> createRoundedRectMaskNode(engine::Size size, float radius,
                                                                          float borderWidth,
                                                                          engine::Color4B borderColor,
                                                                          int segments);

    // The stencil polygon of createRoundedRectMaskNode: corners bottom-left, bottom-right,
    // top-right, top-left, then the first point again.
    static std::vector<engine::Vec2> roundedRectPolygon(engine::Size size, float radius, int segments);

    // Writes `count` points of the cubic Bezier curve from `from` to `to` into `points`,
    // starting at `startIndex` (the list grows when it is too short): t = 0, 1/count, ...,
    // (count - 1)/count, so the end point itself is left to the next piece of the outline.
    static void appendCubicBezier(std::size_t startIndex, std::vector<engine::Vec2>& points,
                                  engine::Vec2 from, engine::Vec2 control1, engine::Vec2 control2,
                                  engine::Vec2 to, int count);
};
