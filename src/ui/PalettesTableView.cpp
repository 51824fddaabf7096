/*
 * Shows the palettes in a clipped panel and keeps track of the one marked swatch. init builds the
 * fixed layers and an empty list; loadInterface then copies the palettes and the chosen indexes
 * from PalettesManager, reloads the list and scrolls it. From then on the row and tap methods work
 * on those copies, so a change in the manager shows after the next load. A tap updates the marks
 * and indexes here first and then goes to the delegate. The shadow comes and goes with visibility.
 */
#include "ui/PalettesTableView.h"

#include "data/PalettesManager.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "ui/Theme.h"
#include "utils/NativeUtils.h"

#include <algorithm>

using namespace engine;

namespace {

constexpr const char* kTransparentPixel = "images/PalettesTableView/palettesTransparentPixel.png";
constexpr const char* kPanelShadow = "images/PalettesTableView/palettesTableViewShadow.png";
constexpr const char* kTopShadow = "images/PalettesTableView/palettesTopShadow.png";
constexpr const char* kTitle = "Palettes";
constexpr float kTitleFontSize = 34;
constexpr int kCornerSegments = 30;
constexpr int kRowsInSight = 3;
constexpr float kShadowDetail = 0.5f;

// A transparent button stretched over `area`, centred at `centre`.
RefPtr<ImageButton> transparentButton(Size area, Vec2 centre) {
    RefPtr<ImageButton> button = ImageButton::create(kTransparentPixel);
    const Size image = button->getContentSize();
    // The picture is stretched to the area by scaling: one of 2 by 2 over 584 by 952 gets scales
    // 292 and 476. Without a picture size the division is impossible, so the button takes the area
    // as its content size instead.
    if (image.width > 0 && image.height > 0) {
        button->setScale(area.width / image.width, area.height / image.height);
    } else {
        button->setContentSize(area);
    }
    button->setZoomScale(0);
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(centre);
    return button;
}

} // namespace

RefPtr<PalettesTableView> PalettesTableView::create(Size size, Vec2 centre) {
    return createWith<PalettesTableView>(size, centre);
}

bool PalettesTableView::init(Size panelSize, Vec2 centre) {
    size = panelSize;
    setContentSize(size);
    setAnchorPoint({0.5f, 0.5f});
    setPosition(centre);
    // The smaller ratio lets the design fit both ways: a panel of 584 by 520 gives min(1, 0.5) =
    // 0.5.
    scale = std::min(size.width / kDesignWidth, size.height / kDesignHeight);

    // Everything beside the panel: the screen's centre in the panel's coordinates.
    const Size visible = Director::getInstance().getVisibleSize();
    // The panel's lower left corner in its parent. With centre (400, 300), size 200 by 100 and a
    // screen of 800 by 600 it is (300, 250), so the catcher's centre becomes (100, 50) inside the
    // panel.
    const Vec2 origin(centre.x - size.width / 2, centre.y - size.height / 2);
    dismissButton =
        transparentButton(visible, Vec2(visible.width / 2 - origin.x, visible.height / 2 - origin.y));
    dismissButton->addTouchEventListener([this](Ref*, TouchEventType type) {
        if (type == TouchEventType::Ended && delegate) {
            delegate->onTapDismissPalettesTableViewCallback(this);
        }
    });
    // Order 0 keeps the catcher under the shadow (1) and the panel (2), so the panel gets its own
    // taps first.
    addChild(dismissButton, 0);

    // The shadow is made when the picker shows (setVisible, loadInterface).

    mask = NativeUtils::createRoundedRectMaskNode(size, kCornerRadius * scale, 0, Color4B(0, 0, 0, 0),
                                                  kCornerSegments);
    addChild(mask, 2);
    mask->addChild(LayerColor::create(Color4B(theme::White, 255), size.width, size.height), 0);

    const float header = kHeaderHeight * scale;
    auto topShadow = Sprite::createScaled(kTopShadow, scale);
    topShadow->setPosition(size.width / 2, size.height - header / 2);
    mask->addChild(topShadow, 1);
    auto headerBar = LayerColor::create(Color4B(theme::White, 255), size.width, header);
    headerBar->setPosition(0, size.height - header);
    mask->addChild(headerBar, 2);
    auto title = Label::createWithTTF(kTitle, theme::FontBold, kTitleFontSize * scale);
    title->setColor(theme::Black);
    title->setPosition(size.width / 2, header / 2);
    headerBar->addChild(title);

    const Size listSize(size.width, size.height - header);
    // Taps between the rows stay in the panel.
    mask->addChild(transparentButton(listSize, Vec2(listSize.width / 2, listSize.height / 2)), 3);

    rowHeight = PaletteRowViewCell::kDesignHeight * scale;
    // Three rows share the list with four gaps, one above each and one left at the bottom. At
    // design size that is (952 - 3 * 258) / 4 = 44.5. Height beyond the design's proportions
    // widens the gaps, not the rows.
    rowGap = std::max(0.f, (listSize.height - kRowsInSight * rowHeight) / (kRowsInSight + 1));
    list = ListView::create(this, listSize);
    list->setDelegate(this);
    list->setFillOrder(ListView::FillOrder::TopDown);
    mask->addChild(list, 4);
    return true;
}

void PalettesTableView::setVisible(bool visible) {
    LifecycleNode::setVisible(visible);
    if (!visible) {
        if (shadow) {
            shadow->removeFromParent();
            shadow = nullptr;
        }
        ClippingNode::releasePictures(this);
        return;
    }
    // A picker that is not running yet gets no shadow here; loadInterface calls this again on
    // entering. The test for an existing shadow keeps repeated calls from stacking a second one.
    if (!shadow && isRunning()) {
        // The soft shadow is kept at half the pixels it is drawn with each way (a blur scaled up
        // smoothly shows no difference), not at the file's four times as many.
        shadow = Sprite::createScaled(kPanelShadow, scale, kShadowDetail);
        shadow->setPosition(size.width / 2, size.height / 2);
        addChild(shadow, 1);
    }
}

void PalettesTableView::loadInterface() {
    if (isVisible()) {
        setVisible(true); // the shadow
    }
    PalettesManager* manager = PalettesManager::sharedInstance();
    // The copies must be in place before reloadData, because the row methods read them. Scrolling
    // comes last, as the reload resets the offset.
    palettes = manager->palettes;
    currentPaletteIndex = manager->currentPaletteIndex();
    markedColorIndex = manager->currentColorIndex();
    list->reloadData(ListView::ReloadOffset::Reset);
    scrollToCurrentPalette();
}

void PalettesTableView::scrollToCurrentPalette() {
    if (palettes.empty()) {
        return;
    }
    const float unit = rowHeight + rowGap;
    // With no current palette (-1) the list goes to the first one.
    const int index = std::max(0, currentPaletteIndex);
    const float n = static_cast<float>(palettes.size()) - static_cast<float>(index);
    // Offset 0 shows the end of the list and negative values show earlier rows. With 10 palettes,
    // a unit of 302.5 and a view 952 high, index 2 leaves n = 8 rows, so y = 952 - 2420 = -1468
    // puts that row at the top. Index 8 leaves two rows, 605 high; the positive 347 is cut to 0,
    // so the list stops at its end.
    const float y = std::min(0.f, list->getViewSize().height - n * unit);
    list->setContentOffset(Vec2(0, y), ListView::Animated::Yes);
}

std::size_t PalettesTableView::numberOfRows(ListView*) {
    return palettes.size();
}

Size PalettesTableView::sizeForRow(ListView*, std::size_t) {
    // Must equal the unit in scrollToCurrentPalette, or the scroll would miss the row's top.
    return Size(size.width, rowHeight + rowGap);
}

RefPtr<ListViewCell> PalettesTableView::cellForRow(ListView* view, std::size_t row) {
    // The cast holds because this method creates the list's cells, and with one type. An empty
    // result means there is nothing to reuse.
    RefPtr<PaletteRowViewCell> cell = static_cast<PaletteRowViewCell*>(view->dequeueCell());
    if (!cell) {
        cell = PaletteRowViewCell::create(Size(PaletteRowViewCell::kDesignWidth * scale, rowHeight),
                                          PaletteRowViewCell::Swatches::Large);
    }
    // The row sits at the bottom of its cell; the gap above it separates it from the one before.
    cell->rowIndex = static_cast<int>(row);
    const bool current = static_cast<int>(row) == currentPaletteIndex;
    // Palette and mark are both set each time, so a reused cell does not keep the mark of the row
    // it showed before.
    cell->setPaletteObject(palettes[row], current ? markedColorIndex : -1);
    return cell;
}

PaletteRowViewCell* PalettesTableView::visibleRow(int index) const {
    // Checked before the cast, which would turn -1 into the largest std::size_t.
    if (index < 0) {
        return nullptr;
    }
    return static_cast<PaletteRowViewCell*>(list->cellAtRow(static_cast<std::size_t>(index)));
}

void PalettesTableView::onCellTouched(ListView*, ListViewCell* cell, Vec2 pointInCell) {
    auto* row = static_cast<PaletteRowViewCell*>(cell);
    PaletteItemView* item = row->swatchAt(pointInCell);
    if (!item) {
        return;
    }
    // Needs the old currentPaletteIndex, so it runs before the assignment below. A row out of
    // sight needs no clearing: cellForRow decides its mark from the new index when it returns.
    // Within the same row, markSwatch moves the mark by itself.
    if (PaletteRowViewCell* previous = visibleRow(currentPaletteIndex); previous && previous != row) {
        previous->markSwatch(-1);
    }
    row->markSwatch(item->colorIndex);
    currentPaletteIndex = row->rowIndex;
    markedColorIndex = item->colorIndex;
    // Told last, so the delegate finds the new choice in the getters.
    if (delegate) {
        delegate->onTapPaletteItemPalettesTableViewCallback(this, row, item);
    }
}
