/*
 * Collects a name, a price, a department and a course, and turns them into one order line for a
 * table. Keyboard events reach the fields through callbacks that work out the whole new text and
 * pass it to setDishName or setPriceText, and both then decide again whether the accept button is
 * offered. tapAccept trusts neither field blindly: it goes through normalisePrice and sends only
 * when that leaves the price text unchanged. The request reads its values in addLineParams at the
 * time it is built, and handleAdded stores the returned batch on the table's receipt before
 * leaving. initData has to fill the department and course lists before initInterface builds tiles
 * and names from them.
 */
#include "screens/FreeDishViewController.h"

#include "app/Navigator.h"
#include "data/DataManager.h"
#include "data/DishesManager.h"
#include "data/LanguageManager.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "executor/OperationParameters.h"
#include "ui/OAPopup.h"
#include "ui/Tap.h"
#include "ui/Theme.h"

#include <cctype>
#include <cstdio>

using namespace engine;

namespace {

constexpr float kStripHeight = 103;
constexpr float kStripGap = 2;
// With one or two departments the row keeps empty places, so a single tile takes a third of the
// width and does not stretch across the screen.
constexpr std::size_t kMinStripCells = 3;
constexpr float kCourseButtonFromTop = 320;
constexpr float kNameRowFromTop = 470;
constexpr float kPriceRowFromTop = 570;
constexpr float kFieldX = 200;
constexpr float kFieldHeight = 76;
constexpr Color3B kFieldGrey{215, 215, 215};
constexpr int kZContent = 0;
// Above kZContent, so the open course list covers the fields and tiles.
constexpr int kZList = 4;

// Works on whole cents, so no floating-point rounding can reach the price: 250 gives "2.50" and 5
// gives "0.05", the zero coming from the two-digit padding. It expects a non-negative amount,
// which parsePrice guarantees.
std::string centsText(std::int64_t cents) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(cents / 100),
                  static_cast<long long>(cents % 100));
    return text;
}

// Removes the last UTF-8 character of `text`.
void popCharacter(std::string& text) {
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        // Bytes of the form 10xxxxxx continue a character, so the loop goes on until it has
        // removed a byte that starts one. For "é" (C3 A9) it drops A9, goes on, drops C3 and
        // stops; a plain letter ends the loop at once.
        if ((last & 0xC0) != 0x80) {
            break;
        }
    }
}

} // namespace

RefPtr<Scene> FreeDishViewController::createScene(TableObject* table, int lineCount, CustomerObject* guest) {
    return wrapInScene(createWith<FreeDishViewController>(table, lineCount, guest));
}

// Reads the text in one pass and builds euros and cents as separate integers. `decimals` doubles
// as the state: -1 while no separator has been seen, then the number of digits after it. "2,5"
// ends with euros 2, cents 5 and decimals 1, which becomes 250.
std::optional<std::int64_t> FreeDishViewController::parsePrice(const std::string& typed) {
    // Blanks around the amount are forgiven; one decimal comma or point with at most two
    // decimals; no sign, no thousands separators, no letters.
    std::size_t begin = typed.find_first_not_of(' ');
    std::size_t end = typed.find_last_not_of(' ');
    // Covers the empty text as well as one of blanks only. It must come before the substr, which
    // needs a real start position.
    if (begin == std::string::npos) {
        return std::nullopt;
    }
    // Both positions are inclusive, hence the + 1: for " 2,5 " they are 1 and 3, giving three
    // characters. A blank inside the amount stays in and is refused as a non-digit below.
    const std::string text = typed.substr(begin, end - begin + 1);
    std::int64_t euros = 0;
    std::int64_t cents = 0;
    int digitsBefore = 0;
    int decimals = -1;
    for (char c : text) {
        if (c == '.' || c == ',') {
            // A second separator of either kind ends the reading, so "1.234,50" is refused instead
            // of being taken for 1.23 or 1234.50.
            if (decimals >= 0) {
                return std::nullopt;
            }
            decimals = 0;
            continue;
        }
        // The cast matters because isdigit is undefined for negative values, and the bytes of a
        // non-ASCII character can be negative as plain char.
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        if (decimals < 0) {
            // Counts digits, not value, so leading zeros use up places too. Six digits keep the
            // sum far from overflowing; the real upper limit is applied to the total at the end.
            if (++digitsBefore > 6) {
                return std::nullopt;
            }
            euros = euros * 10 + (c - '0');
        } else {
            // A third decimal is refused, not rounded, so "2.505" gives no price.
            if (++decimals > 2) {
                return std::nullopt;
            }
            cents = cents * 10 + (c - '0');
        }
    }
    // Refuses a lone separator. ".5" passes as 50 cents and "5." as 500, since each has digits on
    // one side.
    if (digitsBefore == 0 && decimals <= 0) {
        return std::nullopt;
    }
    // A single decimal means tenths: the 5 of "2,5" stands for 50 cents. "2,05" already has two
    // decimals and keeps its 5.
    if (decimals == 1) {
        cents *= 10;
    }
    const std::int64_t total = euros * 100 + cents;
    // The limit itself is allowed: 9999.99 is 999999 cents and passes, 10000 is 1000000 and does
    // not.
    if (total > kMaxPriceCents) {
        return std::nullopt;
    }
    return total;
}

// A table is required because the request parameters read it without a further check. `position`
// may be null here; addLineParams then yields no parameters.
bool FreeDishViewController::init(TableObject* forTable, int lines, CustomerObject* position) {
    if (!forTable || !BaseViewController::init()) {
        return false;
    }
    table = forTable;
    lineCount = lines;
    guest = position;

    const Size visible = Director::getInstance().getVisibleSize();
    const float width = visible.width;
    const float height = visible.height;
    addChild(LayerColor::create(Color4B(theme::White, 255), width, height), kZContent);

    addBarTitle(addTopBar(theme::BarGrey), localized("header_individual_meal"), theme::FontCond, 44,
                theme::White);

    // The course: a button with the chosen course's name and the arrow of a list.
    auto courseButton = makeButton("images/icos/ico_scroll_panel_down.png", [this] { tapCourseType(); });
    courseButton->setScale(designScale.y);
    courseButton->setPosition(width / 2, height - dy(kCourseButtonFromTop));
    addChild(courseButton, kZContent);
    lblCourseType = Label::createWithTTF("", theme::FontRegular, dy(59));
    lblCourseType->setColor(theme::Black);
    lblCourseType->setPosition(width / 2, height - dy(kCourseButtonFromTop) + dy(62));
    addChild(lblCourseType, kZContent);

    // The fields start after the longer caption, however long it is in the waiter's language.
    float fieldX = dx(kFieldX);
    // Each call moves fieldX to the right edge of its caption plus a gap, if that lies further
    // right than the current value. The variable is captured by reference, so the result is final
    // only after the last caption.
    auto caption = [this, &fieldX](const std::string& key, float y) {
        auto label = Label::createWithTTF(localized(key) + ":", theme::FontCond, dy(40));
        label->setColor(theme::Black);
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(dx(20), y);
        addChild(label, kZContent);
        fieldX = std::max(fieldX, dx(20) + label->getContentSize().width + dx(16));
    };
    // Both captions come before either field; otherwise the name field could start at a different
    // x from the price field.
    caption("lbl_name_of_dish", height - dy(kNameRowFromTop));
    caption("lbl_price", height - dy(kPriceRowFromTop));
    nameField = makeField("Cola", fieldX, height - dy(kNameRowFromTop),
                          [this](const std::string& text) { setDishName(text); });
    priceField = makeField("2.50", fieldX, height - dy(kPriceRowFromTop),
                           [this](const std::string& text) { setPriceText(text); });
    // updateBottomLayers and the tap handlers use both fields without checking them, so the screen
    // is not opened without them.
    if (!nameField || !priceField) {
        return false;
    }
    // The dish's name goes into the line's tenhang and bonname columns.
    nameField->setCharacterLimit(kMaxNameCharacters);
    // Leaving the price field shows the amount as it will be charged.
    priceField->detachCallback = [this] {
        // The result is not needed here: for a bad price the method shows the notice itself and
        // leaves the typed text in place.
        normalisePrice();
        return false;
    };

    LayerColor* bottomBar = addBottomBar(theme::BarGrey);
    BarButton back =
        addBarButton(bottomBar, "images/icos/ico_back.png", localized("btn_back"), 71, [this] { tapBack(); });
    setBackButton(back.button.get(), [this] { tapBack(); });
    accept = addBarButton(bottomBar, "images/icos/ico_check_finish.png", localized("btn_ok"), 557,
                          [this] { tapAccept(); });
    btnAccept = accept.button;
    return true;
}

// Builds one input field whose left edge is at x and which reaches to the right margin, but is
// never narrower than dx(160). `onChange` receives the complete text after each key, not the
// inserted piece. Returns null when the field cannot be created, which init checks.
RefPtr<OATextField> FreeDishViewController::makeField(const std::string& placeholder, float x, float y,
                                                      std::function<void(const std::string&)> onChange) {
    const Size visible = Director::getInstance().getVisibleSize();
    RefPtr<OATextField> field =
        OATextField::create(Size(std::max(dx(160), visible.width - x - dx(20)), dy(kFieldHeight)),
                            placeholder, theme::FontRegular, dy(50));
    if (!field) {
        return nullptr;
    }
    field->setColor(Color4B(kFieldGrey, 255));
    field->setTextColor(Color4B(theme::Black, 255));
    field->setHorizontalAlignment(TextHAlignment::Left);
    field->setVerticalAlignment(TextVAlignment::Center);
    field->setAnchorPoint({0, 0.5f});
    field->setMarginLeft(dx(20));
    field->setPosition(x, y - dy(kFieldHeight) / 2);
    // The callbacks are stored in the field itself, so they hold a plain pointer; a RefPtr
    // captured there would keep the field alive through itself.
    OATextField* raw = field.get();
    field->insertTextCallback = [raw, onChange](const std::string& inserted, int) {
        // The return key closes the keyboard and leaves the text as it is.
        if (inserted == "\n") {
            raw->getTextField()->detachWithIME();
            return true;
        }
        // The field still holds the old text at this point, so the insertion is joined on here and
        // onChange writes the result back.
        onChange(raw->getString() + inserted);
        return true;
    };
    field->deleteBackwardCallback = [raw, onChange](const std::string&, int) {
        std::string text = raw->getString();
        // Shortens a copy by a whole character, so that deleting "é" does not leave half of its
        // bytes behind.
        popCharacter(text);
        onChange(text);
        return true;
    };
    addChild(field, kZContent);
    return field;
}

// Preselects the first entry of both lists, so the waiter may confirm without touching either. A
// course already chosen is kept when this runs again, while the department goes back to the first.
// Empty lists leave the selection null.
void FreeDishViewController::initData() {
    DishesManager* catalogue = DishesManager::getInstance();
    departments = catalogue->serviceDepartments;
    courseTypes = catalogue->courseTypes;
    selectedDepartment = departments.empty() ? nullptr : departments.front();
    if (!selectedCourseType && !courseTypes.empty()) {
        selectedCourseType = courseTypes.front();
    }
}

void FreeDishViewController::initInterface() {
    declareRequests({
        {QueryType::AddLine,
         {DatabaseUtils::QUERY_TYPE_ADD_ORDER_LINE, [this] { return addLineParams(); },
          [this](const Rows& rows) { handleAdded(rows); }}},
    });

    // The departments in one row under the header, at least three places.
    const Size visible = Director::getInstance().getVisibleSize();
    const std::size_t cells = std::max(departments.size(), kMinStripCells);
    const float gap = dx(kStripGap);
    // The gaps lie between the tiles only, one fewer than there are cells: for a width of 640,
    // three cells and a gap of 2, each tile gets (640 - 4) / 3 = 212.
    const float tileWidth = (visible.width - gap * static_cast<float>(cells - 1)) / static_cast<float>(cells);
    const float stripTop = visible.height - dy(theme::TopBarHeight);
    for (std::size_t i = 0; i < cells; ++i) {
        RefPtr<RoomItemView> tile = RoomItemView::create(Size(tileWidth, dy(kStripHeight)));
        if (!tile) {
            continue;
        }
        tile->setPosition(tileWidth / 2 + (tileWidth + gap) * static_cast<float>(i),
                          stripTop - dy(kStripHeight) / 2);
        // Places beyond the last department get neither an object nor a tap area and merely fill
        // the row.
        if (i < departments.size()) {
            tile->setServiceDeptObject(departments[i]);
            RefPtr<OAButton> area = tap::area(tile->getContentSize(), [this, i] { tapDepartment(i); });
            tile->addChild(area, 10);
        }
        addChild(tile, kZContent);
        departmentTiles.push_back(tile);
    }

    courseTypeList = OATablePopup::create();
    courseTypeList->setDelegate(this);
    // The names keep the order of courseTypes, since the popup reports a choice by index and that
    // index is used on courseTypes directly.
    std::vector<std::string> names;
    for (CourseTypeObject* course : courseTypes) {
        names.push_back(course->name);
    }
    courseTypeList->reloadData(TABLE_POPUP_TEXT_LIST, {}, names);
    addChild(courseTypeList, kZList);
}

// Marks the chosen department by comparing object identity, so exactly the object taken from
// `departments` lights up. It runs again after each department tap.
void FreeDishViewController::loadInterface() {
    for (std::size_t i = 0; i < departmentTiles.size(); ++i) {
        RoomItemView* tile = departmentTiles[i];
        const bool valid = i < departments.size();
        tile->setValid2(valid);
        if (valid && departments[i] == selectedDepartment.get()) {
            tile->setOn2();
        } else {
            tile->setOff2();
        }
    }
    updateTopLayers();
    updateBottomLayers(!firstEntry);
}

void FreeDishViewController::updateTopLayers() {
    lblCourseType->setString(selectedCourseType ? selectedCourseType->name : std::string());
}

// Offers accept as soon as both texts are non-empty; whether the price is valid is left to
// tapAccept, so no notice disturbs the typing.
void FreeDishViewController::updateBottomLayers(bool animated) {
    const bool offer = !nameField->getString().empty() && !priceField->getString().empty();
    // With animation the button is touched only when the state changes, so it does not animate at
    // every key. Without animation it is always set, even if the flag already has the same value,
    // as with empty fields where both are false.
    if (offer != acceptOffered || !animated) {
        accept.setOffered(offer, animated);
    }
    acceptOffered = offer;
}

void FreeDishViewController::setDishName(const std::string& text) {
    nameField->setString(text);
    updateBottomLayers(true);
}

void FreeDishViewController::setPriceText(const std::string& text) {
    priceField->setString(text);
    updateBottomLayers(true);
}

// Returns true when the field now holds a valid amount in its final form. Running it again changes
// nothing, since "2.50" reads as 250 and prints as "2.50"; tapAccept relies on this.
bool FreeDishViewController::normalisePrice() {
    const std::string typed = priceField->getString();
    // Leaving an empty price field is no mistake yet, so it fails without a notice.
    if (typed.empty()) {
        return false;
    }
    std::optional<std::int64_t> cents = parsePrice(typed);
    if (!cents) {
        OAPopup::showNotice("notification_free_dish_invalid_price");
        return false;
    }
    priceField->setString(centsText(*cents));
    return true;
}

void FreeDishViewController::tapBack() {
    Navigator::get().back();
}

void FreeDishViewController::tapCourseType() {
    courseTypeList->show();
}

void FreeDishViewController::tapDepartment(std::size_t index) {
    if (index >= departments.size()) {
        return;
    }
    selectedDepartment = departments[index];
    loadInterface();
}

void FreeDishViewController::onTapDismissOATablePopupCallback(OATablePopup* popup) {
    popup->hide(OATablePopup::Animated::Yes);
}

// An index outside the list keeps the earlier course, but the popup closes either way.
void FreeDishViewController::onTapCellOATablePopupCallback(OATablePopup* popup, int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < courseTypes.size()) {
        selectedCourseType = courseTypes[static_cast<std::size_t>(index)];
    }
    popup->hide(OATablePopup::Animated::Yes);
    updateTopLayers();
    updateBottomLayers(true);
}

// Sends the line only if the price is already in its final form. With "2,5" the first tap rewrites
// the field to "2.50" and stops; the second finds nothing to change and sends. The in-flight check
// keeps a quick double tap from adding the dish twice.
void FreeDishViewController::tapAccept() {
    if (!acceptOffered || isRequestInFlight()) {
        return;
    }
    // What is charged is what the field shows: an amount the waiter has seen as such.
    const std::string before = priceField->getString();
    if (!normalisePrice()) {
        return;
    }
    if (priceField->getString() != before) {
        // The amount was shown differently from what was typed ("2,5" is 2.50): the waiter
        // confirms it with a second tap.
        OAPopup::showNotice("notification_free_dish_price_check");
        return;
    }
    executeQueryType(QueryType::AddLine);
}

std::vector<std::string> FreeDishViewController::addLineParams() const {
    // Each of these is read below, so with one missing the list stays empty.
    if (!selectedDepartment || !selectedCourseType || !guest) {
        return {};
    }
    DataManager* data = DataManager::getInstance();
    // The line goes under the table's owner; the signed-in user is named only for a table without
    // one.
    const std::string waiter = table->ownerName.empty() ? data->userName : table->ownerName;
    return executor::AddOrderLineParameters{
        .itemNumber = kFreeDishItem,
        .place = table->placeCode,
        .sizeCode = "",
        .sizeText = "",
        .quantity = "1",
        .line = {.table = table->tableName,
                 .tablet = data->tabletId,
                 .orderBatch = table->currentReceipt->orderBatch,
                 .guestCount = table->guestCountText,
                 .waiter = waiter,
                 .deliveryPerson = table->deliveryPerson,
                 .rowCount = std::to_string(lineCount),
                 .guestPosition = guest->positionCode},
        .freeDish =
            executor::AddOrderLineParameters::FreeDish{selectedDepartment->code, selectedCourseType->code,
                                                       nameField->getString(), priceField->getString()},
    }
        .values();
}

// Takes over the order batch from the answer, because addLineParams sends the receipt's batch with
// a line. Without that column the receipt keeps the batch it had.
void FreeDishViewController::handleAdded(const Rows& rows) {
    auto batch = rows.front().find("dotdat");
    if (batch != rows.front().end()) {
        table->currentReceipt->orderBatch = batch->second;
    }
    Navigator::get().back();
}
