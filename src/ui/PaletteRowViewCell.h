#pragma once

#include "engine/Label.h"
#include "engine/ListViewCell.h"
#include "objects/PaletteObject.h"
#include "ui/PaletteItemView.h"

#include <array>

// One palette in the picker: its title along the bottom and up to nine swatches above it, five
// in the upper row (colours 0 to 4) and four in the lower row (5 to 8). Swatches beyond the
// palette's colours are hidden; colours beyond the ninth are not offered.
class PaletteRowViewCell : public engine::ListViewCell {
public:
    static constexpr int kSwatchCount = 9;
    static constexpr int kUpperRowCount = 5;
    // The row's design size; swatches and fonts scale with the row.
    static constexpr float kDesignWidth = 584;
    static constexpr float kDesignHeight = 258;

    enum class Swatches { Small, Large };

    static engine::RefPtr<PaletteRowViewCell> create(engine::Size size, Swatches swatches);

    // Shows `palette` with swatch `markedIndex` marked (-1: none).
    void setPaletteObject(PaletteObject* palette, int markedIndex);
    PaletteObject* getPaletteObject() const { return palette.get(); }
    // The swatch tagged `index`; null above 8 or below 0.
    PaletteItemView* getPaletteItemView(int index) const;
    // The visible swatch whose box holds `point` (in the row's coordinates), or null.
    PaletteItemView* swatchAt(engine::Vec2 point) const;
    // Marks swatch `index` alone (-1 clears the mark).
    void markSwatch(int index);

    int rowIndex = -1;
    int selectedIndex = -1;
    engine::Label* getTitleLabel() const { return title.get(); }

protected:
    PaletteRowViewCell() = default;
    friend class engine::Node;
    bool init(engine::Size size, Swatches swatches);

private:
    engine::RefPtr<PaletteObject> palette;
    engine::RefPtr<engine::Label> title;
    std::array<engine::RefPtr<PaletteItemView>, kSwatchCount> items;
};
