/*
 * Turns database rows, read as text by column name, into tables, order lines, menu items and other
 * records. The readers at the top give an empty string or zero for a missing column, so the
 * converters need no checks of their own. Loading an open order runs each row through the line
 * converter, which splits it into a dish with sub-lines and adds it to the table's current
 * receipt. The table must be converted first, since its place and discount steer how its lines are
 * read and summed.
 */
#include "objects/RowConversions.h"

#include "objects/ColorCode.h"
#include "objects/LocalizedText.h"
#include "objects/Money.h"

#include <charconv>
#include <climits>

namespace {

// Item number of the course title pseudo-dish.
const char* const kCourseTitleItemNumber = "1001";
// Slot 1 has no number in its column name; later ones do: `phanangomco`, `phanangomco2` up to
// `phanangomco9`, and `giavi_text`, `giavi_text_2` up to `giavi_text_10`.
constexpr int kExtraSlots = 9;
constexpr int kSpiceSlots = 10;

const engine::Color3B kDefaultItemColor{128, 128, 128};
const engine::Color3B kDefaultGroupColor{138, 197, 86};

// Copies the parent's state as it is at the time of the call, so the parent's quantity, discount
// and flags must be set before any sub-line is made. Price and amounts stay 0 until the caller
// fills them.
engine::RefPtr<DishObject> newSubLine(const DishObject& parent, ENUM_LINE_KIND kind,
                                      const std::string& name) {
    auto sub = DishObject::create();
    sub->id = parent.id;
    sub->quantity = parent.quantity;
    sub->discountRate = parent.discountRate;
    sub->isUnprinted = parent.isUnprinted;
    sub->isDeleted = parent.isDeleted;
    sub->lineKind = kind;
    sub->name = name;
    return sub;
}

double grossOf(const DishObject& line) {
    return line.isDeleted ? 0 : line.quantity * line.price;
}

// Extras and spices: each named slot becomes a sub-line and takes its price off the dish's own.
void addPricedSlot(const engine::Row& row, const std::string& textColumn, const std::string& valueColumn,
                   ENUM_LINE_KIND kind, DishObject& parent) {
    const std::string caption = RowConversions::text(row, textColumn);
    if (caption.empty()) {
        return;
    }
    auto sub = newSubLine(parent, kind, caption);
    sub->price = RowConversions::decimal(row, valueColumn);
    sub->lineTotal = sub->quantity * sub->price * (1 - sub->discountRate);
    sub->grossAmount = grossOf(*sub);
    // Only the unit price shrinks; the parent's grossAmount was computed earlier and keeps the
    // full `giatien`. With `giatien` 12.00, quantity 2 and one extra at 1.50, the dish's price
    // becomes 10.50, the extra's gross is 3.00 and the dish's gross stays 24.00.
    parent.price -= sub->price;
    parent.extraLines.pushBack(sub);
}

void addNote(const engine::Row& row, const std::string& column, DishObject& parent) {
    const std::string note = RowConversions::text(row, column);
    if (!note.empty()) {
        parent.noteLines.pushBack(newSubLine(parent, LINE_KIND_NOTE, note));
    }
}

} // namespace

// A missing column and an empty one look the same here; use has() where the difference matters.
std::string RowConversions::text(const engine::Row& row, const std::string& column) {
    const auto it = row.find(column);
    return it == row.end() ? std::string() : it->second;
}

bool RowConversions::has(const engine::Row& row, const std::string& column) {
    return row.count(column) > 0;
}

double RowConversions::decimal(const engine::Row& row, const std::string& column) {
    const auto it = row.find(column);
    return it == row.end() ? 0 : Money::parse(it->second);
}

// Reads the leading whole number and ignores what follows, so "2.00" gives 2; text without a
// leading number gives 0.
int RowConversions::integer(const engine::Row& row, const std::string& column) {
    const std::string value = text(row, column);
    std::size_t start = 0;
    while (start < value.size() && value[start] == ' ') {
        ++start;
    }
    if (start < value.size() && value[start] == '+') {
        ++start;
    }
    long long number = 0;
    const char* first = value.data() + start;
    const auto [end, error] = std::from_chars(first, value.data() + value.size(), number);
    if (end == first) {
        return 0;
    }
    // On overflow from_chars leaves `number` at 0, so the error code has to be tested and the sign
    // taken from the text. Values beyond int saturate instead of wrapping.
    if (error == std::errc::result_out_of_range || number > INT_MAX || number < INT_MIN) {
        return first[0] == '-' ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(number);
}

engine::RefPtr<TableObject> RowConversions::tableFromRow(const engine::Row& row) {
    auto table = TableObject::create();
    table->tableId = text(row, "id");
    table->tableName = text(row, "name");
    table->roomName = text(row, "vitri");
    table->ownerName = text(row, "username");
    table->isEmpty = text(row, "trangthai") == "empty";
    // The opening time is read only for an occupied table that has the column; otherwise openTime
    // keeps its construction value.
    if (!table->isEmpty && has(row, "thoigian")) {
        table->openTime = CalendarTime::parse(text(row, "thoigian"));
    }
    table->locationText = text(row, "vitritronghayngoainha");
    table->isOutside = table->locationText == "NgoaiNha";
    table->placeCode = table->isOutside ? "MangVe" : "TaiCho";
    table->isToGo = table->placeCode == "MangVe";
    // The column holds per cent: "10" becomes 0.10, the fraction that loadOpenOrder later takes
    // off the sum.
    table->discountRate = decimal(row, "giam") / 100;
    table->guestCountText = text(row, "sokhachhang");
    table->deliveryPerson = text(row, "nguoigiaohang");
    table->seatCount = integer(row, "soghengoi");
    // The join yields "N" exactly for tables with lines not yet sent to the kitchen.
    table->hasUnprintedLines = text(row, "daprintchua") == "N";

    // Starts the receipt with placeholder numbers and no amount. It copies the table's name, time
    // and discount, so this has to follow the assignments above.
    ReceiptObject& bill = *table->currentReceipt;
    bill.receiptNumber = "0000";
    bill.orderBatch = "0";
    bill.shortId = "0000";
    bill.tableName = table->tableName;
    bill.receiptTime = table->openTime;
    bill.discountRate = table->discountRate;
    bill.amount = 0;
    return table;
}

// With a table, the line is also appended to its current receipt and counted in the amount, so
// converting the same row twice counts it twice. A null table yields just the line, treated as an
// indoor one.
engine::RefPtr<DishObject> RowConversions::orderLineFromRow(const engine::Row& row, TableObject* table) {
    auto line = DishObject::create();
    line->id = text(row, "id");
    line->name = text(row, "tenhang");
    line->quantity = integer(row, "soluong");
    line->itemPrice = decimal(row, "orig_price_from_item");
    line->priceWithoutExtras = decimal(row, "orig_price_no_extra");
    line->price = decimal(row, "giatien");
    line->discountRate = decimal(row, "phantramgiam") / 100;
    line->lineTotal = decimal(row, "thanhtien");
    // Only "Y" means printed, so a missing value counts as unprinted; for deletion a missing value
    // means not deleted.
    line->isUnprinted = text(row, "daprintchua") != "Y";
    line->isDeleted = text(row, "danhdaubixoa") == "Y";
    line->tableName = text(row, "banso");
    line->itemNumber = text(row, "items_id");
    line->sizeText = text(row, "kichcomonanngonngu");
    line->taxRate = decimal(row, "thue") / 100;
    line->placeText = text(row, "taichohaymangve");

    const bool tableIsOutside = table && table->isOutside;
    // A line with no place of its own follows its table; a stated place wins, even at an outside
    // table.
    if (line->placeText.empty()) {
        line->isToGo = tableIsOutside;
    } else {
        line->isToGo = line->placeText == "MangVe" || line->placeText == "GiaoHang";
    }
    line->guestPosition = text(row, "thutukhachtrenban");
    // Must run before the extras lower line->price, so that the gross covers the full `giatien`.
    line->grossAmount = grossOf(*line);

    ReceiptObject* bill = table ? table->currentReceipt.get() : nullptr;
    if (bill) {
        // Deleted lines and course titles are listed on the bill too; they are merely left out of
        // its amount.
        bill->lines.pushBack(line);
    }

    // A course title carries no money: its figures are cleared and it returns before sub-lines or
    // the bill amount are touched.
    if (line->itemNumber == kCourseTitleItemNumber) {
        line->quantity = 0;
        line->price = 0;
        line->lineTotal = 0;
        line->grossAmount = 0;
        line->lineKind = LINE_KIND_COURSE_TITLE;
        return line;
    }
    line->lineKind = LINE_KIND_DISH;

    // Compared in whole cents, so a difference too small to show does not count as a hand-set
    // price.
    if (!Money::sameCents(line->priceWithoutExtras, line->itemPrice)) {
        auto sub = newSubLine(*line, LINE_KIND_FREE_PRICE, LocalizedText::get("text_free_price_for_dish"));
        sub->price = line->priceWithoutExtras;
        sub->grossAmount = grossOf(*sub);
        line->optionLines.pushBack(sub);
    }
    // The mark appears only where the line differs from an indoor table; at an outside table
    // take-away is the normal case.
    if (!tableIsOutside && line->isToGo) {
        line->optionLines.pushBack(
            newSubLine(*line, LINE_KIND_TO_GO, LocalizedText::get("text_mark_as_to_go_for_dish")));
    }
    if (line->discountRate > 0) {
        // "%s %i%%": the label, a blank, the whole per cent and a percent sign.
        const std::string caption = LocalizedText::get("text_sale_off_for_dish") + " " +
                                    std::to_string(Money::wholePercent(line->discountRate)) + "%";
        auto sub = newSubLine(*line, LINE_KIND_SALE_OFF, caption);
        // Taken from the stored `giatien`, before the extras come off the dish's price.
        sub->price = -(line->price * line->discountRate);
        // The sub-line has the dish's quantity, so 2 pieces at 12.00 with 10 % off give a price of
        // -1.20 and a gross of -2.40.
        sub->grossAmount = grossOf(*sub);
        line->optionLines.pushBack(sub);
    }
    for (int slot = 1; slot <= kExtraSlots; ++slot) {
        const std::string column = slot == 1 ? "phanangomco" : "phanangomco" + std::to_string(slot);
        addPricedSlot(row, column, column + "_value", LINE_KIND_EXTRA, *line);
    }
    for (int slot = 1; slot <= kSpiceSlots; ++slot) {
        const std::string suffix = slot == 1 ? "" : "_" + std::to_string(slot);
        addPricedSlot(row, "giavi_text" + suffix, "giavi_price" + suffix, LINE_KIND_SPICE, *line);
    }
    addNote(row, "ghichu", *line);
    addNote(row, "ghichu2", *line);

    // Adds the stored line total, which is why the extras' and discount's own amounts are not
    // added again.
    if (bill && !line->isDeleted) {
        bill->amount += line->lineTotal;
    }
    return line;
}

// Clears lines and amount first, so a reload replaces the order instead of doubling it. A null
// table is ignored.
void RowConversions::loadOpenOrder(const engine::Rows& rows, TableObject* table) {
    if (!table) {
        return;
    }
    ReceiptObject& bill = *table->currentReceipt;
    bill.lines.clear();
    bill.amount = 0;
    for (const engine::Row& row : rows) {
        orderLineFromRow(row, table);
    }
    // The receipt discount is taken once, after all lines are summed: 24.00 and 6.00 at a rate of
    // 0.10 give 27.00. A line converted for this table afterwards would add its total
    // undiscounted.
    bill.amount = bill.amount * (1 - bill.discountRate);
}

engine::RefPtr<DishObject> RowConversions::menuItemFromRow(const engine::Row& row, const TableObject* table) {
    auto item = DishObject::create();
    item->id = text(row, "items_id");
    item->itemNumber = item->id;
    item->storedItemNumber = item->id;
    item->name = text(row, "tenhang");
    item->groupId = text(row, "nhomhang");
    item->price = decimal(row, "giale1");
    item->price2 = decimal(row, "giale2");
    item->price3 = decimal(row, "giale3");
    item->toGoPrice = decimal(row, "gialemangve1");
    item->toGoPrice2 = decimal(row, "gialemangve2");
    item->toGoPrice3 = decimal(row, "gialemangve3");
    item->sizeText = text(row, "ghichugia1");
    item->sizeText2 = text(row, "ghichugia2");
    item->sizeText3 = text(row, "ghichugia3");
    item->quantity = 1;
    item->lineTotal = item->price;
    item->lineKind = LINE_KIND_DISH;
    item->color = ColorCode::toColor(text(row, "color"), kDefaultItemColor);

    // Without a table the dine-in prices are used.
    const bool toGo = table && table->isToGo;
    const double candidates[3] = {toGo ? item->toGoPrice : item->price,
                                  toGo ? item->toGoPrice2 : item->price2,
                                  toGo ? item->toGoPrice3 : item->price3};
    static const char* const kSizeCodes[3] = {"Lon", "Trung", "Nho"};
    int priced = 0;
    int onlySize = -1;
    for (int size = 0; size < 3; ++size) {
        // A size counts as offered when its price is at least a cent after rounding; an empty
        // price column reads as 0 and drops out.
        if (Money::toCents(candidates[size]) != 0) {
            ++priced;
            onlySize = size;
        }
    }
    // onlySize holds the last priced size, so it is meaningful only when exactly one was found.
    // Prices 0, 8.50 and 0 choose "Trung" at 8.50; with several or none, chosenPrice stays 0 and
    // sizeCode empty.
    if (priced == 1) {
        item->chosenPrice = candidates[onlySize];
        item->sizeCode = kSizeCodes[onlySize];
    }
    return item;
}

engine::RefPtr<DishGroupObject> RowConversions::menuGroupFromRow(const engine::Row& row) {
    auto group = DishGroupObject::create();
    group->id = text(row, "id");
    group->name = text(row, "name");
    group->courseType = text(row, "loai_mon_an");
    group->displayOrder = text(row, "thutusapxepkhihienthi");
    // The key is the row's `id`, not its display name, so renaming a group leaves it unchanged.
    group->groupKey = group->id;
    group->color = ColorCode::toColor(text(row, "color"), kDefaultGroupColor);
    return group;
}

// Missing columns give empty strings, so the result is a record in every case, never null.
engine::RefPtr<DeleteReasonObject> RowConversions::deleteReasonFromRow(const engine::Row& row) {
    auto reason = DeleteReasonObject::create();
    reason->id = text(row, "id");
    reason->name = text(row, "name");
    return reason;
}

engine::RefPtr<OrderSequenceObject> RowConversions::courseTitleFromRow(const engine::Row& row) {
    auto title = OrderSequenceObject::create();
    title->id = text(row, "id");
    title->name = text(row, "name");
    return title;
}
