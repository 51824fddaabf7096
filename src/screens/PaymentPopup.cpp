/*
 * Builds the payment dialog and turns the waiter's taps into cent amounts that the delegate reads.
 * The tip, voucher and check totals feed getMoneyPayment(), and the labels are redrawn from those
 * fields after a change. A payment button stores the print choice and payment code, then either
 * offers a payout at once or opens the amount sheet. Enter on that sheet works out money given,
 * change and tip and reaches makeAPayment(), directly or through a question. One keypad serves
 * four kinds of entry, so inputMode has to be set before the sheet opens.
 */
#include "screens/PaymentPopup.h"

#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "data/ReceiptsManager.h"
#include "engine/Director.h"
#include "objects/Money.h"
#include "ui/OAPopup.h"
#include "ui/Tap.h"
#include "ui/Theme.h"
#include "utils/NativeUtils.h"

#include <cstdio>

using namespace engine;

namespace {

constexpr const char* kCheckboxOff = "images/icos/ico_box_unchecked.png";
constexpr const char* kCheckboxOn = "images/icos/ico_box_checked.png";
constexpr const char* kCloseIcon = "images/icos/ico_order_uncheck.png";

// paymentCode carries these strings to ReceiptsManager::getPaymentType(), which decides between
// change and tip on Enter, and into the payment parameters, so a new spelling affects both.
constexpr const char* kCash = "TienMat";
constexpr const char* kCard = "CreditCard";

// Heights in the design frame: the header bar, the board of buttons, and between them the band
// with the figures.
constexpr float kHeaderHeight = 138;
// Exactly filled by the button rows: 180 + 100 + 160 + 180 + 116 = 736, plus six margins of 14
// makes 820. A taller row needs a taller board, which in turn narrows the band of figures.
constexpr float kBoardHeight = 820;
constexpr float kCloseSide = 79;
constexpr float kMargin = 14;
// The longest amount the sheet takes: 99,999,999.99.
constexpr int64_t kMaxTypedCents = 9999999999;

std::string amountText(int64_t cents) {
    return Money::format2(Money::fromCents(cents));
}

// The format must hold exactly two %s, the text first and the amount second. A result longer than
// 255 characters is cut off by snprintf, not written past the buffer.
std::string withValue(const char* format, const std::string& text, int64_t cents) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, text.c_str(), amountText(cents).c_str());
    return buffer;
}

std::string titled(const std::string& key) {
    return localized(key) + ":";
}

} // namespace

RefPtr<PaymentPopup> PaymentPopup::create(TableObject* table) {
    return createWith<PaymentPopup>(table);
}

// The lists and the keyboard are reference counted and can outlive the dialog if someone else
// holds them, so their pointer back to it is cleared. Each is null until it has been created,
// hence the checks.
PaymentPopup::~PaymentPopup() {
    if (voucherList) {
        voucherList->setDelegate(nullptr);
    }
    if (checkList) {
        checkList->setDelegate(nullptr);
    }
    if (inputKeyboard) {
        inputKeyboard->setDelegate(nullptr);
    }
}

bool PaymentPopup::init(TableObject* forTable) {
    table = forTable;
    Size visible = Director::getInstance().getVisibleSize();
    // Has to come before the first dx() or dy(), which would otherwise use the default scale of 1.
    // Width and height scale separately from a 640 x 1136 design: on a 1280 x 1704 screen dx
    // doubles while dy multiplies by 1.5.
    scale = Size(visible.width / 640.f, visible.height / 1136.f);
    const float width = visible.width;
    const float height = visible.height;
    setContentSize(visible);

    // Nothing under the dialog takes a touch while it shows.
    auto blocker = OAButton::createTransparentButton(visible);
    blocker->setPosition(width / 2, height / 2);
    addChild(blocker, 0);
    // The dialog covers the screen; no seam between its bands shows what lies beneath.
    addChild(LayerColor::create(Color4B(theme::BarGrey, 255), width, height), 0);

    // Header bar with the title and the close button at its right end.
    auto header = LayerColor::create(Color4B(theme::BarGrey, 255), width, dy(kHeaderHeight));
    header->setPosition(0, height - dy(kHeaderHeight));
    addChild(header, 1);
    // Room for the close button is left on both sides, not just the right, so the title stays
    // centred: 640 - (2 * 79 + 20) = 462 design units.
    lblHeader = Label::createWithTTF("", theme::FontCond, dy(63), Size(width - dx(2 * kCloseSide + 20), 0),
                                     TextHAlignment::Center, TextVAlignment::Center);
    lblHeader->setOverflow(LabelOverflow::Shrink);
    lblHeader->setWrap(LabelWrap::Off);
    lblHeader->setPosition(width / 2, dy(kHeaderHeight) / 2);
    header->addChild(lblHeader, 1);
    Size closeSize(dy(kCloseSide), dy(kCloseSide));
    auto close = tap::area(closeSize, [this] { tapClose(); });
    close->setColor(theme::AlertOrange);
    close->setPosition(width - closeSize.width - dx(kMargin), (dy(kHeaderHeight) - closeSize.height) / 2);
    header->addChild(close, 1);
    auto closeIcon = Sprite::create(kCloseIcon);
    closeIcon->setScale(scale.height);
    closeIcon->setPosition(closeSize.width / 2, closeSize.height / 2);
    close->addChild(closeIcon, 2);

    // The figures: tip, vouchers and checks on the left, the sum still to pay on the right.
    const float bandHeight = 1136 - kHeaderHeight - kBoardHeight;
    auto band = LayerColor::create(Color4B(theme::White, 255), width, dy(bandHeight));
    band->setPosition(0, dy(kBoardHeight));
    addChild(band, 1);
    const float lineStep = bandHeight / 4;
    // Pointers to the members let one loop create the labels and store them; the order here is the
    // order on screen from top to bottom.
    RefPtr<Label>* lines[] = {&lblTipLine, &lblVoucherLine, &lblCheckLine};
    for (int i = 0; i < 3; ++i) {
        auto line = Label::createWithTTF("", theme::FontBoldCond, dy(32));
        line->setAnchorPoint({0, 0.5f});
        line->setColor(theme::AccentGreen);
        line->setPosition(dx(31), dy(bandHeight - lineStep * (i + 1)));
        band->addChild(line, 1);
        *lines[i] = line;
    }
    lblSumCaption = Label::createWithTTF("SUMME", theme::FontBold, dy(32));
    lblSumCaption->setAnchorPoint({1, 0.5f});
    lblSumCaption->setColor(theme::Black);
    lblSumCaption->setPosition(dx(631), dy(bandHeight - lineStep));
    band->addChild(lblSumCaption, 1);
    lblSum = Label::createWithTTF("", theme::FontBold, dy(60), Size(dx(330), dy(70)), TextHAlignment::Right,
                                  TextVAlignment::Center);
    lblSum->setOverflow(LabelOverflow::Shrink);
    lblSum->setWrap(LabelWrap::Off);
    lblSum->setAnchorPoint({1, 0.5f});
    lblSum->setColor(theme::Black);
    lblSum->setPosition(dx(631), dy(bandHeight - 2.6f * lineStep));
    band->addChild(lblSum, 1);

    // The board: the amounts on top, the hospitality mark, the payment ways, cancel at the bottom.
    auto board = LayerColor::create(Color4B(theme::BarGrey, 255), width, dy(kBoardHeight));
    addChild(board, 1);
    const float inner = 640 - 2 * kMargin;
    // With inner = 612, a third is (612 - 28) / 3, about 194.7, and a half is (612 - 14) / 2 =
    // 299, so both kinds of row end at the same right margin.
    const float third = (inner - 2 * kMargin) / 3;
    const float half = (inner - kMargin) / 2;
    // Rows from the top of the board: 180, 100, 160, 180, 116 high, kMargin apart.
    float top = kBoardHeight - kMargin;
    // Returns the bottom edge of the next row and moves top below its gap, so the calls must
    // follow the order on screen. The first call starts at 806, returns 626 and leaves top at 612;
    // the fifth returns 14.
    auto row = [&](float rowHeight) {
        top -= rowHeight;
        float bottom = top;
        top -= kMargin;
        return bottom;
    };
    float amounts = row(180);
    addBoardButton(board, Rect(kMargin, amounts, third, 180), theme::CoinGrey, "lbl_money_tip", &lblTipAmount,
                   &PaymentPopup::tapTip);
    addBoardButton(board, Rect(2 * kMargin + third, amounts, third, 180), theme::CoinGrey, "lbl_gutschein",
                   &lblVoucherAmount, &PaymentPopup::tapGutschein);
    addBoardButton(board, Rect(3 * kMargin + 2 * third, amounts, third, 180), theme::CoinGrey,
                   "lbl_restaurant_check", &lblCheckAmount, &PaymentPopup::tapRestaurantCheck);

    float checkboxRow = row(100);
    // Gets an empty caption key because its caption stands left-aligned beside the icon and is
    // added by hand below.
    auto checkbox = addBoardButton(board, Rect(kMargin, checkboxRow, inner, 100), theme::CoinGrey, "",
                                   nullptr, &PaymentPopup::tapBewirtung);
    checkboxIcon = Sprite::create(kCheckboxOff);
    checkboxIcon->setScale(scale.height);
    checkboxIcon->setPosition(dx(50), dy(50));
    checkbox->addChild(checkboxIcon, 2);
    auto checkboxCaption =
        Label::createWithTTF(localized("lbl_bewirtung"), theme::FontBold, dy(35),
                             Size(dx(inner - 110), dy(100)), TextHAlignment::Left, TextVAlignment::Center);
    checkboxCaption->setOverflow(LabelOverflow::Shrink);
    checkboxCaption->setWrap(LabelWrap::Off);
    checkboxCaption->setAnchorPoint({0, 0.5f});
    checkboxCaption->setPosition(dx(95), dy(50));
    checkbox->addChild(checkboxCaption, 2);

    float ways = row(160);
    addBoardButton(board, Rect(kMargin, ways, half, 160), theme::SelectionBlue, "lbl_credit_card", nullptr,
                   &PaymentPopup::tapCard);
    addBoardButton(board, Rect(2 * kMargin + half, ways, half, 160), theme::SelectionBlue, "lbl_print_none",
                   nullptr, &PaymentPopup::tapCashNoPrint);
    float cash = row(180);
    addBoardButton(board, Rect(kMargin, cash, inner, 180), theme::AccentGreen, "lbl_cash", nullptr,
                   &PaymentPopup::tapCash);
    float cancel = row(116);
    addBoardButton(board, Rect(kMargin, cancel, inner, 116), theme::CoinGrey, "lbl_cancel", nullptr,
                   &PaymentPopup::tapCancel);

    // The two lists of quick amounts, above the board.
    voucherList = OATablePopup::create();
    voucherList->setDelegate(this);
    addChild(voucherList, 4);
    checkList = OATablePopup::create();
    checkList->setDelegate(this);
    addChild(checkList, 4);

    buildInputInterface();
    // Fills the labels created above, so it cannot move up. Without a table the sum reads as zero.
    updateExportLayers();
    updateTableLayers();
    setVisible(false);
    return true;
}

// The button is owned by the board as its child. When amount is given, the new label is also
// stored through it, so that updateTableLayers() can rewrite the figure later. The member pointer
// lets one wrapper hold the in-flight check for the whole board.
RefPtr<OAButton> PaymentPopup::addBoardButton(Node* board, Rect frame, Color3B color,
                                              const std::string& captionKey, RefPtr<Label>* amount,
                                              void (PaymentPopup::*action)()) {
    Size size(dx(frame.size.width), dy(frame.size.height));
    auto button = tap::area(size, [this, action] {
        // Nothing is taken or paid while a payment is on its way.
        if (!paymentInFlight) {
            (this->*action)();
        }
    });
    button->setColor(color);
    button->setPosition(dx(frame.origin.x), dy(frame.origin.y));
    board->addChild(button, 1);
    if (!captionKey.empty()) {
        // Captions may take two lines on the narrow amount buttons, breaking between words only:
        // the font gets as small as the longest word needs.
        const std::string text = localized(captionKey);
        const Size box(size.width - dx(16), dy(amount ? 90 : 60));
        float fontSize = dy(35);
        if (amount) {
            std::size_t start = 0;
            // Measures word by word at the current size and shrinks in proportion when one is too
            // wide: a word 200 wide with room for 160 scales the font by 0.8. Later words are
            // measured at the reduced size, so the size only goes down.
            while (start < text.size()) {
                std::size_t end = text.find(' ', start);
                std::string word =
                    text.substr(start, end == std::string::npos ? std::string::npos : end - start);
                float wordWidth = Label::createWithTTF(word, theme::FontBold, fontSize)->getTextSize().width;
                // A little room: the wrapped line keeps its own spacing.
                const float room = box.width * 0.85f;
                if (wordWidth > room) {
                    fontSize *= room / wordWidth;
                }
                // Stepping past the space, or to the end of the text after the last word, is what
                // ends the loop.
                start = end == std::string::npos ? text.size() : end + 1;
            }
        }
        float captionY = amount ? size.height * 0.7f : size.height / 2;
        auto caption = Label::createWithTTF(text, theme::FontBold, fontSize, box, TextHAlignment::Center,
                                            TextVAlignment::Center);
        caption->setOverflow(LabelOverflow::Shrink);
        caption->setWrap(amount ? LabelWrap::On : LabelWrap::Off);
        caption->setPosition(size.width / 2, captionY);
        button->addChild(caption, 2);
    }
    if (amount) {
        *amount = Label::createWithTTF("0.00", theme::FontBold, dy(45), Size(size.width - dx(16), dy(60)),
                                       TextHAlignment::Center, TextVAlignment::Center);
        (*amount)->setOverflow(LabelOverflow::Shrink);
        (*amount)->setWrap(LabelWrap::Off);
        (*amount)->setColor(theme::AccentGreen);
        (*amount)->setPosition(size.width / 2, size.height * 0.25f);
        button->addChild(*amount, 2);
    }
    return button;
}

void PaymentPopup::buildInputInterface() {
    // The sheet hands over the size and gets the keypad back. The dialog keeps its own reference
    // as well, to reach the keyboard later and to clear its delegate on destruction.
    inputSheet = KeypadSheet::create(Director::getInstance().getVisibleSize(), [this](Size size) {
        inputKeyboard = InputKeyboardView::create(size, "");
        if (inputKeyboard) {
            inputKeyboard->setDelegate(this);
        }
        return RefPtr<KeypadView>(inputKeyboard);
    });
    inputSheet->dismissCallback = [this] { tapDismissInputKeyboard(); };
    addChild(inputSheet, ModalSheet::kZOrder);
}

// The lists and the stored values must be refreshed together: a tapped row is looked up by index
// in voucherValues or checkValues, not read from the title shown.
void PaymentPopup::initData() {
    DataManager* data = DataManager::getInstance();
    voucherValues = data->gutscheinValues;
    checkValues = data->restaurantCheckValues;
    fillQuickAmountList(voucherList.get(), voucherValues, "lbl_gutschein");
    fillQuickAmountList(checkList.get(), checkValues, "lbl_restaurant_check");
}

void PaymentPopup::fillQuickAmountList(OATablePopup* list, const RefVector<GutscheinObject>& values,
                                       const std::string& headerKey) {
    std::vector<std::string> titles;
    // Always makes five amount rows, with 0 for a missing or null value, so that the free-entry
    // row stays at index 5, where onTapCellOATablePopupCallback() expects it.
    for (int i = 0; i < kQuickAmountCount; ++i) {
        double value = std::size_t(i) < values.size() && values[i] ? values[i]->value : 0;
        titles.push_back(NativeUtils::currencyWithFullFormat(value));
    }
    titles.push_back(localized("lbl_free_price_for_dish"));
    list->reloadData(TABLE_POPUP_HEADER_LIST, {}, titles);
    list->setHeaderString(titled(headerKey));
}

// Only the bill changes. Tip, vouchers and checks already taken stay and count against the new
// table until clearData() is called.
void PaymentPopup::setTable(TableObject* newTable) {
    table = newTable;
    updateExportLayers();
}

// Redraws on each showing because clearData() resets the fields without touching the labels.
void PaymentPopup::show() {
    setVisible(true);
    loadInterface();
}

// Closes the lists and the sheet as well as the dialog, so that none of them is still open at the
// next show().
void PaymentPopup::hide() {
    if (voucherList->isShowing()) {
        voucherList->hide(OATablePopup::Animated::No);
    }
    if (checkList->isShowing()) {
        checkList->hide(OATablePopup::Animated::No);
    }
    hideInputKeyboardInterface(false);
    setVisible(false);
}

// A bill of 25.00 with a tip of 2.00 and a voucher of 20.00 gives 2500 + 200 - 2000 = 700. A table
// without an open receipt also counts as 0.
int64_t PaymentPopup::getMoneyPayment() const {
    if (!table || !table->currentReceipt) {
        return 0;
    }
    return Money::toCents(table->currentReceipt->total) + tip - voucherTotal - checkTotal;
}

// Leaves the labels, the in-flight flag and the state of the amount sheet as they are; a visible
// dialog needs loadInterface() afterwards.
void PaymentPopup::clearData() {
    hospitality = false;
    withPrint = true;
    paymentCode.clear();
    moneyGiven = 0;
    voucherTotal = 0;
    checkTotal = 0;
    tip = 0;
    change = 0;
}

void PaymentPopup::loadInterface() {
    lblHeader->setString(localized("header_payment"));
    updateExportLayers();
    updateTableLayers();
}

// Redraws the band, including the sum, which is worked out afresh from the fields.
// updateTableLayers() does the same for the board, so a changed amount needs both.
void PaymentPopup::updateExportLayers() {
    lblTipLine->setString("TIP: " + amountText(tip));
    lblVoucherLine->setString("Gutschein: -" + amountText(voucherTotal));
    lblCheckLine->setString("Check: -" + amountText(checkTotal));
    lblSum->setString(amountText(getMoneyPayment()));
}

void PaymentPopup::updateTableLayers() {
    checkboxIcon->setTexture(hospitality ? kCheckboxOn : kCheckboxOff);
    lblTipAmount->setString(amountText(tip));
    lblVoucherAmount->setString(amountText(voucherTotal));
    lblCheckAmount->setString(amountText(checkTotal));
}

void PaymentPopup::makeAPayment() {
    // Checked again here because the OK button of the question calls this directly, past the check
    // in the board buttons. The flag is not raised here; that is up to the owner through
    // setPaymentInFlight().
    if (paymentInFlight || !delegate) {
        return;
    }
    delegate->makeAPaymentPaymentPopupCallback(this);
}

// --- Buttons ---

void PaymentPopup::tapClose() {
    // The close button is not made by addBoardButton(), so it needs its own check.
    if (paymentInFlight) {
        return;
    }
    if (delegate) {
        delegate->onTapClosePaymentPopupCallback(this);
    }
}

void PaymentPopup::tapCancel() {
    if (delegate) {
        delegate->onTapCancelPaymentPopupCallback(this);
    }
}

void PaymentPopup::tapTip() {
    inputMode = INPUT_TIP;
    // The current tip is passed as placeholder, not as text: Enter on the untouched sheet keeps
    // it, and the first digit starts a new amount.
    showInputKeyboardInterface(titled("lbl_money_tip"), "",
                               NativeUtils::currencyWithFullFormat(Money::fromCents(tip)));
}

void PaymentPopup::tapGutschein() {
    voucherList->show();
}

void PaymentPopup::tapRestaurantCheck() {
    checkList->show();
}

void PaymentPopup::tapBewirtung() {
    hospitality = !hospitality;
    // The mark changes no amount, so swapping the icon is enough.
    checkboxIcon->setTexture(hospitality ? kCheckboxOn : kCheckboxOff);
}

// Print choice and code are stored first because Enter on the sheet, which comes later, reads the
// code to choose between change and tip.
void PaymentPopup::tapCash() {
    withPrint = true;
    paymentCode = kCash;
    checkToInputMoneyGiveTo();
}

void PaymentPopup::tapCashNoPrint() {
    withPrint = false;
    paymentCode = kCash;
    checkToInputMoneyGiveTo();
}

void PaymentPopup::tapCard() {
    withPrint = true;
    paymentCode = kCard;
    checkToInputMoneyGiveTo();
}

void PaymentPopup::checkToInputMoneyGiveTo() {
    const int64_t money = getMoneyPayment();
    // Applies to cash and card alike. With a bill of 25.00 and vouchers of 30.00, money is -500,
    // so 3000 counts as given and 500 as change, and the difference is again the bill. Exactly 0
    // does not come here but opens the sheet.
    if (money < 0) {
        // The vouchers and checks are more than the bill: nothing is asked, the rest is paid out.
        moneyGiven = voucherTotal + checkTotal;
        change = -money;
        confirm(withValue("%s: %s", localized("lbl_money_get_back"), change));
        return;
    }
    inputMode = INPUT_MONEY_GIVEN;
    // The sum due is the placeholder, matching Enter, which takes an empty entry as exactly that
    // sum.
    showInputKeyboardInterface(titled("lbl_money_give_to"), "",
                               NativeUtils::currencyWithFullFormat(Money::fromCents(money)));
}

// The amounts must be stored before this is called, since OK does nothing but start the payment
// with whatever the fields hold then.
void PaymentPopup::confirm(const std::string& message) {
    OAPopup::showWithOptions(localized("lbl_payment"), message);
    OAPopup::getInstance()->okCallback = [this] { makeAPayment(); };
}

// --- Voucher and check lists ---

void PaymentPopup::onTapDismissOATablePopupCallback(OATablePopup* popup) {
    popup->hide(OATablePopup::Animated::Yes);
}

void PaymentPopup::onTapCellOATablePopupCallback(OATablePopup* popup, int index) {
    // Both lists report here and are told apart by pointer; a popup that is neither is ignored.
    const bool vouchers = popup == voucherList.get();
    if (!vouchers && popup != checkList.get()) {
        return;
    }
    // Rows of the lists bypass the check in the board buttons, so a payment on its way is tested
    // here too.
    if (paymentInFlight) {
        return;
    }
    const RefVector<GutscheinObject>& values = vouchers ? voucherValues : checkValues;
    // A quick amount is added to the total, so tapping a 10.00 row on two occasions gives 20.00.
    // The value falls back to 0 just as the row's title does.
    if (index >= 0 && index < kQuickAmountCount) {
        popup->hide(OATablePopup::Animated::Yes);
        double value = std::size_t(index) < values.size() && values[index] ? values[index]->value : 0;
        (vouchers ? voucherTotal : checkTotal) += Money::toCents(value);
        loadInterface();
        return;
    }
    // The row after the quick amounts opens the sheet. What is typed there replaces the total
    // instead of adding to it.
    if (index == kQuickAmountCount) {
        popup->hide(OATablePopup::Animated::Yes);
        inputMode = vouchers ? INPUT_VOUCHER : INPUT_CHECK;
        int64_t current = vouchers ? voucherTotal : checkTotal;
        showInputKeyboardInterface(titled(vouchers ? "lbl_gutschein" : "lbl_restaurant_check"), "",
                                   NativeUtils::currencyWithFullFormat(Money::fromCents(current)));
    }
}

// --- The amount sheet ---

std::string PaymentPopup::typedText() const {
    // An empty string stands for nothing typed, which is different from a typed zero, shown as an
    // amount.
    return hasTyped ? amountText(typedCents) : std::string();
}

void PaymentPopup::showInputKeyboardInterface(const std::string& title, const std::string& text,
                                              const std::string& placeholder) {
    hasTyped = !text.empty();
    typedCents = hasTyped ? Money::toCents(Money::parse(text)) : 0;
    // Shows the amount as parsed, not the text passed in, so the display and typedCents agree from
    // the start.
    inputSheet->show(title, typedText(), placeholder);
}

void PaymentPopup::hideInputKeyboardInterface(bool animated) {
    if (inputSheet->isShown()) {
        inputSheet->hide(animated ? ModalSheet::Animated::Yes : ModalSheet::Animated::No);
    }
}

void PaymentPopup::tapDismissInputKeyboard() {
    tap::run([this] { hideInputKeyboardInterface(true); });
}

void PaymentPopup::onTapKeyInputKeyboardViewCallback(InputKeyboardView* view, const std::string& key) {
    // Any key other than a single digit is ignored, including a separator or a double zero.
    if (key.size() != 1 || key[0] < '0' || key[0] > '9') {
        return;
    }
    // Cash-register entry: each digit shifts in from the right, two of them are the cents.
    int64_t next = typedCents * 10 + (key[0] - '0');
    // A digit that would go over the limit is dropped and the amount typed so far stays.
    if (next > kMaxTypedCents) {
        return;
    }
    typedCents = next;
    hasTyped = true;
    view->setInputText(typedText());
}

void PaymentPopup::onTapDeleteInputKeyboardViewCallback(InputKeyboardView* view) {
    // Integer division drops the last digit: 1250 becomes 125, which is 1.25.
    typedCents /= 10;
    // Deleting down to zero counts as nothing typed, so 0.05 goes to an empty text, while pressing
    // the 0 key on an empty sheet counts as a typed zero.
    hasTyped = typedCents >= 1;
    view->setInputText(typedText());
}

void PaymentPopup::onTapClearInputKeyboardViewCallback(InputKeyboardView* view) {
    typedCents = 0;
    hasTyped = false;
    view->setInputText(typedText());
}

void PaymentPopup::onTapEnterInputKeyboardViewCallback(InputKeyboardView*) {
    if (!table || paymentInFlight) {
        return;
    }
    switch (inputMode) {
    case INPUT_VOUCHER:
    case INPUT_CHECK:
    case INPUT_TIP: {
        // Nothing typed leaves the old amount alone; a typed zero sets it to 0, which is how a
        // wrong voucher or check total can be taken back.
        if (hasTyped) {
            int64_t& target = inputMode == INPUT_VOUCHER ? voucherTotal
                              : inputMode == INPUT_CHECK ? checkTotal
                                                         : tip;
            target = typedCents;
        }
        hideInputKeyboardInterface(true);
        loadInterface();
        return;
    }
    case INPUT_MONEY_GIVEN: {
        // Taken once, before the tip can change: the comparison, the change and the tip below all
        // have to use the same sum due.
        const int64_t money = getMoneyPayment();
        const int64_t handed = hasTyped ? typedCents : money;
        // Too little is refused before anything changes: the tip of a card payment stays as it
        // was, and the waiter corrects the amount on the open sheet.
        if (handed < money) {
            OAPopup::showNotice("notification_receipt_under_payment");
            return;
        }
        // Vouchers and checks count as given too. Bill 25.00, voucher 10.00, 20.00 handed over:
        // 1500 is due, moneyGiven is 3000 and, in cash, change is 500, so 3000 - 500 is the bill.
        moneyGiven = handed + voucherTotal + checkTotal;
        std::string message;
        if (ReceiptsManager::getPaymentType(paymentCode) == ReceiptsManager::PAYMENT_CASH) {
            change = handed - money;
            message = withValue("%s: %s", localized("lbl_money_get_back"), change);
        } else {
            // A card pays what was typed: an overpayment is the guest's tip.
            tip += handed - money;
            // Clears change left from an earlier cash attempt. In the example above a card gives
            // tip 500 and change 0, and 3000 - 500 is still the bill.
            change = 0;
            message = withValue("%s: %s", localized("lbl_money_tip"), tip);
        }
        hideInputKeyboardInterface(false);
        updateExportLayers();
        updateTableLayers();
        // An exact amount is paid without a question. The local money is compared because
        // getMoneyPayment() already includes the new tip of a card payment.
        if (handed == money) {
            makeAPayment();
        } else {
            confirm(message);
        }
        return;
    }
    default:
        return;
    }
}

// Reads the settled fields, so it belongs after the amounts are final, as in the makeAPayment
// callback. The parameter table hides the member of the same name, and the bill comes separately,
// so it need not be the table's current receipt. Flags travel as text, with withoutPrint the
// reverse of isWithPrint(). The named initializers must keep the order in which the struct
// declares its fields.
executor::PaymentParameters PaymentPopup::paymentParameters(const TableObject& table, const ReceiptObject& bill) const {
    DataManager* data = DataManager::getInstance();
    auto amount = [](int64_t cents) { return Money::format2(Money::fromCents(cents)); };
    return {
        .table = table.tableName,
        .discount = Money::percentText(bill.discountRate),
        .tablet = data->tabletId,
        .withoutPrint = isWithPrint() ? "false" : "true",
        .printType = "BON",
        .hospitality = isHospitality() ? "true" : "false",
        .receiptNumber = bill.receiptNumber,
        .user = data->userName,
        .paymentCode = getPaymentCode(),
        .guestCount = table.guestCountText,
        .place = table.placeCode,
        .deliveryPerson = table.deliveryPerson,
        .given = amount(getMoneyGivenCents()),
        .tip = amount(getTipCents()),
        .change = amount(getChangeCents()),
        .vouchers = amount(getVoucherTotalCents()),
        .checks = amount(getCheckTotalCents()),
    };
}
