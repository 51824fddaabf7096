/*
 * Builds and runs the entry form of a menu group or a menu item, the kind being fixed in init.
 * Rows of caption and field are stacked from the top, followed by a colour button that opens a
 * palette picker and a chooser that opens a popup list. Setup runs in steps: init builds the
 * nodes, setChoices supplies the lists and the preselection, makeChooser fills the popup from
 * those lists, and showChosen writes the selected name on the chooser. Typing, deleting and
 * picking from the popup are reported through changeCallback. Checking and converting the typed
 * text is left to isComplete, parsePrice and clampDisplayOrder.
 */
#include "screens/MenuFormPanel.h"

#include "data/LanguageManager.h"
#include "data/PalettesManager.h"
#include "engine/Sprite.h"
#include "objects/Money.h"
#include "ui/Tap.h"
#include "ui/Theme.h"

#include <algorithm>
#include <cctype>

using namespace engine;

namespace {

// One caption and one field a row, from the top bar down (design frame).
constexpr float kFormTop = 40;
// The row pitch. With fields 80 high it leaves a gap of 30 between one field and the next.
constexpr float kFormRowHeight = 110;
constexpr float kFormFieldHeight = 80;
constexpr float kFormCaptionX = 20;
constexpr float kFormCaptionWidth = 185;
constexpr float kFormFieldX = 215;
constexpr float kFormFieldWidth = 405;
constexpr float kFormCaptionFontSize = 30;
constexpr float kFormFieldFontSize = 36;
constexpr float kFieldMargin = 20;
constexpr float kColorButtonWidth = 210;
constexpr const char* kChooserIcon = "images/icos/ico_scroll_panel_down.png";

// What the columns of the menu tables hold at most.
constexpr std::size_t kMaxNameCharacters = 255;
constexpr std::size_t kMaxItemNumberCharacters = 20;
constexpr std::size_t kMaxOrderCharacters = 5;
// Counts the decimal point too, so "999999999.99" just fits the field although parsePrice refuses
// it as too large.
constexpr std::size_t kMaxPriceCharacters = 12;

// Below what `items` prices (DECIMAL(10,2)) can hold.
constexpr double kPriceLimit = 100000000.0;

// Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are skipped.
// "Käse" has 5 bytes but counts as 4.
std::size_t utf8Length(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

} // namespace

RefPtr<MenuFormPanel> MenuFormPanel::create(Kind kind, Size visible, Vec2 scale) {
    return createWith<MenuFormPanel>(kind, visible, scale);
}

// Strips spaces and tabs from both ends and leaves inner ones. For "  Cola " first is 2 and last
// is 5, so 4 characters are taken from position 2; a blank text gives an empty string.
std::string MenuFormPanel::trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Accepts only digits with at most one point, so a sign, a comma or an inner space gives nullopt.
// The characters are checked before Money::parse sees them, so that call gets plain decimal text.
std::optional<double> MenuFormPanel::parsePrice(const std::string& raw) {
    const std::string text = trimmed(raw);
    std::size_t digits = 0;
    std::size_t decimals = 0;
    bool point = false;
    for (char c : text) {
        if (c == '.') {
            if (point) {
                return std::nullopt;
            }
            point = true;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // Digits before and after the point are counted apart, because the test below sets
            // different rules for the two sides.
            ++(point ? decimals : digits);
        } else {
            return std::nullopt;
        }
    }
    // Refuses an empty text, ".5", "2." and "2.505"; "2", "2.5" and "2.50" pass.
    if (digits == 0 || (point && decimals == 0) || decimals > 2) {
        return std::nullopt;
    }
    const double value = Money::parse(text);
    if (value >= kPriceLimit) {
        return std::nullopt;
    }
    return Money::roundCents(value);
}

// Turns any text into an order from 1 to 999 instead of refusing it. Reading stops at the first
// character that is not a digit: "12abc" gives 12, "1000" gives 999, and "-5", "0" and an empty
// text give 1.
int MenuFormPanel::clampDisplayOrder(const std::string& raw) {
    const std::string text = trimmed(raw);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // The cap at 100000 keeps a long run of digits from overflowing long. It lies far above
        // 999, so it does not change the clamped result.
        value = std::min(100000L, value * 10 + (text[i] - '0'));
    }
    if (negative) {
        value = -value;
    }
    return static_cast<int>(std::clamp(value, 1L, 999L));
}

bool MenuFormPanel::init(Kind formKind, Size visible, Vec2 designScale) {
    if (!Node::init()) {
        return false;
    }
    kind = formKind;
    scale = designScale;
    // The panel covers the screen below the top bar. The size has to be set before the first row
    // is added, since addCaptionRow measures down from this height.
    setContentSize(Size(visible.width, visible.height - dy(theme::TopBarHeight)));
    const bool groupForm = kind == Kind::Group;
    int row = 0;
    // numberField serves both kinds: it holds the display order of a group and the item number of
    // an item. priceField stays null for a group, so code that reads it must check the kind first.
    if (groupForm) {
        nameField = addFieldRow(row++, "lbl_name", "Cola group", kMaxNameCharacters);
        numberField = addFieldRow(row++, "lbl_order", "999", kMaxOrderCharacters);
    } else {
        numberField = addFieldRow(row++, "lbl_item_index", "999", kMaxItemNumberCharacters);
        nameField = addFieldRow(row++, "lbl_name", "Cola", kMaxNameCharacters);
        priceField = addFieldRow(row++, "lbl_price", "2.50", kMaxPriceCharacters);
    }

    Node* colorSlot = addCaptionRow(row++, "lbl_color");
    colorButton = tap::area(Size(dx(kColorButtonWidth), dy(kFormFieldHeight)), [this] { tapInputColor(); });
    colorSlot->addChild(colorButton);

    Node* chooserSlot = addCaptionRow(row++, groupForm ? "lbl_course_type" : "lbl_service_department");
    const Size chooserSize(dx(kFormFieldWidth), dy(kFormFieldHeight));
    chooserButton = tap::area(chooserSize, [this] { tapChooser(); });
    chooserButton->setColor(theme::LightGrey);
    chooserSlot->addChild(chooserButton);
    auto icon = Sprite::create(kChooserIcon);
    icon->setScale(scale.y);
    icon->setPosition(chooserSize.width - dx(kFieldMargin) - icon->getContentSize().width * scale.y / 2,
                      chooserSize.height / 2);
    chooserButton->addChild(icon, 2);
    // Three margins are taken off: left of the text, between text and icon, and right of the icon.
    const float textWidth = chooserSize.width - 3 * dx(kFieldMargin) - icon->getContentSize().width * scale.y;
    lblChooser =
        Label::createWithTTF("", theme::FontCond, dy(kFormFieldFontSize), Size(textWidth, chooserSize.height),
                             TextHAlignment::Left, TextVAlignment::Center);
    lblChooser->setOverflow(LabelOverflow::Shrink);
    lblChooser->setWrap(LabelWrap::Off);
    lblChooser->setColor(theme::Black);
    lblChooser->setAnchorPoint({0, 0.5f});
    lblChooser->setPosition(dx(kFieldMargin), chooserSize.height / 2);
    chooserButton->addChild(lblChooser, 2);

    // The picker: two thirds of the screen high, in the panel's proportions, centred.
    const float pickerHeight = visible.height * 2 / 3;
    // The width follows from the height by the picker's design proportions, but is held to the
    // screen width on narrow screens.
    const float pickerWidth = std::min(visible.width, pickerHeight * PalettesTableView::kDesignWidth /
                                                          PalettesTableView::kDesignHeight);
    // The centre is given in coordinates of the whole visible area, not of this shorter panel, and
    // init does not add the picker as a child here.
    palettePicker = PalettesTableView::create(Size(pickerWidth, pickerHeight),
                                              Vec2(visible.width / 2, visible.height / 2));
    palettePicker->setDelegate(this);
    palettePicker->setVisible(false);
    return true;
}

// Places the caption and returns an empty node for the row's control. Y grows upwards, so the
// centre is subtracted from the panel's height: row 0 lies 40 + 55 = 95 design units below the
// top, row 1 lies 205 below.
Node* MenuFormPanel::addCaptionRow(int row, const char* captionKey) {
    const float centreY = getContentSize().height - dy(kFormTop + kFormRowHeight * row + kFormRowHeight / 2);
    auto caption = Label::createWithTTF(localized(captionKey), theme::FontCond, dy(kFormCaptionFontSize),
                                        Size(dx(kFormCaptionWidth), dy(kFormFieldHeight)),
                                        TextHAlignment::Left, TextVAlignment::Center);
    caption->setOverflow(LabelOverflow::Shrink);
    caption->setWrap(LabelWrap::Off);
    caption->setColor(theme::Black);
    caption->setAnchorPoint({0, 0.5f});
    caption->setPosition(dx(kFormCaptionX), centreY);
    addChild(caption, 1);
    // The row's field goes here, its bottom-left corner at this node's position.
    auto slot = Node::create();
    slot->setPosition(dx(kFormFieldX), centreY - dy(kFormFieldHeight) / 2);
    addChild(slot, 1);
    // The raw pointer stays valid because the slot is already a child of this panel, which keeps
    // it alive.
    return slot;
}

RefPtr<OATextField> MenuFormPanel::addFieldRow(int row, const char* captionKey,
                                               const std::string& placeholder, std::size_t maxCharacters) {
    Node* slot = addCaptionRow(row, captionKey);
    auto field = OATextField::create(Size(dx(kFormFieldWidth), dy(kFormFieldHeight)), placeholder,
                                     theme::FontCond, dy(kFormFieldFontSize));
    field->setColor(Color4B(theme::LightGrey, 255));
    field->setTextColor(Color4B(theme::Black, 255));
    field->setHorizontalAlignment(TextHAlignment::Left);
    field->enableWrap(false);
    field->setMarginLeft(dx(kFieldMargin));
    field->setAnchorPoint({0, 0.5f});
    // The callbacks are stored in the field itself, so they capture a plain pointer; a RefPtr
    // would make the field own itself and never be released.
    OATextField* raw = field.get();
    // The typed text goes in here, so each change is reported and nothing runs past what the
    // column holds.
    field->insertTextCallback = [this, raw, maxCharacters](const std::string& inserted, int) {
        if (inserted.find('\n') != std::string::npos) {
            return false; // Enter closes the keyboard
        }
        std::string next = raw->getString() + inserted;
        // Text that would pass the limit is dropped whole, not cut to fit: pasting 3 characters
        // after 254 of 255 adds none of them.
        if (utf8Length(next) > maxCharacters) {
            OATextField::showLimitNotice(maxCharacters);
            return true;
        }
        raw->setString(next);
        changed();
        return true;
    };
    field->deleteBackwardCallback = [this, raw](const std::string& deleted, int length) {
        std::string text = raw->getString();
        if (!text.empty()) {
            // Cuts bytes from the end, at most as many as there are, so a length greater than the
            // text empties it instead of wrapping below zero.
            text.erase(text.size() - std::min<std::size_t>(text.size(), static_cast<std::size_t>(length)));
            raw->setString(text);
        }
        changed();
        return true;
    };
    slot->addChild(field);
    return field;
}

void MenuFormPanel::changed() {
    if (changeCallback) {
        changeCallback();
    }
}

// Preselects the entry whose code matches, or the first one when no code is given or none matches.
// It touches neither the popup's names nor the chooser's label, so makeChooser and showChosen have
// to follow.
void MenuFormPanel::setChoices(const RefVector<CourseTypeObject>& courses,
                               const RefVector<ServiceDeptObject>& departments,
                               const std::optional<std::string>& courseCode,
                               const std::optional<std::string>& departmentCode) {
    courseTypes = courses;
    serviceDepartments = departments;
    // Cleared first, so that an empty list leaves no selection from an earlier one.
    selectedCourseType = nullptr;
    selectedServiceDepartment = nullptr;
    if (!courseTypes.empty()) {
        selectedCourseType = courseTypes[0];
        for (CourseTypeObject* course : courseTypes) {
            if (courseCode && course->code == *courseCode) {
                selectedCourseType = course;
                break;
            }
        }
    }
    if (!serviceDepartments.empty()) {
        selectedServiceDepartment = serviceDepartments[0];
        for (ServiceDeptObject* department : serviceDepartments) {
            if (departmentCode && department->code == *departmentCode) {
                selectedServiceDepartment = department;
                break;
            }
        }
    }
}

// The names go in list order, so the row index the popup reports can be used directly as an index
// into the same list.
RefPtr<OATablePopup> MenuFormPanel::makeChooser() {
    std::vector<std::string> names;
    if (kind == Kind::Group) {
        for (CourseTypeObject* course : courseTypes) {
            names.push_back(course->name);
        }
    } else {
        for (ServiceDeptObject* department : serviceDepartments) {
            names.push_back(department->name);
        }
    }
    chooserPopup = OATablePopup::create();
    chooserPopup->setDelegate(this);
    chooserPopup->reloadData(TABLE_POPUP_TEXT_LIST, {}, names);
    return chooserPopup;
}

void MenuFormPanel::setChosenColor(Color3B color) {
    chosenColor = color;
    if (colorButton) {
        colorButton->setColor(color);
    }
}

void MenuFormPanel::showChosen() {
    // Without a selection the label is emptied, so no earlier name stays on it.
    const std::string chosen =
        kind == Kind::Group ? (selectedCourseType ? selectedCourseType->name : std::string())
                            : (selectedServiceDepartment ? selectedServiceDepartment->name : std::string());
    lblChooser->setString(chosen);
}

// Tests only that the fields are filled; whether the price is a valid number is for parsePrice to
// decide.
bool MenuFormPanel::isComplete() const {
    bool complete = !nameField->getString().empty() && !trimmed(numberField->getString()).empty();
    if (kind == Kind::Item) {
        complete = complete && !priceField->getString().empty();
    }
    return complete;
}

void MenuFormPanel::tapInputColor() {
    if (!palettePicker || palettePicker->isVisible()) {
        return;
    }
    palettePicker->setVisible(true);
    palettePicker->refresh();
}

void MenuFormPanel::tapChooser() {
    const bool offered = kind == Kind::Group ? !courseTypes.empty() : !serviceDepartments.empty();
    // The tap does nothing until makeChooser has created the popup, or while there is nothing to
    // choose from.
    if (chooserPopup && offered) {
        chooserPopup->show();
    }
}

void MenuFormPanel::onTapDismissOATablePopupCallback(OATablePopup* popup) {
    popup->hide(OATablePopup::Animated::Yes);
}

void MenuFormPanel::onTapCellOATablePopupCallback(OATablePopup* popup, int index) {
    if (index < 0 || popup != chooserPopup.get()) {
        return;
    }
    const auto row = static_cast<std::size_t>(index);
    // The row is checked against the current list, since setChoices may have replaced it after the
    // popup got its names. A row outside it changes nothing and leaves the popup open.
    if (kind == Kind::Group && row < courseTypes.size()) {
        selectedCourseType = courseTypes[row];
    } else if (kind == Kind::Item && row < serviceDepartments.size()) {
        selectedServiceDepartment = serviceDepartments[row];
    } else {
        return;
    }
    popup->hide(OATablePopup::Animated::Yes);
    changed();
}

void MenuFormPanel::onTapPaletteItemPalettesTableViewCallback(PalettesTableView* view,
                                                              PaletteRowViewCell* row,
                                                              PaletteItemView* item) {
    // The two indexes are copied out of the row and the item, so the handler does not depend on
    // those cells when it runs.
    tap::run([this, view, rowIndex = row->rowIndex, colorIndex = item->colorIndex] {
        view->setVisible(false);
        PalettesManager* palettes = PalettesManager::sharedInstance();
        palettes->selectedPaletteId = rowIndex;
        palettes->selectedColorId = colorIndex;
        palettes->saveData();
        // Read after both ids are set, because the current colour comes from the selection in the
        // shared PalettesManager. That selection is shared state, not kept per form.
        const Color4B colour = palettes->getCurrentColor();
        setChosenColor(Color3B(colour.r, colour.g, colour.b));
    });
}

void MenuFormPanel::onTapDismissPalettesTableViewCallback(PalettesTableView* view) {
    tap::run([view] { view->setVisible(false); });
}
