/*
 * Fills a modal sheet at the bottom edge with one list whose rows, row count and tap handling come
 * from functions the owner sets. The list calls back into the sheet for its data, and those calls
 * ask the owner's functions afresh, so a reload shows whatever they return at that moment. Taps
 * travel the other way, from the list to the owner's handler, once the row has been checked.
 */
#include "ui/ListSheet.h"

#include "engine/Label.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// The block that holds a row's icon, in the design frame.
constexpr float kIconBlock = 164;

Color4B opaque(Color3B c) {
    return Color4B(c.r, c.g, c.b, 255);
}

} // namespace

RefPtr<ListSheet> ListSheet::create(const Layout& layout) {
    return createWith<ListSheet>(layout);
}

bool ListSheet::init(const Layout& layout) {
    if (!ModalSheet::init(layout.sheetSize, Edge::Bottom, layout.dimOpacity)) {
        return false;
    }
    rowHeight = layout.rowHeight;
    const Size size = layout.sheetSize;
    getSheet()->addChild(LayerColor::create(opaque(layout.background), size.width, size.height), 0);
    list = ListView::create(this, Size(size.width, layout.listHeight));
    list->setDelegate(this);
    list->setFillOrder(ListView::FillOrder::TopDown);
    list->setPosition(0, layout.listBottom);
    getSheet()->addChild(list, 1);
    return true;
}

void ListSheet::showRows() {
    list->reloadData(ListView::ReloadOffset::Reset);
    // The reload has already run, so a sheet that is up changes its rows in place and only a
    // hidden one slides in.
    if (!isShown()) {
        show();
    }
}

std::size_t ListSheet::numberOfRows(ListView*) {
    return rowCount ? rowCount() : 0;
}

Size ListSheet::sizeForRow(ListView* shown, std::size_t) {
    return Size(shown->getViewSize().width, rowHeight);
}

RefPtr<ListViewCell> ListSheet::cellForRow(ListView* shown, std::size_t row) {
    RefPtr<ListViewCell> cell = makeRow ? makeRow(row) : nullptr;
    // Without makeRow, or when it returns null, the list gets a blank cell of the normal row size.
    if (!cell) {
        cell = ListViewCell::create();
        cell->setContentSize(sizeForRow(shown, row));
    }
    return cell;
}

void ListSheet::onCellTouched(ListView*, ListViewCell* cell, Vec2 pointInCell) {
    // The count is asked again because it may have shrunk since the reload; rowCallback then gets
    // only an index the owner still has.
    if (cell && cell->hasRow() && cell->getRow() < numberOfRows(list.get()) && rowCallback) {
        rowCallback(cell->getRow(), pointInCell);
    }
}

RefPtr<ListViewCell> ListSheet::makeIconRow(const IconRow& row, Size rowSize, float gap, Vec2 scale) {
    auto cell = ListViewCell::create();
    cell->setContentSize(rowSize);
    // The gap stays uncoloured: a row 136.8 high with a gap of 2 gets a background 134.8 high.
    const float height = rowSize.height - gap;
    auto background = LayerColor::create(opaque(theme::AccentGreen), rowSize.width, height);
    cell->addChild(background, 0);
    auto iconBlock = LayerColor::create(opaque(row.iconBlock), kIconBlock * scale.x, height);
    background->addChild(iconBlock, 0);
    if (row.strip) {
        auto strip = LayerColor::create(opaque(theme::BarGrey), 2 * scale.y, height);
        strip->setPosition(kIconBlock * scale.x, 0);
        background->addChild(strip, 1);
    }
    auto icon = Sprite::create(row.icon);
    if (icon) {
        icon->setScale(scale.y);
        icon->setPosition(kIconBlock / 2 * scale.x, height / 2);
        iconBlock->addChild(icon, 1);
    }
    // titleWidth is already in pixels, so only the font size is scaled here.
    auto title =
        Label::createWithTTF(row.title, theme::FontBold, row.designFontSize * scale.y,
                             Size(row.titleWidth, height), TextHAlignment::Left, TextVAlignment::Center);
    title->setOverflow(LabelOverflow::Shrink);
    title->setWrap(LabelWrap::Off);
    title->setTextColor(Color4B(255, 255, 255, 255));
    title->setAnchorPoint({0, 0.5f});
    title->setPosition((kIconBlock + 10) * scale.x, height / 2);
    background->addChild(title, 1);
    return cell;
}
