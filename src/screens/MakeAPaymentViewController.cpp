/*
 * Shows a bill as a list above a panel with its total, and carries out the payment. The opening
 * requests form a chain, shop, then receipt tables, then receipt number, in which one answer
 * starts the next. A payment confirmed meanwhile is held by paymentWaiting until no request is
 * running, while paymentInFlight blocks a second one from the confirmation until a failure. The
 * amounts come from paymentPopup: the total, the voucher and check rows and the payment parameters
 * are read from it when needed. displayRows is what the list shows; loadInterface rebuilds it from
 * the bill, and the voucher and check rows go behind it.
 */
#include "screens/MakeAPaymentViewController.h"

#include "app/Navigator.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "data/ReceiptsManager.h"
#include "database/DatabaseUtils.h"
#include "database/PaymentStatements.h"
#include "database/StatementText.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "executor/OperationParameters.h"
#include "objects/CalendarTime.h"
#include "objects/Money.h"
#include "ui/OAPopup.h"
#include "ui/ReceiptRowViewCell.h"
#include "ui/Tap.h"
#include "ui/Theme.h"
#include "utils/NativeUtils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace engine;

namespace {

constexpr const char* kGreyLine = "images/imgs/img_semi_h_line_grey.png";
constexpr const char* kWhiteLine = "images/imgs/img_semi_h_line_white.png";

// Design heights: the shop bar, the band with the receipt's header, a list row, the panel with
// the payment type and the total, and each summary row under it.
constexpr float kShopBarHeight = 138;
constexpr float kHeaderBandHeight = 145;
constexpr float kRowHeight = 65;
constexpr float kColumnGap = 13;
constexpr float kPanelHeight = 140;
constexpr float kSummaryRowHeight = 30;
// Where the right-anchored values of the header band and of the panel end, in design units.
constexpr float kRightEdge = 631;

// A missing column and an empty one both read as an empty string; the handlers then keep what the
// receipt already has.
std::string field(const Row& row, const char* name) {
    auto it = row.find(name);
    return it == row.end() ? std::string() : it->second;
}

RefPtr<Sprite> lineSprite(const char* image, float width, float yScale) {
    auto line = Sprite::create(image);
    float imageWidth = line->getContentSize().width;
    // Stretches the image to the wanted width: one 10 wide asked to fill 600 gets an x scale of
    // 60. An image without width keeps its scale, which avoids dividing by zero.
    if (imageWidth > 0) {
        line->setScaleX(width / imageWidth);
    }
    line->setScaleY(yScale);
    return line;
}

// The anchor decides which way later texts grow: x 0 fixes the left edge, as for the captions, and
// x 1 the right edge, as for the values.
RefPtr<Label> textLabel(const char* font, float size, Vec2 anchor, Color3B color) {
    auto label = Label::createWithTTF("", font, size);
    label->setAnchorPoint(anchor);
    label->setColor(color);
    return label;
}

} // namespace

RefPtr<Scene> MakeAPaymentViewController::createScene(TableObject* table, ENUM_MAKE_A_PAYMENT_TYPE type) {
    return wrapInScene(createWith<MakeAPaymentViewController>(table, type));
}

// Detaches the popup and the list, so that neither can call into a destroyed screen should it live
// on a little longer. Both are tested because init can fail before it has created them.
MakeAPaymentViewController::~MakeAPaymentViewController() {
    if (paymentPopup) {
        paymentPopup->setDelegate(nullptr);
    }
    if (list) {
        list->setDataSource(nullptr);
        list->setDelegate(nullptr);
    }
}

// Turns the highest number in use into the next one. A missing column, text that is no number and
// a negative value all count as 0 and give "0001".
std::string MakeAPaymentViewController::nextReceiptNumber(const Row& row) {
    auto it = row.find("receipt_index");
    long long last = it == row.end() ? 0 : std::atoll(it->second.c_str());
    char text[32];
    // "41" gives "0042". The precision sets the least number of digits, not the most, so 9999 is
    // followed by "10000".
    std::snprintf(text, sizeof text, "%.4lld", std::max(0LL, last) + 1);
    return text;
}

std::string MakeAPaymentViewController::discountPercentText(double fraction) {
    return Money::percentText(fraction);
}

bool MakeAPaymentViewController::init(TableObject* forTable, ENUM_MAKE_A_PAYMENT_TYPE type) {
    if (!BaseViewController::init()) {
        return false;
    }
    table = forTable;
    paymentType = type;
    // The parameter lambdas run when a request is executed and so see the bill and the popup as
    // they are then. The last handler of each loading request passes an empty result to its row
    // handler, which makes it take the same path as an answer without rows.
    declareRequests({
        {QueryType::LoadShop,
         {DatabaseUtils::QUERY_TYPE_SELECT, [] { return PaymentStatements::shop(); },
          [this](const Rows& rows) { handleShop(rows); }, [this] { handleShop({}); }}},
        {QueryType::LoadReceiptTables,
         {DatabaseUtils::QUERY_TYPE_SELECT, [] { return PaymentStatements::receiptTables(); },
          [this](const Rows& rows) { handleReceiptTables(rows); }, [this] { handleReceiptTables({}); }}},
        {QueryType::LoadReceiptNumber,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this] {
              // Uses the statement that handleReceiptTables stored just before it started this
              // request.
              return statement_text::withColumns(receiptNumberStatement,
                                                 PaymentStatements::receiptNumberColumns());
          },
          [this](const Rows& rows) { handleReceiptNumber(rows); }, [this] { handleReceiptNumber({}); }}},
        {QueryType::PayTable,
         {DatabaseUtils::QUERY_TYPE_PAY_TABLE, [this] { return paymentParams(); },
          [this](const Rows& rows) { handlePayment(rows); }, [this] { paymentRefused(); }}},
        {QueryType::PayGuest,
         {DatabaseUtils::QUERY_TYPE_PAY_PART,
          [this] {
              // A guest without lines has nothing to pay.
              return receipt() && !receipt()->lines.empty() ? paymentParams() : std::vector<std::string>{};
          },
          [this](const Rows& rows) { handlePayment(rows); }, [this] { paymentRefused(); }}},
    });

    Size visible = Director::getInstance().getVisibleSize();
    const float width = visible.width;
    const float height = visible.height;

    // Shop bar.
    auto shopBar = LayerColor::create(Color4B(theme::BarGrey, 255), width, dy(kShopBarHeight));
    shopBar->setPosition(0, height - dy(kShopBarHeight));
    addChild(shopBar, 1);
    lblShop = Label::createWithTTF("", theme::FontCond, dy(63), Size(width - dx(40), dy(kShopBarHeight)),
                                   TextHAlignment::Center, TextVAlignment::Center);
    // With wrapping off, a long shop name shrinks on one line inside its box instead of breaking.
    lblShop->setOverflow(LabelOverflow::Shrink);
    lblShop->setWrap(LabelWrap::Off);
    lblShop->setPosition(width / 2, dy(kShopBarHeight) / 2);
    shopBar->addChild(lblShop, 1);

    // The receipt's header: number, table, time and waiter.
    auto band = LayerColor::create(Color4B(theme::White, 255), width, dy(kHeaderBandHeight));
    band->setPosition(0, height - dy(kShopBarHeight + kHeaderBandHeight));
    addChild(band, 1);
    lblReceiptCaption = textLabel(theme::FontBoldCond, dy(32), {0, 0.5f}, theme::Black);
    lblReceiptCaption->setPosition(dx(31), dy(121));
    lblReceiptCaption->setString("Rechnung:");
    band->addChild(lblReceiptCaption, 1);
    // A box 410 wide that ends at 631 starts at 221, which leaves 31 to 221 for the caption on the
    // same line.
    lblReceiptId = Label::createWithTTF("", theme::FontRegular, dy(32), Size(dx(410), 0),
                                        TextHAlignment::Right, TextVAlignment::Center);
    lblReceiptId->setOverflow(LabelOverflow::Shrink);
    lblReceiptId->setWrap(LabelWrap::Off);
    lblReceiptId->setAnchorPoint({1, 0.5f});
    lblReceiptId->setColor(theme::Black);
    lblReceiptId->setPosition(dx(kRightEdge), dy(121));
    band->addChild(lblReceiptId, 1);
    lblTableCaption = textLabel(theme::FontBoldCond, dy(32), {0, 0.5f}, theme::Black);
    lblTableCaption->setPosition(dx(31), dy(74));
    lblTableCaption->setString("Tischnr.:");
    band->addChild(lblTableCaption, 1);
    lblTable = textLabel(theme::FontRegular, dy(32), {1, 0.5f}, theme::Black);
    lblTable->setPosition(dx(kRightEdge), dy(74));
    band->addChild(lblTable, 1);
    // Date and waiter share one line: the date's box runs from 31 to 321, the waiter's from 341 to
    // 631, with 20 design units between them.
    lblDate = Label::createWithTTF("", theme::FontBoldCond, dy(32), Size(dx(290), 0), TextHAlignment::Left,
                                   TextVAlignment::Center);
    lblDate->setOverflow(LabelOverflow::Shrink);
    lblDate->setWrap(LabelWrap::Off);
    lblDate->setAnchorPoint({0, 0.5f});
    lblDate->setColor(theme::Black);
    lblDate->setPosition(dx(31), dy(28));
    band->addChild(lblDate, 1);
    lblWaiter = Label::createWithTTF("", theme::FontRegular, dy(32), Size(dx(290), 0), TextHAlignment::Right,
                                     TextVAlignment::Center);
    lblWaiter->setOverflow(LabelOverflow::Shrink);
    lblWaiter->setWrap(LabelWrap::Off);
    lblWaiter->setAnchorPoint({1, 0.5f});
    lblWaiter->setColor(theme::Black);
    lblWaiter->setPosition(dx(kRightEdge), dy(28));
    band->addChild(lblWaiter, 1);
    auto bandLine = lineSprite(kGreyLine, width - dx(60), designScale.y);
    bandLine->setPosition(width / 2, dy(1));
    band->addChild(bandLine, 2);

    // The receipt's lines, first at the top, on white.
    auto listBackground = LayerColor::create(Color4B(theme::White, 255), width, height);
    addChild(listBackground, 0);
    // The height left between the header band and a panel without summary rows; layoutBottom
    // adjusts it when rows appear.
    list =
        ListView::create(this, Size(width, height - dy(kShopBarHeight + kHeaderBandHeight + kPanelHeight)));
    list->setDelegate(this);
    list->setFillOrder(ListView::FillOrder::TopDown);
    list->setPosition(0, dy(kPanelHeight));
    addChild(list, 1);

    // The panel at the bottom: payment type, total and the summary rows; the whole panel pays.
    panel = LayerColor::create(Color4B(theme::BarGrey, 255), width, dy(kPanelHeight));
    addChild(panel, 2);
    lblPaymentCaption = textLabel(theme::FontBold, dy(32), {0, 0.5f}, theme::White);
    lblPaymentCaption->setString("Zahlungsaterten:");
    panel->addChild(lblPaymentCaption, 2);
    lblPayment = textLabel(theme::FontBold, dy(32), {1, 0.5f}, theme::White);
    panel->addChild(lblPayment, 2);
    lblSumCaption = textLabel(theme::FontBold, dy(40), {0, 0.5f}, theme::White);
    lblSumCaption->setString("SUMME");
    panel->addChild(lblSumCaption, 2);
    lblTotal = Label::createWithTTF("", theme::FontBold, dy(48), Size(dx(400), dy(60)), TextHAlignment::Right,
                                    TextVAlignment::Center);
    lblTotal->setOverflow(LabelOverflow::Shrink);
    lblTotal->setWrap(LabelWrap::Off);
    lblTotal->setAnchorPoint({1, 0.5f});
    lblTotal->setColor(theme::White);
    panel->addChild(lblTotal, 2);
    for (int i = 0; i < 2; ++i) {
        auto line = lineSprite(kWhiteLine, width - dx(28), designScale.y);
        // layoutBottom finds the two lines by these tags, 100 for the upper and 101 for the lower,
        // so the numbers must match there.
        line->setTag(100 + i);
        panel->addChild(line, 2);
    }
    for (SummaryRow& row : summaryLabels) {
        // 32 * 0.8 is a size of 25.6, which fits the summary row height of 30.
        row.caption = textLabel(theme::FontBold, dy(32) * 0.8f, {0, 0.5f}, theme::White);
        row.amount = textLabel(theme::FontBold, dy(32) * 0.8f, {1, 0.5f}, theme::White);
        panel->addChild(row.caption, 2);
        panel->addChild(row.amount, 2);
    }
    // Gives the panel's labels, its lines and the pay button their first places, before any
    // figures are known.
    layoutBottom(0);

    paymentPopup = PaymentPopup::create(table.get());
    paymentPopup->setDelegate(this);
    addChild(paymentPopup, 5);
    return true;
}

// Creates the voucher and check rows before anything is requested, since
// checkToAddOrRemoveGutscheinAndRestaurantCheck does nothing while either is missing. They join
// displayRows but not the bill's own lines, so paymentParams does not send them as line ids.
void MakeAPaymentViewController::initData() {
    voucherLine = DishObject::create();
    voucherLine->lineKind = LINE_KIND_VOUCHER;
    voucherLine->id = "lbl_gutschein";
    voucherLine->name = localized("lbl_gutschein");
    voucherLine->quantity = 1;
    checkLine = DishObject::create();
    checkLine->lineKind = LINE_KIND_RESTAURANT_CHECK;
    checkLine->id = "lbl_restaurant_check";
    checkLine->name = localized("lbl_restaurant_check");
    checkLine->quantity = 1;
    executeQueryType(QueryType::LoadShop);
}

void MakeAPaymentViewController::initInterface() {}

void MakeAPaymentViewController::loadInterface() {
    // The figures follow the lines shown: a screen coming back after the open bill was reloaded
    // charges what it shows now.
    ReceiptsManager::updateExportData(receipt(), ReceiptScope::Whole);
    // Rebuilt from nothing on each call: a dish line, then its options, then its extras, in the
    // bill's order. Without a bill no dish rows are added.
    displayRows.clear();
    if (ReceiptObject* bill = receipt()) {
        for (DishObject* line : bill->lines) {
            // Skipping a deleted line leaves out its options and extras as well.
            if (line->isDeleted) {
                continue;
            }
            displayRows.pushBack(line);
            for (DishObject* option : line->optionLines) {
                displayRows.pushBack(option);
            }
            for (DishObject* extra : line->extraLines) {
                displayRows.pushBack(extra);
            }
        }
    }
    // Has to follow the rebuild, because clearing displayRows also removed the voucher and check
    // rows; they return behind the bill's last line.
    checkToAddOrRemoveGutscheinAndRestaurantCheck();
    updateTopLayers();
    updateBottomLayers();
    // A receipt reads from its first line.
    list->reloadData(ListView::ReloadOffset::Reset);
}

// --- Requests ---

void MakeAPaymentViewController::handleShop(const Rows& rows) {
    // The chain ends here: neither the receipt tables nor the number is asked for, and only a
    // payment already waiting is tried.
    if (rows.empty()) {
        // Without the shop's row there is no receipt to number: the preview keeps its number.
        sendPaymentWhenFree();
        return;
    }
    if (receipt()) {
        std::string shop = field(rows.front(), "tencuahang");
        // An empty name leaves the receipt's present shop name in place.
        if (!shop.empty()) {
            receipt()->shopName = shop;
        }
    }
    updateTopLayers();
    // A payment confirmed while the shop was loading goes ahead of the two remaining lookups,
    // which are then not started.
    if (!paymentWaiting) {
        executeQueryType(QueryType::LoadReceiptTables);
    } else {
        sendPaymentWhenFree();
    }
}

void MakeAPaymentViewController::handleReceiptTables(const Rows& rows) {
    // Without rows there is no year or table list to build the number query from, so numbering
    // goes straight to its empty case, "0001".
    if (rows.empty()) {
        handleReceiptNumber({});
        return;
    }
    const Row& row = rows.front();
    std::string time = field(row, "thoigian");
    // An empty time leaves the receipt's own. A time set here is replaced if the number's answer
    // brings one too.
    if (receipt() && !time.empty()) {
        receipt()->receiptTime = CalendarTime::parse(time);
    }
    // The day's highest number, whether the payments' counter or a receipt already written holds it.
    receiptNumberStatement = PaymentStatements::highestReceiptNumber(
        std::atoll(field(row, "server_year").c_str()), field(row, "receipt_tables"));
    if (receiptNumberStatement.empty()) {
        // No receipt of this year yet: the first one.
        handleReceiptNumber({});
        return;
    }
    // A waiting payment is not looked at here; handleReceiptNumber tries it once this last lookup
    // has answered.
    executeQueryType(QueryType::LoadReceiptNumber);
}

void MakeAPaymentViewController::handleReceiptNumber(const Rows& rows) {
    // Without a bill the numbering is skipped, but the steps after it still run, so a waiting
    // payment is not forgotten.
    if (ReceiptObject* bill = receipt()) {
        if (rows.empty()) {
            bill->receiptNumber = "0001";
        } else {
            bill->receiptNumber = nextReceiptNumber(rows.front());
            std::string time = field(rows.front(), "thoigian");
            if (!time.empty()) {
                bill->receiptTime = CalendarTime::parse(time);
            }
        }
    }
    updateTopLayers();
    sendPaymentWhenFree();
}

void MakeAPaymentViewController::onQueryFailed(QueryType type) {
    if (type == QueryType::PayTable || type == QueryType::PayGuest) {
        // The bridge has said why. Whether the payment reached the database or not, trying again
        // is safe: lines paid already are not paid twice.
        paymentInFlight = false;
        // The popup's flag follows paymentInFlight; while the latter stayed set, both
        // tapMakeAPayment and makeAPayment would return at once.
        paymentPopup->setPaymentInFlight(false);
        return;
    }
    // A failed lookup also has to release a waiting payment, because makeAPayment leaves the
    // sending to the request that was running.
    sendPaymentWhenFree();
}

// Reads the amounts from the popup at the moment of sending. Without a table or a bill it returns
// an empty list, and for a guest it adds the ids of the lines paid.
std::vector<std::string> MakeAPaymentViewController::paymentParams() const {
    ReceiptObject* bill = receipt();
    if (!table || !bill) {
        return {};
    }
    const executor::PaymentParameters payment = paymentPopup->paymentParameters(*table, *bill);
    if (paymentType != MAKE_A_PAYMENT_GUEST) {
        return payment.values();
    }
    // Exactly the lines the figures were worked out from.
    executor::PayPartParameters part{payment, {}};
    // One id for each line of the bill; options and extras are not listed separately.
    for (const DishObject* line : bill->lines) {
        part.lineIds.push_back(line->id);
    }
    return part.values();
}

// Raises paymentInFlight at the confirmation, so it covers the wait for a running lookup as well
// as the payment itself. paymentWaiting marks only the part before sending.
void MakeAPaymentViewController::makeAPayment() {
    if (paymentInFlight) {
        return;
    }
    paymentInFlight = true;
    paymentWaiting = true;
    paymentPopup->setPaymentInFlight(true);
    // While a lookup is running nothing is sent from here; the handlers of the loading requests
    // call sendPaymentWhenFree when the chain ends or is cut short.
    if (!isRequestInFlight()) {
        sendPaymentWhenFree();
    }
}

// May be called at any point of the chain: it does nothing unless a payment is waiting and no
// request is running.
void MakeAPaymentViewController::sendPaymentWhenFree() {
    if (!paymentWaiting || isRequestInFlight()) {
        return;
    }
    // Lowered before the request starts, so a later call cannot send the same payment again.
    paymentWaiting = false;
    const QueryType type = paymentType == MAKE_A_PAYMENT_GUEST ? QueryType::PayGuest : QueryType::PayTable;
    if (!executeQueryType(type)) {
        // Nothing went out (no lines, or nobody signed in): the waiter may try again.
        paymentInFlight = false;
        paymentPopup->setPaymentInFlight(false);
    }
}

// A guest's payment returns to the screen before, the other types to the tables. paymentInFlight
// stays set, so a tap that still arrives while the screen is leaving cannot pay again.
void MakeAPaymentViewController::handlePayment(const Rows&) {
    if (paymentType == MAKE_A_PAYMENT_GUEST) {
        Navigator::get().back();
    } else {
        Navigator::get().backToTables();
    }
}

// Resets the same two flags as onQueryFailed, but shows the notice itself.
void MakeAPaymentViewController::paymentRefused() {
    paymentInFlight = false;
    paymentPopup->setPaymentInFlight(false);
    OAPopup::showNotice("notification_update_database_failed");
}

// --- Taps and the dialog ---

void MakeAPaymentViewController::tapMakeAPayment() {
    // The popup's amounts are read only when the payment is sent, so the dialog stays closed while
    // a confirmed payment is waiting or on its way.
    if (paymentInFlight) {
        return;
    }
    paymentPopup->show();
}

// Closing keeps what was entered: the voucher and check rows and the total are read from the popup
// again. Cancelling, by contrast, leaves the screen.
void MakeAPaymentViewController::onTapClosePaymentPopupCallback(PaymentPopup* popup) {
    popup->hide();
    checkToAddOrRemoveGutscheinAndRestaurantCheck();
    updateBottomLayers();
}

void MakeAPaymentViewController::onTapCancelPaymentPopupCallback(PaymentPopup* popup) {
    popup->hide();
    Navigator::get().back();
}

void MakeAPaymentViewController::makeAPaymentPaymentPopupCallback(PaymentPopup* popup) {
    popup->hide();
    makeAPayment();
}

// --- Layers ---

void MakeAPaymentViewController::updateTopLayers() {
    ReceiptObject* bill = receipt();
    if (!bill) {
        return;
    }
    const CalendarTime& t = bill->receiptTime;
    lblShop->setString(bill->shopName);
    lblTable->setString(bill->tableName);
    char id[160];
    // Day and month are padded to two digits and the year to four, so day 7 and month 3 put 0703
    // before the year. A text too long for the buffer is cut off, not written past its end.
    std::snprintf(id, sizeof id, "%s-%.2i%.2i%.4i-%s", DataManager::getInstance()->tabletId.c_str(), t.day,
                  t.month, t.year, bill->receiptNumber.c_str());
    lblReceiptId->setString(std::string(id) + " (" + localized("lbl_receipt_number_preview") + ")");
    char date[64];
    std::snprintf(date, sizeof date, "%.2i.%.2i.%.4i %.2i:%.2i:%.2i", t.day, t.month, t.year, t.hour,
                  t.minute, t.second);
    lblDate->setString(date);
    lblWaiter->setString("Bediener: " + DataManager::getInstance()->userName);
}

void MakeAPaymentViewController::updateBottomLayers() {
    ReceiptObject* bill = receipt();
    if (!bill) {
        return;
    }
    // The total is the popup's amount in cents, not a figure of the bill, so it has to be
    // refreshed whenever the popup closes.
    lblTotal->setString(
        NativeUtils::currencyWithFullFormat(Money::fromCents(paymentPopup->getMoneyPayment())));
    lblPayment->setString(ReceiptsManager::getPaymentTypeName(paymentPopup->getPaymentCode()));
    summaryRows.clear();
    const std::pair<const char*, double> figures[] = {{"Rabatt:", bill->lineDiscountTotal},
                                                      {"Rechnungsrabatt:", bill->receiptDiscountTotal},
                                                      {"MwST 7%:", bill->vat7Total},
                                                      {"MwST 19%:", bill->vat19Total}};
    for (const auto& [caption, figure] : figures) {
        // Figures that round to nothing are not shown as 0.00.
        if (Money::toCents(figure) > 0) {
            auto row = DishObject::create();
            row->name = caption;
            row->grossAmount = figure;
            summaryRows.pushBack(row);
        }
    }
    // The labels are fixed and filled from the top without gaps: with only a discount and the 19%
    // tax to show, labels 0 and 1 carry them and the others are hidden.
    for (std::size_t i = 0; i < summaryLabels.size(); ++i) {
        const bool shown = i < summaryRows.size();
        summaryLabels[i].caption->setVisible(shown);
        summaryLabels[i].amount->setVisible(shown);
        if (shown) {
            summaryLabels[i].caption->setString(summaryRows[i]->name);
            summaryLabels[i].amount->setString(
                NativeUtils::currencyWithFullFormat(summaryRows[i]->grossAmount));
        }
    }
    layoutBottom(summaryRows.size());
    // layoutBottom may have changed the height of the list, so the list is laid out again while
    // keeping its scroll position.
    list->reloadData(ListView::ReloadOffset::Keep);
}

void MakeAPaymentViewController::layoutBottom(std::size_t summaryCount) {
    // The layout depends on the number of summary rows, so an equal count needs no work. laidOut
    // lets the first call through whatever count is stored.
    if (laidOut && summaryCount == laidOutSummaryCount) {
        return;
    }
    laidOut = true;
    laidOutSummaryCount = summaryCount;
    Size visible = Director::getInstance().getVisibleSize();
    // Summary rows keep a little room under the last one.
    const float extra = kSummaryRowHeight * static_cast<float>(summaryCount) + (summaryCount ? 8.f : 0.f);
    // Two summary rows add 30 * 2 + 8 = 68, which makes the panel 140 + 68 = 208 design units
    // high.
    const float panelHeight = dy(kPanelHeight + extra);
    panel->setContentSize(Size(visible.width, panelHeight));
    // The list's lower edge moves up with the panel and its height shrinks by the same amount, so
    // its upper edge stays at the header band.
    list->setPosition(0, panelHeight);
    list->setViewSize(
        Size(visible.width, visible.height - dy(kShopBarHeight + kHeaderBandHeight) - panelHeight));

    // The two rows of the panel's top, each followed by a white line, then the summary rows.
    const float top = panelHeight;
    // Positions are taken downwards from the panel's top edge, so these rows keep their distance
    // from it when the panel grows.
    lblPaymentCaption->setPosition(dx(14), top - dy(34));
    lblPayment->setPosition(dx(kRightEdge), top - dy(34));
    panel->getChildByTag(100)->setPosition(visible.width / 2, top - dy(66));
    lblSumCaption->setPosition(dx(14), top - dy(102));
    lblTotal->setPosition(dx(kRightEdge), top - dy(102));
    panel->getChildByTag(101)->setPosition(visible.width / 2, top - dy(kPanelHeight - 2));
    for (std::size_t i = 0; i < summaryLabels.size(); ++i) {
        // The half row gives the centre: row 0 lies 140 + 15 = 155 below the top, row 1 at 185.
        // With two rows the last ends at 200, 8 above the edge of the 208 high panel.
        float y = top - dy(kPanelHeight + kSummaryRowHeight * (static_cast<float>(i) + 0.5f));
        summaryLabels[i].caption->setPosition(dx(14), y);
        summaryLabels[i].amount->setPosition(dx(kRightEdge), y);
    }

    // The pay button covers the panel exactly.
    if (payButton) {
        // The old area has the former panel height, so it is taken out and a new one made; left in
        // place, it would remain as a second tap area.
        payButton->removeFromParent();
    }
    payButton = tap::area(Size(visible.width, panelHeight), [this] { tapMakeAPayment(); });
    // Fully transparent, and at order 1 below the labels and lines at 2, so the panel looks
    // unchanged while its whole surface takes the tap.
    payButton->setColor(Color4B(0, 0, 0, 0));
    panel->addChild(payButton, 1);
}

void MakeAPaymentViewController::checkToAddOrRemoveGutscheinAndRestaurantCheck() {
    // Both rows are missing until initData has run.
    if (!voucherLine || !checkLine) {
        return;
    }
    const std::pair<DishObject*, int64_t> pseudoLines[] = {
        {voucherLine.get(), paymentPopup->getVoucherTotalCents()},
        {checkLine.get(), paymentPopup->getCheckTotalCents()}};
    for (const auto& [line, cents] : pseudoLines) {
        // Taken out first whatever the amount, so repeated calls cannot list a row twice.
        // Re-adding in this order keeps the voucher row before the check row at the end.
        displayRows.eraseObject(line);
        if (cents > 0) {
            displayRows.pushBack(line);
        }
        // Negative because the row reduces what is left to pay: 1500 cents give -15. At 0 cents
        // the row is already out of the list.
        line->grossAmount = -Money::fromCents(cents);
    }
    list->reloadData(ListView::ReloadOffset::Keep);
}

// --- The list ---

std::size_t MakeAPaymentViewController::numberOfRows(ListView*) {
    // One empty row at the end, so the last line clears the panel.
    return displayRows.size() + 1;
}

Size MakeAPaymentViewController::sizeForRow(ListView* listView, std::size_t) {
    return Size(listView->getViewSize().width, dy(kRowHeight));
}

RefPtr<ListViewCell> MakeAPaymentViewController::cellForRow(ListView* listView, std::size_t position) {
    // The cast holds because the cells this method hands to the list are of this type; a second
    // kind of cell would need a way to tell them apart.
    RefPtr<ReceiptRowViewCell> cell = static_cast<ReceiptRowViewCell*>(listView->dequeueCell());
    if (!cell) {
        const float width = listView->getViewSize().width;
        // The widths below add up to seven shares, 1.5 + 3.5 + 1 + 1, after five gaps are taken
        // off. With a width of 765 and a scaled gap of 13, a share is 700 / 7 = 100 and the
        // columns are 150, 350, 100 and 100.
        const float u = (width - 5 * dx(kColumnGap)) / 7;
        const float h = dy(kRowHeight);
        cell = ReceiptRowViewCell::create(Size(width, h), {{1.5f * u, h}, {3.5f * u, h}, {u, h}, {u, h}},
                                          dx(kColumnGap), Size(designScale.x, designScale.y));
        // Long dish names take a second line before they shrink.
        cell->getColumnLabel(1)->setWrap(LabelWrap::On);
    }
    cell->setIndex(static_cast<int>(position));
    // A reused cell still carries its former row. Background and all four titles are reset because
    // the cases below fill different columns, and a course title brings its own colours.
    cell->setBgColor(ReceiptRowViewCell::kOddColor);
    for (int column = 0; column < 4; ++column) {
        cell->setTitle("", column);
    }
    // The extra position that numberOfRows adds has no entry in displayRows, so the blank cell is
    // returned before the index is used.
    if (position >= displayRows.size()) {
        cell->record = nullptr;
        return cell;
    }
    // A receipt prints every line alike: the rows carry no order line, so nothing shows in the
    // colour of lines not yet sent to the kitchen.
    cell->record = nullptr;
    DishObject* row = displayRows[position];
    switch (row->lineKind) {
    case LINE_KIND_DISH: {
        char quantity[96];
        // Three of item 12 read "3 x 12".
        std::snprintf(quantity, sizeof quantity, "%i x %s", row->quantity, row->itemNumber.c_str());
        cell->setTitle(quantity, 0);
        cell->setTitle(row->sizeText.empty() ? row->name : row->sizeText + " " + row->name, 1);
        cell->setTitle(NativeUtils::currencyWithFullFormat(row->grossAmount), 3);
        break;
    }
    case LINE_KIND_VOUCHER:
    case LINE_KIND_RESTAURANT_CHECK:
        // The amount is the negative one set when the row was added to the list.
        cell->setTitle(NativeUtils::currencyWithFullFormat(row->grossAmount), 3);
        cell->setRowTitle(row->name);
        break;
    case LINE_KIND_COURSE_TITLE:
        cell->setHeaderTitle(row->name, theme::White, theme::BarGrey);
        break;
    case LINE_KIND_TO_GO:
    case LINE_KIND_NOTE:
        // Takeaway marks and notes show no amount, only their name.
        cell->setTitle("+ " + row->name, 1);
        break;
    default:
        // Kinds not named above look like an addition to the dish but show their amount, even when
        // it is zero.
        cell->setTitle("+ " + row->name, 1);
        cell->setTitle(NativeUtils::currencyWithFullFormat(row->grossAmount), 3);
        break;
    }
    return cell;
}
