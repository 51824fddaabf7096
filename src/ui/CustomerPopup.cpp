/*
 * Lays out a table and its chairs as tappable tiles on a sheet at the bottom edge. init() builds
 * the sheet, the header and a fixed pool of hidden seat tiles; reloadData() then places as many as
 * the table needs, and rebuilds the table tile and the spare-chair box. Tile i of the pool shows
 * position i + 1, because position 0 belongs to the table tile. Taps come back from the tiles
 * through the item delegate, are filtered here and go on to the popup's own delegate.
 */
#include "ui/CustomerPopup.h"

#include "data/LanguageManager.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "ui/OAButton.h"
#include "ui/Tap.h"
#include "ui/Theme.h"
#include "utils/NativeUtils.h"
#include "utils/SoundUtils.h"

#include <algorithm>

using namespace engine;

namespace {
// Sizes are in design units and must be multiplied by the popup's scale before use.
constexpr float kHeaderHeight = 79;
constexpr float kTileSide = 74;
constexpr float kSeatGap = 27;
constexpr float kRowGap = 14;
constexpr float kCaptionHeight = 44;
constexpr Color3B kSpareBoxColor{215, 215, 215};
constexpr const char* kCloseIcon = "images/icos/ico_order_uncheck.png";

// Panel height in design units: header, seat row, table, seat row, spare-chair box, margins.
constexpr float kPanelHeight = kHeaderHeight + kRowGap + kTileSide + kRowGap + (3 * kTileSide + 2 * kRowGap) +
                               kRowGap + kTileSide + 2 * kRowGap +
                               (kCaptionHeight + kTileSide + 2 * kRowGap) + 2 * kRowGap;
} // namespace

RefPtr<CustomerPopup> CustomerPopup::create() {
    return createWith<CustomerPopup>();
}

bool CustomerPopup::init() {
    if (!LifecycleNode::init()) {
        return false;
    }
    const Size visible = Director::getInstance().getVisibleSize();
    // The smaller ratio wins, so the plan fits both ways: a 1280 x 1136 view gives min(2, 1) = 1.
    scale = std::min(visible.width / 640.f, visible.height / 1136.f);
    // The width is the full view, not a scaled 640. kPanelHeight adds up to 721, so any change to
    // the rows in reloadData() has to be matched there.
    panelSize = Size(visible.width, kPanelHeight * scale);
    setContentSize(visible);

    sheet = ModalSheet::create(panelSize, ModalSheet::Edge::Bottom);
    if (!sheet) {
        return false;
    }
    sheet->dismissCallback = [this] { tapClose(); };
    addChild(sheet.get(), 0);
    Node* panel = sheet->getSheet();
    panel->addChild(LayerColor::create(Color4B(theme::White, 255), panelSize.width, panelSize.height), 0);

    const float header = kHeaderHeight * scale;
    auto bar = LayerColor::create(Color4B(theme::BarGrey, 255), panelSize.width, header);
    bar->setPosition(0, panelSize.height - header);
    panel->addChild(bar, 1);
    headerLabel =
        Label::createWithTTF("", theme::FontBold, 52 * scale, Size(panelSize.width - 2 * header, header),
                             TextHAlignment::Left, TextVAlignment::Center);
    headerLabel->setOverflow(LabelOverflow::Shrink);
    headerLabel->setWrap(LabelWrap::Off);
    headerLabel->setTextColor(Color4B(255, 255, 255, 255));
    headerLabel->setAnchorPoint({0, 0.5f});
    headerLabel->setPosition(20 * scale, header / 2);
    bar->addChild(headerLabel, 1);

    auto closeBlock = LayerColor::create(Color4B(theme::AlertOrange, 255), header, header);
    closeBlock->setPosition(panelSize.width - header, 0);
    bar->addChild(closeBlock, 1);
    closeButton = ImageButton::create(kCloseIcon);
    if (closeButton) {
        closeButton->setScale(scale);
        closeButton->setPosition(header / 2, header / 2);
        // Goes straight to the delegate instead of through tapClose(), which plays a click of its
        // own.
        tap::onTap(closeButton.get(), [this] {
            if (delegate) {
                RefPtr<CustomerPopup> keep(this);
                delegate->onTapDismissCustomerPopupCallback(this);
            }
        });
        closeBlock->addChild(closeButton, 1);
    }

    // The pool is filled once and reused by each reload. At most 12 seats and 6 spare chairs are
    // placed, so the highest index used is 17, within the 19 tiles made here. Raising either
    // maximum means checking this count again.
    for (int i = 0; i < kSeatTileCount; ++i) {
        RefPtr<CustomerItemView> tile =
            CustomerItemView::create(Size(kTileSide * scale, kTileSide * scale), CustomerTileShape::Seat);
        if (!tile) {
            return false;
        }
        tile->setDelegate(this);
        tile->setVisible(false);
        panel->addChild(tile, 3, i);
        seatTiles.push_back(tile);
    }
    return true;
}

void CustomerPopup::setHeaderString(const std::string& text) {
    headerLabel->setString(text);
}

CustomerItemView* CustomerPopup::getSeatTile(int i) const {
    if (i < 0 || i >= static_cast<int>(seatTiles.size())) {
        return nullptr;
    }
    return seatTiles[static_cast<std::size_t>(i)].get();
}

std::vector<CustomerItemView*> CustomerPopup::getVisibleTiles() const {
    std::vector<CustomerItemView*> tiles;
    // There is no table tile before the first reloadData().
    if (tableTile && tableTile->isVisible()) {
        tiles.push_back(tableTile.get());
    }
    for (const auto& tile : seatTiles) {
        if (tile->isVisible()) {
            tiles.push_back(tile.get());
        }
    }
    return tiles;
}

void CustomerPopup::showPosition(CustomerItemView* tile, CustomerObject* position) {
    // A tile without a position is still shown, grey and without a name, so the plan keeps its
    // full number of chairs; taps on it are ignored in onTapCustomerItemViewCallback().
    tile->setVisible(true);
    tile->setCustomerObject(position);
    if (position && position->isSelected) {
        tile->setOn();
    } else {
        tile->setOff();
    }
}

void CustomerPopup::reloadData(TableObject* table, const RefVector<CustomerObject>& positions) {
    if (!table) {
        return;
    }
    // Keeps its own copy: the tiles point at these positions without retaining them.
    shownPositions = positions;
    Node* panel = sheet->getSheet();
    const float s = scale;
    const float t = kTileSide * s;
    const float g = kSeatGap * s;
    const float rg = kRowGap * s;

    // With an odd count the extra seat goes to the upper row: 5 seats give 3 above and 2 below.
    // The table is as wide as the upper row plus margins, but never narrower than two seats. At
    // scale 1, 5 seats make it 3 * 74 + 2 * 27 + 28 = 304 wide.
    const int seats = std::clamp(table->seatCount, 0, kMaxSeats);
    const int top = (seats + 1) / 2;
    const int bottom = seats / 2;
    const int across = std::max(top, 2);
    const float tableWidth = static_cast<float>(across) * t + static_cast<float>(across - 1) * g + 2 * rg;
    // The height is capped at 250 design units and never exceeds the width, so a small table is
    // square: 2 seats give 203 x 203.
    const float tableHeight = std::min(3 * t + 2 * rg, tableWidth);
    const float tableX = (panelSize.width - tableWidth) / 2;

    const float topRowY = panelSize.height - kHeaderHeight * s - rg - t;
    // The middle band is always 250 units high, and a lower table is centred in it: one of 203
    // moves up by 23.5. Both seat rows therefore stay at the same height whatever the table's
    // size.
    const float tableY = topRowY - rg - (3 * t + 2 * rg) + (3 * t + 2 * rg - tableHeight) / 2;
    const float bottomRowY = topRowY - rg - (3 * t + 2 * rg) - rg - t;

    // A list shorter than the number of chairs yields null here rather than reading past its end.
    auto at = [&positions](int index) -> CustomerObject* {
        return index >= 0 && static_cast<std::size_t>(index) < positions.size()
                   ? positions[static_cast<std::size_t>(index)]
                   : nullptr;
    };

    // The table tile is rebuilt: its size follows the number of seats.
    if (tableTile) {
        tableTile->removeFromParent();
    }
    tableTile = CustomerItemView::create(Size(tableWidth, tableHeight), CustomerTileShape::Table);
    // The delegate has to be set again each time, because the tile is new.
    tableTile->setDelegate(this);
    tableTile->setPosition(tableX, tableY);
    panel->addChild(tableTile, 3);
    showPosition(tableTile.get(), at(0));

    // A row of `count` seats over the table's width; a single seat is centred.
    auto placeRow = [&](int first, int count, float y) {
        // On a panel 640 wide with 5 seats at scale 1, the upper row is 276 wide and starts at
        // 182, the table's edge plus its margin; the lower row is 175 wide and starts at 232.5.
        const float rowWidth = static_cast<float>(count) * t + static_cast<float>(std::max(count - 1, 0)) * g;
        const float startX =
            count == 1 ? (panelSize.width - t) / 2 : std::max(tableX + rg, (panelSize.width - rowWidth) / 2);
        for (int k = 0; k < count; ++k) {
            CustomerItemView* tile = seatTiles[static_cast<std::size_t>(first + k)].get();
            tile->setPosition(startX + static_cast<float>(k) * (t + g), y);
            showPosition(tile, at(first + k + 1));
        }
    };
    placeRow(0, top, topRowY);
    // The lower row continues in the pool where the upper one ended: with 5 seats it takes tiles 3
    // and 4, which show positions 4 and 5.
    placeRow(top, bottom, bottomRowY);

    // The spare chairs, below the plan in their own box.
    if (spareBox) {
        spareBox->removeFromParent();
    }
    const int spare = std::clamp(table->spareSeats, 0, kMaxSpareChairs);
    const float boxHeight = kCaptionHeight * s + t + 2 * rg;
    // The minimum of 300 leaves room for the caption: 2 chairs need only 229, 6 need 633. With no
    // spare chairs the box is still drawn, empty.
    const float boxWidth =
        std::max(static_cast<float>(spare) * t + static_cast<float>(spare + 1) * g, 300 * s);
    const float boxX = (panelSize.width - boxWidth) / 2;
    const float boxY = 2 * rg;
    spareBox =
        NativeUtils::createRoundedRectMaskNode(Size(boxWidth, boxHeight), 30 * s, 0, Color4B(0, 0, 0, 0), 30);
    spareBox->setPosition(boxX, boxY);
    spareBox->addChild(LayerColor::create(Color4B(kSpareBoxColor, 255), boxWidth, boxHeight), 0);
    auto caption = Label::createWithTTF(localized("lbl_plus_chairs"), theme::FontCond, 32 * s,
                                        Size(boxWidth - 2 * g, kCaptionHeight * s), TextHAlignment::Center,
                                        TextVAlignment::Center);
    caption->setOverflow(LabelOverflow::Shrink);
    caption->setWrap(LabelWrap::Off);
    caption->setTextColor(Color4B(0, 0, 0, 255));
    caption->setAnchorPoint({0.5f, 1});
    caption->setPosition(boxWidth / 2, boxHeight - rg / 2);
    spareBox->addChild(caption, 1);
    panel->addChild(spareBox, 2);
    const float spareRowWidth =
        static_cast<float>(spare) * t + static_cast<float>(std::max(spare - 1, 0)) * g;
    const float spareX = boxX + (boxWidth - spareRowWidth) / 2;
    for (int k = 0; k < spare; ++k) {
        // Spare chairs follow the seats in both pool and list. They are children of the panel, not
        // of the box, so boxX and boxY are part of their coordinates and their higher z-order puts
        // them over it.
        CustomerItemView* tile = seatTiles[static_cast<std::size_t>(seats + k)].get();
        tile->setPosition(spareX + static_cast<float>(k) * (t + g), boxY + rg);
        showPosition(tile, at(seats + k + 1));
    }
    // The rest of the pool is hidden and also loses its pointers, since a position from the
    // previous list may be gone once shownPositions has been replaced.
    for (int i = seats + spare; i < kSeatTileCount; ++i) {
        seatTiles[static_cast<std::size_t>(i)]->setVisible(false);
        seatTiles[static_cast<std::size_t>(i)]->setCustomerObject(nullptr);
    }
}

void CustomerPopup::show() {
    sheet->show();
}

void CustomerPopup::hide(ModalSheet::Animated animated) {
    sheet->hide(animated);
}

void CustomerPopup::tapClose() {
    SoundUtils::playClick();
    if (delegate) {
        // The owner may let go of the popup inside the callback; this reference holds it until the
        // call is over. The other callbacks do the same.
        RefPtr<CustomerPopup> keep(this);
        delegate->onTapDismissCustomerPopupCallback(this);
    }
}

void CustomerPopup::onTapCustomerItemViewCallback(CustomerItemView* item) {
    // Tiles without a position and taps while the sheet isn't shown are dropped before the click,
    // so they make no sound.
    if (!item || !item->getCustomerObject() || !sheet->isShown()) {
        return;
    }
    SoundUtils::playClick();
    if (delegate) {
        RefPtr<CustomerPopup> keep(this);
        delegate->onTapCellCustomerPopupCallback(this, item);
    }
}
