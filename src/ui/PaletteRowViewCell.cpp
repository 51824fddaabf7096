/*
 * Lays out a title and two centred rows of swatches once, then refills them for each palette the
 * row is given. init creates all the swatches hidden; setPaletteObject shows as many as the
 * palette has colours and sets the mark through markSwatch. isValid follows that visibility, and
 * swatchAt relies on it to pass over hidden swatches.
 */
#include "ui/PaletteRowViewCell.h"

#include "ui/Theme.h"

#include <algorithm>

using namespace engine;

namespace {

constexpr float kTitleFontSize = 34;
constexpr float kTitleBottomGap = 5;
constexpr float kLargeSwatch = 72;
constexpr float kSmallRowGap = 2;

} // namespace

RefPtr<PaletteRowViewCell> PaletteRowViewCell::create(Size size, Swatches swatches) {
    return createWith<PaletteRowViewCell>(size, swatches);
}

bool PaletteRowViewCell::init(Size size, Swatches swatches) {
    if (!ListViewCell::init()) {
        return false;
    }
    setContentSize(size);
    // The smaller ratio is used so that the design fits in both directions.
    const float e = std::min(size.width / kDesignWidth, size.height / kDesignHeight);

    title = Label::createWithTTF("", theme::FontRegular, kTitleFontSize * e, Size(size.width, 0),
                                 TextHAlignment::Center, TextVAlignment::Center);
    title->setOverflow(LabelOverflow::Shrink);
    title->setWrap(LabelWrap::Off);
    title->setColor(theme::Black);
    // The band is as high as one line of the title font.
    const float titleHeight = kTitleFontSize * e * 1.2f;
    title->setPosition(size.width / 2, titleHeight / 2 + kTitleBottomGap * e);
    addChild(title, 1);
    const float band = titleHeight + kTitleBottomGap * e;

    float s = 0;
    float vGap = 0;
    if (swatches == Swatches::Large) {
        s = kLargeSwatch * e;
        // Two rows leave three equal gaps: below, between and above. At the design size the band
        // is 45.8, so the gap is (258 - 45.8 - 144) / 3, about 22.7.
        vGap = (size.height - band - 2 * s) / 3;
    } else {
        vGap = kSmallRowGap;
        // The 6 is three gaps of kSmallRowGap and must change with it. At the design size each
        // swatch is (258 - 45.8 - 6) / 2 = 103.1.
        s = (size.height - band - 6) / 2;
    }
    const float hGap = (size.width - kUpperRowCount * s) / (kUpperRowCount + 1);
    const float lowerY = band + vGap + s / 2;
    const float upperY = lowerY + s + vGap;
    for (int n = 0; n < kSwatchCount; ++n) {
        const bool upper = n < kUpperRowCount;
        const int inRow = upper ? n : n - kUpperRowCount;
        const int count = upper ? kUpperRowCount : kSwatchCount - kUpperRowCount;
        // Both rows use the upper row's gap and are centred on their own width. With large
        // swatches at the design size the gap is 37.3, so the lower row is 400 wide and its first
        // centre is at 92 + 36 = 128, midway between the first two above.
        const float rowWidth = count * s + (count - 1) * hGap;
        const float x = (size.width - rowWidth) / 2 + s / 2 + inRow * (s + hGap);
        auto item = PaletteItemView::create(s);
        item->colorIndex = n;
        item->setTag(n);
        item->setPosition(x, upper ? upperY : lowerY);
        item->setVisible(false);
        addChild(item, 1);
        items[static_cast<std::size_t>(n)] = item;
    }
    return true;
}

void PaletteRowViewCell::setPaletteObject(PaletteObject* object, int markedIndex) {
    palette = object;
    title->setString(object ? object->title : std::string());
    // A null palette counts as having no colours, so each swatch is hidden and the title is empty.
    const std::size_t colours = object ? object->colors.size() : 0;
    for (int n = 0; n < kSwatchCount; ++n) {
        PaletteItemView* item = items[static_cast<std::size_t>(n)].get();
        const bool present = static_cast<std::size_t>(n) < colours;
        item->isValid = present;
        item->setVisible(present);
        if (present) {
            item->setColor(object->colors[static_cast<std::size_t>(n)]);
        }
    }
    // An index beyond the palette's colours clears the mark: index 6 with four colours becomes -1.
    markSwatch(markedIndex >= 0 && static_cast<std::size_t>(markedIndex) < colours ? markedIndex : -1);
}

PaletteItemView* PaletteRowViewCell::getPaletteItemView(int index) const {
    if (index < 0 || index >= kSwatchCount) {
        return nullptr;
    }
    return items[static_cast<std::size_t>(index)].get();
}

PaletteItemView* PaletteRowViewCell::swatchAt(Vec2 point) const {
    for (const RefPtr<PaletteItemView>& item : items) {
        // The test uses the square box, so a touch in a corner outside the circle still counts.
        if (item->isValid && item->getBoundingBox().containsPoint(point)) {
            return item.get();
        }
    }
    return nullptr;
}

void PaletteRowViewCell::markSwatch(int index) {
    for (int n = 0; n < kSwatchCount; ++n) {
        // Marks the match and clears the others in one pass; -1 matches no swatch.
        items[static_cast<std::size_t>(n)]->setMarked(n == index);
    }
    selectedIndex = index;
}
