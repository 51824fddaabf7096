#include "screens/OrderSequencePopup.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "ui/Tap.h"
#include "ui/Theme.h"
#include "utils/SoundUtils.h"

using namespace engine;

namespace {
// Both heights are in units of a design 1136 high and are multiplied by yFactor before use.
constexpr float kBarHeight = 114;
constexpr float kListHeight = 570;
constexpr Color3B kRowColor = theme::CoinGrey;

Color4B opaque(Color3B c) {
    return Color4B(c.r, c.g, c.b, 255);
}

void addIcon(Node* button, const char* path, float scale) {
    auto icon = Sprite::create(path);
    // A missing image costs the button its icon but does not make init fail.
    if (!icon) {
        return;
    }
    icon->setScale(scale);
    icon->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
    button->addChild(icon, 1);
}
} // namespace

RefPtr<OrderSequencePopup> OrderSequencePopup::create(Size size) {
    return createWith<OrderSequencePopup>(size);
}

OrderSequencePopup::~OrderSequencePopup() {
    // The list was given this popup as data source and delegate. Clearing both keeps a list that
    // is still held elsewhere from calling a destroyed object. The list is null if init failed
    // before creating it.
    if (list) {
        list->setDataSource(nullptr);
        list->setDelegate(nullptr);
    }
}

bool OrderSequencePopup::init(Size panelSize) {
    if (panelSize.width <= 0 || panelSize.height <= 0) {
        return false;
    }
    const Size visible = Director::getInstance().getVisibleSize();
    size = panelSize;
    xFactor = visible.width / 640;
    yFactor = visible.height / 1136;
    const float W = size.width;
    const float bar = kBarHeight * yFactor;
    rowGap = 2 * yFactor;
    rowHeight = (kListHeight * yFactor - 6 * rowGap) / 5;
    setContentSize(visible);

    sheet = ModalSheet::create(size, ModalSheet::Edge::Bottom);
    if (!sheet) {
        return false;
    }
    sheet->dismissCallback = [this] { tapDismiss(); };
    addChild(sheet, 0);
    Node* panel = sheet->getSheet();
    panel->addChild(LayerColor::create(opaque(theme::White), W, size.height), 0);

    list = ListView::create(this, Size(W, size.height - bar));
    list->setDelegate(this);
    list->setFillOrder(ListView::FillOrder::TopDown);
    panel->addChild(list, 1);

    auto header = LayerColor::create(opaque(theme::BarGrey), W, bar);
    header->setPosition(0, size.height - bar);
    panel->addChild(header, 2);
    auto strip = LayerColor::create(opaque(theme::White), W, rowGap);
    strip->setPosition(0, bar - rowGap);
    header->addChild(strip, 0);
    textField = OATextField::create(Size(W - bar, bar), "", theme::FontRegular, 74 * yFactor);
    if (!textField) {
        return false;
    }
    textField->setTextColor(Color4B(230, 230, 230, 255));
    textField->setHorizontalAlignment(TextHAlignment::Left);
    textField->setVerticalAlignment(TextVAlignment::Center);
    textField->enableWrap(false);
    textField->setAnchorPoint({0, 0.5f});
    textField->setMarginLeft(41 * xFactor);
    // A course title is one `tieudedotdat` name.
    textField->setCharacterLimit(255);
    header->addChild(textField, 1);
    RefPtr<OAButton> clear = tap::area(Size(bar, bar), [this] { tapClear(); });
    clear->setPosition(578 * xFactor - bar / 2, 0);
    addIcon(clear.get(), "images/icos/ico_order_clear.png", yFactor);
    header->addChild(clear, 2);

    // Delete and Enter below the titles, over the list's bottom.
    auto buttons = LayerColor::create(opaque(theme::White), W, 2 * rowGap + rowHeight);
    panel->addChild(buttons, 2);
    const float half = (W - rowGap) / 2;
    RefPtr<OAButton> remove = tap::area(Size(half, rowHeight), [this] { tapDelete(); });
    remove->setColor(theme::AccentGreen);
    remove->setPosition(0, rowGap);
    addIcon(remove.get(), "images/icos/ico_key_delete2.png", 0.6f * yFactor);
    buttons->addChild(remove, 1);
    RefPtr<OAButton> enter = tap::area(Size(half, rowHeight), [this] { tapEnter(); });
    enter->setColor(theme::AccentGreen);
    enter->setPosition(half + rowGap, rowGap);
    addIcon(enter.get(), "images/icos/ico_key_enter2.png", 0.6f * yFactor);
    buttons->addChild(enter, 1);
    return true;
}

void OrderSequencePopup::loadInterface() {
    list->reloadData(ListView::ReloadOffset::Reset);
}

const std::string& OrderSequencePopup::getPlaceHolder() const {
    return textField->getTextField()->getPlaceholder();
}

// Called after reloadData, this overwrites the placeholder taken from the first title, even when
// the text is empty.
void OrderSequencePopup::show(const std::string& text) {
    textField->setString(text);
    textField->setPlaceHolder(text);
    sheet->show();
}

void OrderSequencePopup::hide(ModalSheet::Animated animated) {
    sheet->hide(animated);
}

void OrderSequencePopup::reloadData(const std::vector<std::string>& newTitles) {
    titles = newTitles;
    // While the field holds text its placeholder is left alone, so the title given to show
    // reappears as a hint once the field is cleared.
    if (textField->getString().empty() && !titles.empty()) {
        textField->setPlaceHolder(titles.front());
    }
    list->reloadData(ListView::ReloadOffset::Reset);
}

void OrderSequencePopup::tapClear() {
    textField->setString("");
}

void OrderSequencePopup::tapDelete() {
    std::string text = textField->getString();
    if (text.empty()) {
        return;
    }
    // A letter outside ASCII goes with all its bytes.
    std::size_t end = text.size() - 1;
    // UTF-8 continuation bytes look like 10xxxxxx. For "Café", five bytes long, end steps from 4
    // back to 3, where the last letter begins, and "Caf" remains.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    textField->setString(text.substr(0, end));
}

void OrderSequencePopup::tapEnter() {
    if (delegate) {
        // The delegate may drop its reference to the popup during the call; this one keeps the
        // object alive until the call returns.
        RefPtr<OrderSequencePopup> keep(this);
        delegate->onTapEnterOrderSequencePopupCallback(this);
    }
}

// Dismissing leaves the typed text in place and does not notify the delegate.
void OrderSequencePopup::tapDismiss() {
    SoundUtils::playClick();
    hide(ModalSheet::Animated::Yes);
}

// The titles read from the top, then one empty row behind the buttons.
std::size_t OrderSequencePopup::numberOfRows(ListView* listView) {
    return listView == list.get() ? titles.size() + 1 : 0;
}

Size OrderSequencePopup::sizeForRow(ListView* listView, std::size_t row) {
    if (listView != list.get()) {
        return {};
    }
    // The last row is exactly as high as the button panel, so the last title can be scrolled clear
    // of it.
    return row == titles.size() ? Size(size.width, 2 * rowGap + rowHeight)
                                : Size(size.width, rowHeight + rowGap);
}

RefPtr<ListViewCell> OrderSequencePopup::cellForRow(ListView* listView, std::size_t row) {
    auto cell = ListViewCell::create();
    if (listView != list.get()) {
        return cell;
    }
    cell->setContentSize(sizeForRow(listView, row));
    if (row >= titles.size()) {
        cell->setVisible(false);
        return cell;
    }
    // The layer is one rowGap shorter than its cell, which leaves a strip of the white panel
    // visible between rows.
    cell->addChild(LayerColor::create(opaque(kRowColor), size.width, rowHeight), 0);
    auto label = Label::createWithTTF(titles[row], theme::FontBold, 45 * yFactor,
                                      Size(size.width - 6 * xFactor, rowHeight - 6 * yFactor),
                                      TextHAlignment::Center, TextVAlignment::Center);
    label->setOverflow(LabelOverflow::Shrink);
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->setPosition(size.width / 2, rowHeight / 2);
    cell->addChild(label, 1);
    return cell;
}

void OrderSequencePopup::onCellTouched(ListView* listView, ListViewCell* cell, Vec2) {
    // The hidden last row has no title, so its number must be turned away before titles is
    // indexed.
    if (listView != list.get() || !cell || !cell->hasRow() || cell->getRow() >= titles.size()) {
        return;
    }
    SoundUtils::playClick();
    textField->setString(titles[cell->getRow()]);
}
