#pragma once

#include "engine/ClippingNode.h"
#include "engine/ImageButton.h"
#include "engine/Label.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "objects/PaletteObject.h"
#include "ui/LifecycleNode.h"
#include "ui/PaletteItemView.h"
#include "ui/PaletteRowViewCell.h"

class PalettesTableView;

// Told what the manager did in the colour picker. The picker never hides itself.
class PalettesTableViewDelegate {
public:
    virtual ~PalettesTableViewDelegate() = default;
    // A swatch was tapped; it is marked already. The row's rowIndex is the palette's index.
    virtual void onTapPaletteItemPalettesTableViewCallback(PalettesTableView* view, PaletteRowViewCell* row,
                                                           PaletteItemView* item) = 0;
    // A tap outside the panel.
    virtual void onTapDismissPalettesTableViewCallback(PalettesTableView* view) = 0;
};

// The colour picker: a rounded white panel with the title "Palettes" over a scrolling list of the
// shipped palettes, three rows in sight, palette 0 at the top. It shows the palette and colour
// chosen last (PalettesManager) and scrolls to that palette each time it enters; choosing only
// marks the swatch and tells the delegate, which stores the choice.
//
// The node is the panel's size, anchored at its centre; a transparent catcher under it covers
// the whole screen, so a tap beside the panel dismisses it and reaches nothing beneath.
class PalettesTableView : public LifecycleNode,
                          public engine::ListViewDataSource,
                          public engine::ListViewDelegate {
public:
    static constexpr float kDesignWidth = 584;
    static constexpr float kDesignHeight = 1040;
    static constexpr float kHeaderHeight = 88;
    static constexpr float kCornerRadius = 20;

    static engine::RefPtr<PalettesTableView> create(engine::Size size, engine::Vec2 centre);

    void setDelegate(PalettesTableViewDelegate* value) { delegate = value; }
    PalettesTableViewDelegate* getDelegate() const { return delegate; }

    // What entering does: reads the palettes and the chosen colour again and scrolls to it. The
    // owner calls it when it shows the picker again.
    void refresh() { loadInterface(); }
    // Shows the chosen palette at the top of the list (as far as the list scrolls).
    void scrollToCurrentPalette();

    std::size_t numberOfRows(engine::ListView* list) override;
    engine::Size sizeForRow(engine::ListView* list, std::size_t row) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* list, std::size_t row) override;
    void onCellTouched(engine::ListView* list, engine::ListViewCell* cell, engine::Vec2 pointInCell) override;

    const engine::RefVector<PaletteObject>& getPalettes() const { return palettes; }
    int getCurrentPaletteIndex() const { return currentPaletteIndex; }
    int getMarkedColorIndex() const { return markedColorIndex; }
    engine::ListView* getList() const { return list.get(); }
    engine::ImageButton* getDismissButton() const { return dismissButton.get(); }
    // The cell on screen that shows palette `index`, or null.
    PaletteRowViewCell* visibleRow(int index) const;
    float getRowHeight() const { return rowHeight; }
    float getRowGap() const { return rowGap; }
    // Hidden, the picker keeps no pictures (its shadow, the clipped panel and swatches, some
    // megabytes); shown again, it draws them anew.
    void setVisible(bool visible) override;
    engine::Sprite* getShadow() const { return shadow.get(); }

protected:
    PalettesTableView() : LifecycleNode(ReleaseOnExit::No) {}
    friend class engine::Node;
    bool init(engine::Size size, engine::Vec2 centre);
    void loadInterface() override;

private:
    engine::Size size;
    float scale = 1;
    float rowHeight = 0;
    float rowGap = 0;
    engine::RefVector<PaletteObject> palettes;
    int currentPaletteIndex = -1;
    int markedColorIndex = -1;
    engine::RefPtr<engine::ImageButton> dismissButton;
    engine::RefPtr<engine::ClippingNode> mask;
    engine::RefPtr<engine::Sprite> shadow;
    engine::RefPtr<engine::ListView> list;
    PalettesTableViewDelegate* delegate = nullptr;
};
