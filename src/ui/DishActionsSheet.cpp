/*
 * Offers actions for the selected order lines and passes the chosen one to actionCallback. init
 * sets the measures, gives ListSheet the hooks for its rows and adds the fixed bar of three
 * buttons. showFor then refills options from the state of the lines and shows the rows. Drawing
 * and tap handling read that same vector with the same slot numbering, 2 * row + side, and a tap
 * on the bar or on an option ends in report.
 */
#include "ui/DishActionsSheet.h"

#include "data/LanguageManager.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "ui/Tap.h"
#include "ui/Theme.h"

#include <algorithm>
#include <utility>

using namespace engine;

namespace {

Color4B opaque(Color3B c) {
    return Color4B(c.r, c.g, c.b, 255);
}

} // namespace

RefPtr<DishActionsSheet> DishActionsSheet::create(Size visible, float height, Vec2 scale) {
    return createWith<DishActionsSheet>(visible, height, scale);
}

bool DishActionsSheet::init(Size visible, float height, Vec2 designScale) {
    scale = designScale;
    width = visible.width;
    rowGap = 2 * scale.y;
    // Five rows and five gaps fill height exactly. With height 510 and scale.y 1, the gap is 2 and
    // a row 100: the list takes 2 to 410, the bar 410 to 510, and the sheet, one gap taller, ends
    // at 512.
    actionRowHeight = (height - 5 * rowGap) / 5;
    Layout layout;
    layout.sheetSize = Size(visible.width, height + rowGap);
    layout.listBottom = rowGap;
    layout.listHeight = 4 * (actionRowHeight + rowGap);
    layout.rowHeight = actionRowHeight + rowGap;
    layout.dimOpacity = 0;
    if (!ListSheet::init(layout)) {
        return false;
    }
    // Four rows give eight slots, while showFor adds at most seven options; the slots left over
    // are drawn blank.
    rowCount = [] { return std::size_t{4}; };
    makeRow = [this](std::size_t row) { return makeOptionRow(row); };
    rowCallback = [this](std::size_t row, Vec2 point) {
        // The left half of row 1 is slot 2, its right half slot 3. The bounds check below ignores
        // taps on blank slots.
        const std::size_t index = 2 * row + (point.x < getList()->getViewSize().width / 2 ? 0 : 1);
        if (index < options.size()) {
            report(static_cast<Action>(options[index]->actionId));
        }
    };
    // Needs the sheet node, so it comes after ListSheet::init.
    buildBar();
    return true;
}

void DishActionsSheet::report(Action action) {
    if (actionCallback) {
        actionCallback(action);
    }
}

void DishActionsSheet::buildBar() {
    auto bar = LayerColor::create(opaque(theme::BarGrey), width, actionRowHeight);
    bar->setPosition(0, 4 * (actionRowHeight + rowGap) + rowGap);
    getSheet()->addChild(bar, 1);
    const float third = width / 3;
    const std::pair<const char*, Action> buttons[] = {
        {"images/icos/ico_order_delete.png", Delete},
        {"images/icos/ico_order_decrease.png", Decrease},
        {"images/icos/ico_order_increase.png", Increase},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        // Copied into the lambda by value, since the buttons array is gone by the time a tap
        // arrives.
        const Action action = buttons[i].second;
        RefPtr<OAButton> button = tap::area(Size(third, actionRowHeight), [this, action] { report(action); });
        button->setPosition(third * static_cast<float>(i), 0);
        bar->addChild(button, 1);
        auto icon = Sprite::create(buttons[i].first);
        if (icon) {
            icon->setScale(scale.y);
            icon->setPosition(third / 2, actionRowHeight / 2);
            button->addChild(icon, 1);
        }
        if (i > 0) {
            auto line = Sprite::create("images/imgs/img_semi_v_line_grey.png");
            if (line) {
                // Stretches the image to the bar's height; the lower limit of 1 avoids a division
                // by zero.
                line->setScaleY(actionRowHeight / std::max(line->getContentSize().height, 1.f));
                line->setPosition(third * static_cast<float>(i), actionRowHeight / 2);
                bar->addChild(line, 2);
            }
        }
    }
}

// Two actions side by side, each an icon above its title on grey.
RefPtr<ListViewCell> DishActionsSheet::makeOptionRow(std::size_t row) {
    auto cell = ListViewCell::create();
    // One gap taller than the blocks, which leaves the strip between rows.
    cell->setContentSize(Size(width, actionRowHeight + rowGap));
    const float half = width / 2;
    for (std::size_t side = 0; side < 2; ++side) {
        auto block = LayerColor::create(opaque(theme::BarGrey), half, actionRowHeight);
        block->setPosition(half * static_cast<float>(side), 0);
        cell->addChild(block, 0);
        const std::size_t index = 2 * row + side;
        // The grey block is already in place, so an unused slot still fills its half of the row.
        if (index >= options.size()) {
            continue;
        }
        const OptionObject* option = options[index];
        auto icon = Sprite::create(option->iconPath);
        if (icon) {
            icon->setScale(scale.y);
            icon->setPosition(half / 2, dy(94));
            block->addChild(icon, 1);
        }
        auto title = Label::createWithTTF(option->title, theme::FontCond, dy(40), Size(half - dx(20), dy(48)),
                                          TextHAlignment::Center, TextVAlignment::Center);
        title->setOverflow(LabelOverflow::Shrink);
        title->setWrap(LabelWrap::Off);
        title->setTextColor(Color4B(255, 255, 255, 255));
        title->setPosition(half / 2, dy(30));
        block->addChild(title, 1);
    }
    auto separator = LayerColor::create(opaque(theme::White), dx(2), actionRowHeight);
    // Moved left by half its own width, so the line straddles the middle.
    separator->setPosition(half - dx(1), 0);
    cell->addChild(separator, 1);
    return cell;
}

void DishActionsSheet::showFor(const RefVector<DishObject>& selectedLines, bool outside) {
    options.clear();
    // One printed line among several withdraws Print, SaleOff and Note for the whole selection.
    // For an empty selection all three flags are false.
    const bool anyPrinted = std::any_of(selectedLines.begin(), selectedLines.end(),
                                        [](const RefPtr<DishObject>& line) { return !line->isUnprinted; });
    const bool anyForHere = std::any_of(selectedLines.begin(), selectedLines.end(),
                                        [](const RefPtr<DishObject>& line) { return !line->isToGo; });
    const bool anyDeleted = std::any_of(selectedLines.begin(), selectedLines.end(),
                                        [](const RefPtr<DishObject>& line) { return line->isDeleted; });
    // Slots follow the order of the add calls: a single printed, undeleted line at an inside table
    // gets ChangeTable, ForHereOrToGo and Spice in slots 0 to 2, and slot 3 stays blank.
    auto add = [this](Action action, const std::string& titleKey, const char* icon) {
        auto option = OptionObject::create();
        option->actionId = action;
        option->title = localized(titleKey);
        option->iconPath = icon;
        option->isEnabled = true;
        options.pushBack(option);
    };
    if (!anyPrinted) {
        add(Print, "lbl_print_for_dish", "images/icos/ico_reprint_receipt.png");
    }
    if (selectedLines.size() == 1 && !anyPrinted) {
        add(FreePrice, "lbl_free_price_for_dish", "images/icos/ico_order_free_price.png");
    }
    if (!anyPrinted) {
        add(SaleOff, "lbl_sale_off_percent_for_dish", "images/icos/ico_order_sale_percent_off.png");
    }
    add(ChangeTable, "lbl_change_table_for_dish", "images/icos/ico_order_change_table.png");
    if (!outside) {
        // A mixed selection counts as for here, so the title offers to-go until every line is to
        // go.
        add(ForHereOrToGo, anyForHere ? "lbl_mark_as_to_go_for_dish" : "lbl_mark_as_for_here_for_dish",
            "images/icos/ico_order_outdoor.png");
    }
    if (!anyPrinted) {
        add(Note, "lbl_note_for_dish", "images/icos/ico_order_note_for_dish.png");
    }
    if (selectedLines.size() == 1 && !anyDeleted) {
        add(Spice, "lbl_spice_for_dish", "images/icos/ico_order_spice.png");
    }
    // Comes last, because makeOptionRow takes its icons and titles from options.
    showRows();
}
