/*
 * Shows one waiter's day as a list of figures: cash, receipts, settling and open tables. loadData
 * starts a chain in which each answer starts the next request: server date, opening cash, receipt
 * figures, open tables. The answers collect in figures, and the last one sets complete, after
 * which loadInterface turns the figures into the lines the list draws. shownWaiter decides whose
 * day is read, and a manager can change it through the popup, which starts the chain again.
 */
#include "screens/ShiftViewController.h"

#include "app/Navigator.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "database/DatabaseUtils.h"
#include "database/ReceiptStatements.h"
#include "database/ShiftStatements.h"
#include "engine/Director.h"
#include "objects/Money.h"
#include "objects/RowConversions.h"
#include "ui/OAPopup.h"
#include "ui/ReceiptRowViewCell.h"
#include "ui/Theme.h"
#include "utils/NativeUtils.h"

#include <cstdio>

using namespace engine;

namespace {

// Design-frame layout.
constexpr float kRowHeight = 46;
constexpr float kColumnGap = 13;
// The figure's name, the number of receipts and the amount.
constexpr float kColumnUnits[] = {4.2f, 0.8f, 2};
constexpr float kTitleFontSize = 36;
constexpr float kWaiterFontSize = 28;

// Puts the statement first and the names of its result columns after it. An empty statement gives
// an empty list without column names, the same answer the request builders below give when the
// date or the right is missing.
std::vector<std::string> withColumns(std::string statement, const std::vector<std::string>& columns) {
    if (statement.empty()) {
        return {};
    }
    std::vector<std::string> params{std::move(statement)};
    params.insert(params.end(), columns.begin(), columns.end());
    return params;
}

// Amounts stay whole cents up to this point and are formatted only for display, so sums and
// differences have no rounding errors.
std::string money(std::int64_t cents) {
    return NativeUtils::currencyWithFullFormat(Money::fromCents(cents));
}

// The precision pads with zeros: day 5, month 3, year 2024 gives "05.03.2024". That is 10
// characters and the terminator, which fits the buffer of 16.
std::string dateText(const CalendarTime& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2i.%.2i.%.4i", date.day, date.month, date.year);
    return text;
}

// "Table %s" with the table's name in place of the %s.
std::string tableTitle(const std::string& name) {
    std::string title = localized("shift_table");
    const auto at = title.find("%s");
    // A translation without the placeholder still shows the name, added after a space: "Table" and
    // "12" give "Table 12". The text is replaced rather than used as a printf format, so a percent
    // sign in it does no harm.
    return at == std::string::npos ? title + " " + name : title.replace(at, 2, name);
}

// Reads the right anew at each call instead of keeping a copy, so the checks below follow the user
// signed in at that moment.
bool isManager() {
    return DataManager::getInstance()->canManageSystem;
}

} // namespace

RefPtr<Scene> ShiftViewController::createScene() {
    return wrapInScene(createWith<ShiftViewController>());
}

bool ShiftViewController::init() {
    if (!BaseViewController::init()) {
        return false;
    }
    const Size visible = Director::getInstance().getVisibleSize();
    const float width = visible.width;
    const float height = visible.height;

    columnGap = dx(kColumnGap);
    float units = 0;
    for (float part : kColumnUnits) {
        units += part;
    }
    // Three columns have four gaps, counting both outer edges. Example: a width of 752 and a gap
    // of 13 leave 700 for 4.2 + 0.8 + 2 = 7 units, so a unit is 100 and the columns are 420, 80
    // and 200 wide.
    const float unit = (width - (std::size(kColumnUnits) + 1) * columnGap) / units;
    for (float part : kColumnUnits) {
        columnSizes.emplace_back(part * unit, dy(kRowHeight));
    }

    addChild(LayerColor::create(Color4B(theme::White, 255), width, height), 0);

    // Top bar: the title, and whose day it is.
    LayerColor* header = addTopBar(theme::BarGrey);
    lblTitle = Label::createWithTTF("", theme::FontBoldCond, dy(kTitleFontSize));
    lblTitle->setColor(theme::AccentGreen);
    lblTitle->setPosition(width / 2, dy(theme::TopBarHeight - 30));
    header->addChild(lblTitle);
    // The waiter on the left, the server's date on the right.
    lblWaiter = Label::createWithTTF("", theme::FontRegular, dy(kWaiterFontSize), Size(width * 0.7f, dy(36)),
                                     TextHAlignment::Left, TextVAlignment::Center);
    // The label has a fixed box beside the date, so a long name gets smaller instead of running
    // into it.
    lblWaiter->setOverflow(LabelOverflow::Shrink);
    lblWaiter->setWrap(LabelWrap::Off);
    lblWaiter->setColor(theme::White);
    lblWaiter->setAnchorPoint({0, 0.5f});
    lblWaiter->setPosition(dx(20), dy(26));
    header->addChild(lblWaiter);
    lblDate = Label::createWithTTF("", theme::FontRegular, dy(kWaiterFontSize), Size(width * 0.3f - dx(40), dy(36)),
                                   TextHAlignment::Right, TextVAlignment::Center);
    lblDate->setOverflow(LabelOverflow::Shrink);
    lblDate->setWrap(LabelWrap::Off);
    lblDate->setColor(theme::White);
    lblDate->setAnchorPoint({1, 0.5f});
    lblDate->setPosition(width - dx(20), dy(26));
    header->addChild(lblDate);

    const float listHeight = height - dy(theme::TopBarHeight) - dy(theme::BottomBarHeight);
    list = ListView::create(this, Size(width, listHeight));
    list->setDelegate(this);
    // Filled from the top, so a list position is directly an index into lines and needs no turning
    // round.
    list->setFillOrder(ListView::FillOrder::TopDown);
    list->setPosition(0, dy(theme::BottomBarHeight));
    addChild(list, 1);

    LayerColor* bottomBar = addBottomBar(theme::BarGrey);
    btnBack = addBarButton(bottomBar, "images/icos/ico_back.png", localized("btn_back"), 71, [this] { tapBack(); });
    setBackButton(btnBack.button.get(), [this] { tapBack(); });
    btnChooseWaiter = addBarButton(bottomBar, "images/icos/ico_shift_waiter.png",
                                   localized("shift_choose_waiter_button"), 557, [this] { tapChooseWaiter(); });
    // Both buttons must exist, since loadInterface uses the chooser button without testing it.
    return btnBack.button && btnChooseWaiter.button;
}

void ShiftViewController::initInterface() {
    // Read once and captured by value, so the receipt figures and the list of waiters are asked
    // for the same year.
    const int year = ReceiptStatements::tabletYear();
    declareRequests({
        {QueryType::ServerDate,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [] {
              return std::vector<std::string>{ReceiptStatements::kServerDateStatement,
                                              ReceiptStatements::kServerDateColumn};
          },
          [this](const Rows& rows) { applyServerDate(rows); }}},
        {QueryType::OpeningCash,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this] {
              return withColumns(ShiftStatements::openingCash(shownWaiter()),
                                 ShiftStatements::openingCashColumns());
          },
          [this](const Rows& rows) {
              // Each handler stores its part of figures before it starts the next request. A
              // figure added with a request of its own has to be linked into this chain ahead of
              // the step that sets complete.
              ShiftStatements::applyOpeningCash(rows, figures);
              executeQueryType(QueryType::ReceiptFigures);
          }}},
        {QueryType::ReceiptFigures,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this, year] {
              // The date is optional and is dereferenced below, so a missing one has to be caught
              // here.
              if (!serverDate) {
                  return std::vector<std::string>{};
              }
              return withColumns(ShiftStatements::receiptFigures(shownWaiter(), *serverDate, year),
                                 ShiftStatements::receiptFigureColumns());
          },
          [this](const Rows& rows) {
              ShiftStatements::applyReceiptFigures(rows, figures);
              executeQueryType(QueryType::OpenTables);
          }}},
        {QueryType::OpenTables,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this] {
              return withColumns(ShiftStatements::openTables(shownWaiter()), ShiftStatements::openTableColumns());
          },
          [this](const Rows& rows) {
              ShiftStatements::applyOpenTables(rows, figures);
              // Set only by the last answer. Until then loadInterface leaves the lines alone, so
              // half-filled figures are not turned into rows.
              complete = true;
              loadInterface();
          }}},
        {QueryType::Waiters,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this, year] {
              // The list of other waiters' names is a manager's only.
              if (!isManager() || !serverDate) {
                  return std::vector<std::string>{};
              }
              return withColumns(ShiftStatements::waitersOfDay(*serverDate, year), ShiftStatements::waiterColumns());
          },
          [this](const Rows& rows) { applyWaiters(rows); }}},
    });

    waiterList = OATablePopup::create();
    waiterList->setDelegate(this);
    addChild(waiterList, OATablePopup::kZOrder);

    lblTitle->setString(localized("shift_header"));
}

// Starts the chain with the server's date, which the receipt figures depend on. Taking back
// complete keeps the lines already on show in place while the new figures are read.
void ShiftViewController::loadData() {
    // Read on every entry: another tablet may have changed, reprinted or settled receipts.
    complete = false;
    executeQueryType(QueryType::ServerDate);
}

// The single source for whose day is shown: the requests, the name in the top bar and the mark in
// the chooser all ask it. Without the manager's right an earlier choice is ignored and the
// signed-in user's own name is returned.
std::string ShiftViewController::shownWaiter() const {
    // Checked again whenever a request is built: only a manager's choice counts.
    if (isManager() && !chosenWaiter.empty()) {
        return chosenWaiter;
    }
    return DataManager::getInstance()->userName;
}

bool ShiftViewController::isChooserOffered() const {
    return isManager();
}

void ShiftViewController::applyServerDate(const Rows& rows) {
    serverDate = rows.empty() ? std::nullopt
                              : ReceiptStatements::parseDate(
                                    RowConversions::text(rows.front(), ReceiptStatements::kServerDateColumn));
    // An empty answer and a date that cannot be parsed are treated alike. The chain stops here, so
    // complete stays false and no new figures are shown.
    if (!serverDate) {
        OAPopup::showNotice("notification_update_database_failed");
        return;
    }
    // The name and date appear at once, without waiting for the figures.
    updateTopLayers();
    executeQueryType(QueryType::OpeningCash);
}

void ShiftViewController::applyWaiters(const Rows& rows) {
    // The right is tested again when the answer arrives, as it was when the request was built.
    if (!isManager()) {
        return;
    }
    waiters = ShiftStatements::waitersFromRows(rows);
    const std::string shown = shownWaiter();
    std::vector<bool> on;
    bool listed = false;
    for (const std::string& name : waiters) {
        // One mark per name, at the same index; the two vectors have to stay in step.
        on.push_back(name == shown);
        listed = listed || name == shown;
    }
    // The waiter on show may have no row in the answer, for instance one without receipts that
    // day. The name then goes to the front of both vectors: names A and B with C on show become C,
    // A, B with only the first marked.
    if (!listed) {
        waiters.insert(waiters.begin(), shown);
        on.insert(on.begin(), true);
    }
    waiterList->reloadData(TABLE_POPUP_HEADER_LIST, {}, waiters);
    waiterList->setHeaderString(localized("shift_choose_waiter"));
    waiterList->setOnOffPositions(on);
    waiterList->show();
}

void ShiftViewController::loadInterface() {
    btnChooseWaiter.setOffered(isChooserOffered(), false);
    updateTopLayers();
    // Must be read before rebuildLines, which fills lines and would hide that the list was empty.
    const bool wasEmpty = lines.empty();
    if (complete) {
        rebuildLines();
    }
    // The first figures of a visit show from the top; a later refresh keeps the place.
    list->reloadData(wasEmpty ? ListView::ReloadOffset::Reset : ListView::ReloadOffset::Keep);
}

void ShiftViewController::updateTopLayers() {
    lblWaiter->setString(shownWaiter());
    lblDate->setString(serverDate ? dateText(*serverDate) : "");
}

// Turns the figures into display rows from nothing. It expects finished figures, which is why
// loadInterface calls it only when complete is set.
void ShiftViewController::rebuildLines() {
    lines.clear();
    auto section = [this](const char* key) { lines.push_back({Line::Kind::Section, localized(key), "", ""}); };
    auto group = [this](const char* key, const ShiftFigures::Group& group) {
        lines.push_back({Line::Kind::Figure, localized(key), std::to_string(group.count), money(group.cents)});
    };
    auto amount = [this](Line::Kind kind, const std::string& title, std::int64_t cents) {
        lines.push_back({kind, title, "", money(cents)});
    };

    section("shift_section_wallet");
    amount(Line::Kind::Figure, localized("shift_opening_cash"), figures.openingCents);
    // Change given back is taken off the cash received: 10000 cents handed over and 1500 in change
    // show as 8500.
    amount(Line::Kind::Figure, localized("shift_cash_taken"), figures.cashHandedOverCents - figures.change.cents);
    amount(Line::Kind::Highlight, localized("shift_wallet"), figures.walletCents());
    amount(Line::Kind::Figure, localized("shift_tips_owed"), figures.cardTips.cents);


    section("shift_section_receipts");
    group("shift_cash_with_receipt", figures.cashWithReceipt);
    group("shift_cash_without_receipt", figures.cashWithoutReceipt);
    group("shift_card", figures.card);
    group("shift_all_receipts", figures.all);
    group("shift_vouchers", figures.vouchers);
    group("shift_checks", figures.checks);
    group("shift_hospitality", figures.hospitality);
    group("shift_card_tips", figures.cardTips);
    group("shift_change", figures.change);

    section("shift_section_settling");
    group("shift_unsettled", figures.unsettled);
    group("shift_settled", figures.settled);

    section("shift_section_open_tables");
    // One row says that there are no open tables, so the section is not left with a heading alone.
    if (figures.openTables.empty()) {
        lines.push_back({Line::Kind::Figure, localized("shift_no_open_tables"), "", ""});
    }
    for (const ShiftFigures::OpenTable& table : figures.openTables) {
        amount(Line::Kind::Figure, tableTitle(table.name), table.dueCents);
    }
    // With a single table the total would only repeat the row above it, so it appears from two
    // tables on.
    if (figures.openTables.size() > 1) {
        lines.push_back({Line::Kind::Figure, localized("shift_open_tables_total"),
                         std::to_string(figures.openTables.size()), money(figures.openTablesDueCents())});
    }
}

// --- List ---

std::size_t ShiftViewController::numberOfRows(ListView*) {
    return lines.size();
}

Size ShiftViewController::sizeForRow(ListView* view, std::size_t) {
    return Size(view->getViewSize().width, dy(kRowHeight));
}

RefPtr<ListViewCell> ShiftViewController::cellForRow(ListView* view, std::size_t position) {
    // This list is given no other type of cell, which is what makes the cast valid.
    RefPtr<ReceiptRowViewCell> cell = static_cast<ReceiptRowViewCell*>(view->dequeueCell());
    if (!cell) {
        cell = ReceiptRowViewCell::create(Size(view->getViewSize().width, dy(kRowHeight)), columnSizes, columnGap,
                                          Size(designScale.x, designScale.y));
    }
    cell->setIndex(static_cast<int>(position) + 1);
    // A position past the lines gets a blank row, and each column is emptied because a reused cell
    // still holds its earlier texts.
    if (position >= lines.size()) {
        for (int column = 0; column < cell->getColumnCount(); ++column) {
            cell->setTitle("", column);
        }
        return cell;
    }
    const Line& line = lines[position];
    const bool section = line.kind == Line::Kind::Section;
    // A section's text goes into the header title instead of the first column. That column is
    // still written, with an empty string, to remove what a reused cell showed there.
    cell->setTitle(section ? "" : line.title, 0);
    cell->setTitle(line.count, 1);
    cell->setTitle(line.amount, 2);
    switch (line.kind) {
    case Line::Kind::Section:
        cell->setHeaderTitle(line.title, theme::White, theme::BarGrey);
        break;
    case Line::Kind::Highlight:
        cell->setOn();
        break;
    case Line::Kind::Figure:
        cell->setOff();
        break;
    }
    return cell;
}

// --- Actions ---

void ShiftViewController::tapBack() {
    Navigator::get().back();
}

// Asks for the waiters on each tap, so the list is current; the popup opens from applyWaiters once
// the answer is there.
void ShiftViewController::tapChooseWaiter() {
    if (!isManager()) {
        OAPopup::showNotice("notification_not_allowed_to_do_something_for_this_function");
        return;
    }
    executeQueryType(QueryType::Waiters);
}

void ShiftViewController::onTapDismissOATablePopupCallback(OATablePopup* popup) {
    popup->hide(OATablePopup::Animated::Yes);
}

void ShiftViewController::onTapCellOATablePopupCallback(OATablePopup* popup, int index) {
    popup->hide(OATablePopup::Animated::Yes);
    // The index refers to waiters as applyWaiters left it, including a name added at the front.
    // The right is tested again because the popup may have been open for a while.
    if (index < 0 || static_cast<std::size_t>(index) >= waiters.size() || !isManager()) {
        return;
    }
    const std::string& waiter = waiters[static_cast<std::size_t>(index)];
    // Choosing the waiter already on show closes the popup and reads nothing.
    if (waiter == shownWaiter()) {
        return;
    }
    // Has to be set before loadData, since the requests take the name from shownWaiter when they
    // are built.
    chosenWaiter = waiter;
    // Nothing of the previous waiter stays in sight while the chosen one's day is read.
    figures = ShiftFigures{};
    // Empty lines also make loadInterface show the list from the top rather than keep the previous
    // waiter's scroll position.
    lines.clear();
    loadInterface();
    loadData();
}
