#include "screens/OrderSequenceViewController.h"

#include "app/Navigator.h"
#include "data/DishesManager.h"
#include "data/LanguageManager.h"
#include "database/CourseTitleStatements.h"
#include "database/DatabaseUtils.h"
#include "engine/Director.h"
#include "ui/OAPopup.h"
#include "ui/Tap.h"
#include "ui/Theme.h"

#include <cstdlib>

using namespace engine;

namespace {

// These sizes and positions are design units; dx and dy scale them to the screen.
constexpr float kHeaderFontSize = 44;
constexpr float kBarButtonY = 65;
constexpr float kBarCaptionFontSize = 21;
constexpr float kBackX = 71;
constexpr float kCreateNewX = 332;
constexpr float kEditX = 443;
constexpr float kDeleteX = 557;
// OK can share its place with Delete because one belongs to the form and the other to the list,
// and init builds only one of them.
constexpr float kOkX = 557;
constexpr float kRowMargin = 20;
// The form's row: its centre below the top bar, the caption ending at kCaptionRight, the field
// to its right.
constexpr float kFormRowCentre = 196;
constexpr float kCaptionFontSize = 40;
// The caption ends at 184 and the field runs from 200 to 620, which leaves a gap of 16 design
// units between them.
constexpr float kCaptionRight = 184;
constexpr float kFieldX = 200;
constexpr float kFieldWidth = 420;
constexpr float kFieldHeight = 95;
constexpr float kFieldFontSize = 50;
constexpr float kFieldMargin = 20;
constexpr const char* kNamePlaceholder = "Lunch";

// A column absent from the row reads as an empty string, so callers need no check of their own.
std::string text(const Row& row, const std::string& column) {
    auto it = row.find(column);
    return it == row.end() ? std::string() : it->second;
}

// A title's id as a number for a statement; 0 (no such row) for anything but a whole number.
long long titleId(const OrderSequenceObject* title) {
    if (!title || title->id.empty()) {
        return 0;
    }
    char* end = nullptr;
    const long long id = std::strtoll(title->id.c_str(), &end, 10);
    // The parse must reach the end of the string and give a positive number: "12" gives 12, while
    // "12a", "abc" and "-3" all give 0. The statement builders take 0 as a reason to build
    // nothing.
    return end && *end == '\0' && id > 0 ? id : 0;
}

// Sets opacity and visibility together, since isShown asks for both. Null nodes are skipped.
void showButton(ImageButton* button, Label* caption, bool shown) {
    for (Node* node : {static_cast<Node*>(button), static_cast<Node*>(caption)}) {
        if (node) {
            node->setOpacity(shown ? 255 : 0);
            node->setVisible(shown);
        }
    }
}

bool isShown(const ImageButton* button) {
    return button && button->isVisible() && button->getOpacity() > 0;
}

} // namespace

RefPtr<Scene> OrderSequenceViewController::createScene(ENUM_ORDER_SEQUENCE_TYPE type,
                                                       OrderSequenceObject* title) {
    return wrapInScene(createWith<OrderSequenceViewController>(type, title));
}

bool OrderSequenceViewController::init(ENUM_ORDER_SEQUENCE_TYPE mode, OrderSequenceObject* title) {
    if (!BaseViewController::init()) {
        return false;
    }
    type = mode;
    editedTitle = title;
    declareRequests({
        {QueryType::LoadTitles,
         {DatabaseUtils::QUERY_TYPE_SELECT, [] { return CourseTitleStatements::titles(); },
          [this](const Rows& rows) { handleTitles(rows); }, [this] { handleTitles({}); }}},
        {QueryType::InsertTitle,
         {DatabaseUtils::QUERY_TYPE_UPDATE, [this] { return insertParams(); },
          [this](const Rows&) { handleSaved(); }}},
        {QueryType::UpdateTitle,
         {DatabaseUtils::QUERY_TYPE_UPDATE, [this] { return updateParams(); },
          [this](const Rows&) { handleSaved(); }}},
        {QueryType::DeleteTitle,
         {DatabaseUtils::QUERY_TYPE_UPDATE, [this] { return deleteParams(); },
          [this](const Rows&) { executeQueryType(QueryType::LoadTitles); },
          [this] {
              OAPopup::showNotice("notification_update_database_failed");
              executeQueryType(QueryType::LoadTitles);
          }}},
    });

    Size visible = Director::getInstance().getVisibleSize();
    const float width = visible.width;
    const float height = visible.height;
    addChild(LayerColor::create(Color4B(theme::White, 255), width, height), 0);

    LayerColor* topBar = addTopBar(theme::AdminBarLight);
    lblHeader = Label::createWithTTF("", theme::FontCond, dy(kHeaderFontSize));
    lblHeader->setColor(theme::Black);
    lblHeader->setPosition(width / 2, dy(theme::TopBarHeight) / 2);
    topBar->addChild(lblHeader);

    LayerColor* bottomBar = addBottomBar(theme::AdminBarLight);
    if (!addBarButton(bottomBar, "images/icos/ico_back.png", kBackX, "btn_back", [this] { tapBack(); })) {
        return false;
    }
    return isList() ? initList(bottomBar) : initForm(bottomBar);
}

RefPtr<ImageButton> OrderSequenceViewController::addBarButton(Node* bar, const char* icon, float x,
                                                              const char* captionKey,
                                                              std::function<void()> action) {
    auto button = makeButton(icon, std::move(action));
    if (!button) {
        return nullptr;
    }
    button->setScale(designScale.y);
    button->setPosition(dx(x), dy(kBarButtonY));
    bar->addChild(button);
    auto caption = Label::createWithTTF("", theme::FontCond, dy(kBarCaptionFontSize));
    caption->setColor(theme::Black);
    caption->setAnchorPoint({0.5f, 1});
    caption->setPosition(dx(x), dy(kBarButtonY) - button->getContentSize().height * button->getScaleY() / 2);
    bar->addChild(caption);
    button->addTouchArea(caption.get());
    barCaptions.emplace_back(caption, captionKey);
    return button;
}

bool OrderSequenceViewController::initList(Node* bottomBar) {
    auto create = addBarButton(bottomBar, "images/icos/ico_setting_add.png", kCreateNewX, "btn_create_new",
                               [this] { tapCreateNew(); });
    btnEdit = addBarButton(bottomBar, "images/icos/ico_setting_edit.png", kEditX, "btn_edit",
                           [this] { tapEdit(); });
    // The caption has to be fetched before the next addBarButton call, because back() is whichever
    // caption was added last. If the button failed, this is an earlier caption, but then the check
    // below makes init fail.
    lblEdit = barCaptions.back().first;
    btnDelete = addBarButton(bottomBar, "images/icos/ico_setting_delete.png", kDeleteX, "btn_delete",
                             [this] { tapDelete(); });
    lblDelete = barCaptions.back().first;
    if (!create || !btnEdit || !btnDelete) {
        return false;
    }
    Size visible = Director::getInstance().getVisibleSize();
    // The list takes the height left between the two bars and starts at the top of the bottom one.
    const float listHeight = visible.height - dy(theme::TopBarHeight + theme::BottomBarHeight);
    titleList = ListView::create(this, Size(visible.width, listHeight));
    titleList->setDelegate(this);
    titleList->setPosition(0, dy(theme::BottomBarHeight));
    addChild(titleList, 1);
    return true;
}

bool OrderSequenceViewController::initForm(Node* bottomBar) {
    btnOk = addBarButton(bottomBar, "images/icos/ico_check_finish.png", kOkX, "btn_ok", [this] { tapOk(); });
    lblOk = barCaptions.back().first;
    if (!btnOk) {
        return false;
    }
    Size visible = Director::getInstance().getVisibleSize();
    // The row's centre is measured down from the top bar's lower edge, while the y axis runs
    // upwards.
    const float centreY = visible.height - dy(theme::TopBarHeight) - dy(kFormRowCentre);
    auto caption = Label::createWithTTF(LanguageManager::getStringForKey("lbl_name") + ":", theme::FontCond,
                                        dy(kCaptionFontSize));
    caption->setColor(theme::Black);
    caption->setAnchorPoint({1, 0.5f});
    caption->setPosition(dx(kCaptionRight), centreY);
    addChild(caption, 1);

    nameField = OATextField::create(Size(dx(kFieldWidth), dy(kFieldHeight)), kNamePlaceholder,
                                    theme::FontCond, dy(kFieldFontSize));
    if (!nameField) {
        return false;
    }
    nameField->setColor(theme::LightGrey);
    nameField->setTextColor(Color4B(theme::Black, 255));
    nameField->setHorizontalAlignment(TextHAlignment::Left);
    nameField->setMarginLeft(dx(kFieldMargin));
    nameField->enableWrap(false);
    nameField->getTextField()->setMaxLength(kMaxNameCharacters);
    // The field is placed by its lower edge, so half its height is taken off to line it up with
    // the caption, which is anchored at its middle.
    nameField->setPosition(dx(kFieldX), centreY - dy(kFieldHeight) / 2);
    // Both callbacks change the text themselves and then refresh the bar, so OK appears with the
    // first visible character and goes away with the last.
    nameField->insertTextCallback = [this](const std::string& piece, int) { return insertName(piece); };
    nameField->deleteBackwardCallback = [this](const std::string&, int) { return deleteLastCharacter(); };
    if (editedTitle) {
        nameField->setString(editedTitle->name);
    }
    addChild(nameField, 1);
    return true;
}

void OrderSequenceViewController::loadData() {
    if (isList()) {
        executeQueryType(QueryType::LoadTitles);
    }
}

void OrderSequenceViewController::loadInterface() {
    const char* title = "header_order_sequence_title_manager";
    if (type == ORDER_SEQUENCE_NEW) {
        title = "header_create_new";
    } else if (type == ORDER_SEQUENCE_EDIT) {
        title = "header_edit";
    }
    // The texts are set here rather than at creation, so running this again renews them from their
    // keys.
    lblHeader->setString(localized(title));
    for (auto& [caption, key] : barCaptions) {
        caption->setString(localized(key));
    }
    if (isList()) {
        // What the catalogue holds shows at once; the list read on entry replaces it.
        shownTitles = DishesManager::getInstance()->courseTitles;
        titleList->reloadData(ListView::ReloadOffset::Keep);
    }
    updateBottomLayers();
}

void OrderSequenceViewController::releaseAll() {
    RequestViewController::releaseAll();
    // Only the form has a field; detaching it closes the keyboard.
    if (nameField) {
        nameField->getTextField()->detachWithIME();
    }
}

// Create and Back are not handled here and stay visible. Edit and Delete need a selected title,
// and OK needs a name that is more than blanks.
void OrderSequenceViewController::updateBottomLayers() {
    if (isList()) {
        const bool selected = selectedTitle != nullptr;
        showButton(btnEdit.get(), lblEdit.get(), selected);
        showButton(btnDelete.get(), lblDelete.get(), selected);
    } else {
        showButton(btnOk.get(), lblOk.get(), !typedName().empty());
    }
}

// Trims spaces and tabs from both ends and keeps those inside. For "  Tea " first is 2 and last is
// 4, so three characters are taken. A blank name comes back empty, which hides OK and stops the
// statement builders.
std::string OrderSequenceViewController::typedName() const {
    if (!nameField) {
        return {};
    }
    const std::string& name = nameField->getString();
    const auto first = name.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = name.find_last_not_of(" \t");
    return name.substr(first, last - first + 1);
}

// --- Typing the name ---

bool OrderSequenceViewController::insertName(const std::string& piece) {
    if (piece == "\n") {
        // Enter closes the system keyboard.
        return false;
    }
    // The field has cut the piece to what still fits.
    nameField->setString(nameField->getString() + piece);
    updateBottomLayers();
    return true;
}

bool OrderSequenceViewController::deleteLastCharacter() {
    std::string name = nameField->getString();
    std::size_t start = name.size();
    // Walks back over the continuation bytes to where the last character starts. "Phở" is five
    // bytes long: start goes 4, 3, 2 and stops at the lead byte, leaving "Ph". An empty name skips
    // the loop, and erasing from 0 is harmless.
    while (start > 0) {
        --start;
        // Stop at the first byte of a UTF-8 character.
        if ((static_cast<unsigned char>(name[start]) & 0xC0) != 0x80) {
            break;
        }
    }
    name.erase(start);
    nameField->setString(name);
    updateBottomLayers();
    return true;
}

// --- The list ---

void OrderSequenceViewController::handleTitles(const Rows& rows) {
    // This is a reference, so clearing and filling it changes the shared catalogue itself;
    // shownTitles then takes its own list of the same titles.
    RefVector<OrderSequenceObject>& titles = DishesManager::getInstance()->courseTitles;
    titles.clear();
    for (const Row& row : rows) {
        auto title = OrderSequenceObject::create();
        title->id = text(row, "id");
        title->name = text(row, "name");
        titles.pushBack(title);
    }
    shownTitles = titles;
    // The same title stays selected after a reload; one deleted meanwhile is no longer selected.
    const std::string selectedId = selectedTitle ? selectedTitle->id : std::string();
    // Each read creates new title objects, so the old selection can only be found again by its id,
    // which is copied above before the pointer is dropped. A title without an id is never matched.
    selectedTitle = nullptr;
    selectedRow = -1;
    for (std::size_t i = 0; i < shownTitles.size() && !selectedId.empty(); ++i) {
        if (shownTitles[i]->id == selectedId) {
            selectedTitle = shownTitles[i];
            selectedRow = static_cast<int>(i);
        }
    }
    titleList->reloadData(ListView::ReloadOffset::Keep);
    updateBottomLayers();
}

std::size_t OrderSequenceViewController::numberOfRows(ListView*) {
    // One row more than there are titles: the spacer at position 0.
    return shownTitles.size() + 1;
}

Size OrderSequenceViewController::sizeForRow(ListView* list, std::size_t) {
    return Size(list->getViewSize().width, dy(kRowHeight));
}

RefPtr<ListViewCell> OrderSequenceViewController::cellForRow(ListView* list, std::size_t position) {
    // The cast relies on this method being the one that supplies the list's cells, all of them
    // ReceiptRowViewCell. A new cell is made only when none is free for reuse.
    RefPtr<ReceiptRowViewCell> cell = static_cast<ReceiptRowViewCell*>(list->dequeueCell());
    const float width = list->getViewSize().width;
    if (!cell) {
        cell = ReceiptRowViewCell::create(Size(width, dy(kRowHeight)),
                                          {Size(width - 2 * dx(kRowMargin), dy(kRowHeight))}, dx(kRowMargin),
                                          Size(designScale.x, designScale.y));
    }
    // Positions count up from the bottom, titles from the top. With three titles there are four
    // rows: position 3 is title 0, position 1 is title 2, and position 0 gives 3, which is past
    // the end and marks the spacer.
    const int index = static_cast<int>(numberOfRows(list) - 1 - position);
    if (static_cast<std::size_t>(index) >= shownTitles.size()) {
        // The spacer under the last title.
        cell->setIndex(-1);
        cell->record = nullptr;
        cell->setVisible(false);
        return cell;
    }
    OrderSequenceObject* title = shownTitles[static_cast<std::size_t>(index)];
    // A reused cell may have been the spacer or a selected row, so visibility, index, record, text
    // and highlight are all set anew.
    cell->setVisible(true);
    // Rows alternate white and grey from a white first row.
    cell->setIndex(index + 1);
    cell->record = title;
    cell->setTitle(title->name, 0);
    if (title == selectedTitle.get()) {
        cell->setOn();
    } else {
        cell->setOff();
    }
    return cell;
}

void OrderSequenceViewController::onCellTouched(ListView*, ListViewCell* cell, Vec2) {
    auto* row = static_cast<ReceiptRowViewCell*>(cell);
    // The spacer carries no record, so touching it does nothing.
    if (!row->record) {
        return;
    }
    tap::run([this, row] { tapRowViewCell(row); });
}

ReceiptRowViewCell* OrderSequenceViewController::rowForIndex(int index) const {
    if (!titleList) {
        return nullptr;
    }
    const std::size_t rows = titleList->numberOfRows();
    // Turns away -1, which stands for no selection, and the index that would land on the spacer.
    // With four rows, index 2 maps to position 1 and index 3 is refused. Callers have to expect
    // null.
    if (index < 0 || static_cast<std::size_t>(index) + 1 >= rows) {
        return nullptr;
    }
    return static_cast<ReceiptRowViewCell*>(titleList->cellAtRow(rows - 1 - static_cast<std::size_t>(index)));
}

void OrderSequenceViewController::tapRowViewCell(ReceiptRowViewCell* cell) {
    // Undoes the + 1 from cellForRow. The range is checked again because the cell's number need
    // not still fit the current titles.
    const int index = cell->getIndex() - 1;
    if (index < 0 || static_cast<std::size_t>(index) >= shownTitles.size()) {
        return;
    }
    // Tapping the selected row a second time clears the selection.
    selectRow(selectedRow == index ? -1 : index);
}

// Takes -1 to select nothing or a valid index into shownTitles, which is not checked here. The old
// row is switched off first, while selectedRow still points to it.
void OrderSequenceViewController::selectRow(int index) {
    if (ReceiptRowViewCell* previous = rowForIndex(selectedRow)) {
        previous->setOff();
    }
    selectedRow = index;
    selectedTitle = index >= 0 ? shownTitles[static_cast<std::size_t>(index)] : nullptr;
    if (ReceiptRowViewCell* row = rowForIndex(selectedRow)) {
        row->setOn();
    }
    updateBottomLayers();
}

// --- The bar ---

void OrderSequenceViewController::tapBack() {
    Navigator::get().back();
}

void OrderSequenceViewController::tapCreateNew() {
    Navigator::get().openCourseTitleForm(ORDER_SEQUENCE_NEW, nullptr);
}

void OrderSequenceViewController::tapEdit() {
    // A tap that arrives while the button is hidden, or with nothing selected, is ignored.
    if (!isShown(btnEdit.get()) || !selectedTitle) {
        return;
    }
    Navigator::get().openCourseTitleForm(ORDER_SEQUENCE_EDIT, selectedTitle.get());
}

void OrderSequenceViewController::tapDelete() {
    if (!isShown(btnDelete.get()) || !selectedTitle) {
        return;
    }
    OAPopup::showWithOptions(localized("notification_title"), localized("notification_delete_confirmation"));
    // The callback holds its own reference to the title, so the object it compares with stays
    // alive until the user answers.
    RefPtr<OrderSequenceObject> title = selectedTitle;
    OAPopup::getInstance()->okCallback = [this, title] {
        // Only the title that was asked about is deleted.
        if (selectedTitle == title) {
            executeQueryType(QueryType::DeleteTitle);
        }
    };
}

void OrderSequenceViewController::tapOk() {
    if (!isShown(btnOk.get()) || typedName().empty()) {
        return;
    }
    nameField->getTextField()->detachWithIME();
    // Any type other than edit is saved as a new title. The form is left from handleSaved, once
    // the request has succeeded.
    executeQueryType(type == ORDER_SEQUENCE_EDIT ? QueryType::UpdateTitle : QueryType::InsertTitle);
}

void OrderSequenceViewController::handleSaved() {
    Navigator::get().back();
}

// --- Statements ---

std::vector<std::string> OrderSequenceViewController::insertParams() const {
    return CourseTitleStatements::insertTitle(typedName());
}

std::vector<std::string> OrderSequenceViewController::updateParams() const {
    return CourseTitleStatements::renameTitle(titleId(editedTitle.get()), typedName());
}

std::vector<std::string> OrderSequenceViewController::deleteParams() const {
    return CourseTitleStatements::deleteTitle(titleId(selectedTitle.get()));
}
