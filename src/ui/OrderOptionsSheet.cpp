/*
 * Builds a bottom sheet of tappable rows from a constant table and hands each tap back as an enum
 * value. init first copies the table into option objects, then derives the sheet's size from their
 * number, and last installs the callbacks that count, draw and answer rows. Those callbacks read
 * the same vector, so a row's index picks its icon, its title and the option it reports.
 */
#include "ui/OrderOptionsSheet.h"

#include "data/LanguageManager.h"

using namespace engine;

namespace {

struct OptionEntry {
    OrderOptionsSheet::Option option;
    const char* titleKey;
    const char* icon;
};
constexpr OptionEntry kOptions[] = {
    {OrderOptionsSheet::FreeDish, "lbl_individual_meal", "images/icos/ico_order_free_dish.png"},
    {OrderOptionsSheet::DiscountReceipt, "lbl_discount_receipt", "images/icos/ico_order_discount_receipt.png"},
    {OrderOptionsSheet::SplitReceipt, "lbl_split_receipt", "images/icos/ico_order_split_receipt.png"},
    {OrderOptionsSheet::SplitTable, "lbl_split_table", "images/icos/ico_order_split_table.png"},
    {OrderOptionsSheet::CourseTitle, "lbl_order_sequence", "images/icos/ico_setting_order_sequence_title.png"},
    {OrderOptionsSheet::Exit, "lbl_exit", "images/icos/ico_exit.png"},
};

} // namespace

RefPtr<OrderOptionsSheet> OrderOptionsSheet::create(Size visible, float menuTop, Vec2 scale) {
    return createWith<OrderOptionsSheet>(visible, menuTop, scale);
}

bool OrderOptionsSheet::init(Size visible, float menuTop, Vec2 scale) {
    for (const OptionEntry& entry : kOptions) {
        auto option = OptionObject::create();
        // The enum value travels with the row, so the table can be reordered without changing what
        // a tap reports.
        option->actionId = entry.option;
        option->title = localized(entry.titleKey);
        option->iconPath = entry.icon;
        option->isEnabled = true;
        options.pushBack(option);
    }
    const float gap = 2 * scale.y;
    // The ten units are five gaps of two: with menuTop 510 and scale 1 a row is (510 - 10) / 5 =
    // 100 high, 102 with its gap, and five fill the 510. The six options here make the list 612
    // and the sheet 614 high.
    const float rowHeight = (menuTop - 10 * scale.y) / 5;
    Layout layout;
    layout.listBottom = gap;
    layout.listHeight = (rowHeight + gap) * static_cast<float>(options.size());
    layout.rowHeight = rowHeight + gap;
    layout.sheetSize = Size(visible.width, layout.listHeight + gap);
    layout.background = theme::BarGrey;
    if (!ListSheet::init(layout)) {
        return false;
    }
    rowCount = [this] { return options.size(); };
    makeRow = [this, visible, rowHeight, gap, scale](std::size_t row) -> RefPtr<ListViewCell> {
        if (row >= options.size()) {
            return nullptr;
        }
        IconRow content;
        content.icon = options[row]->iconPath;
        content.title = options[row]->title;
        content.strip = true;
        content.titleWidth = 466 * scale.x - 4 * scale.y;
        return makeIconRow(content, Size(visible.width, rowHeight + gap), gap, scale);
    };
    rowCallback = [this](std::size_t row, Vec2) {
        // optionCallback is looked up at the tap, so it may be set after create; while it is empty
        // a tap does nothing.
        if (row < options.size() && optionCallback) {
            optionCallback(static_cast<Option>(options[row]->actionId));
        }
    };
    return true;
}
