/*
 * Turns the typed parameters of each operation into the flat list of texts that travels, and back.
 * A sender fills a type and calls values(); the receiver calls read(), where an empty optional
 * means the list fitted. The two mirror each other, so a value added, moved or dropped in one has
 * to change in the other and in the expected count. Each read() looks at the count before it
 * assigns a field, so a refused list leaves the object as it was. Parts of open length, such as
 * line ids, come last, so that everything after the fixed values belongs to them.
 */
#include "executor/OperationParameters.h"

#include "core/CashDenominations.h"

#include "executor/OperationSupport.h"

namespace executor {

// The header fixes the number 15 without knowing the drawer's own list, so a denomination added
// there stops the build here. The reasons below that say "15 piece counts" are plain text and have
// to be changed by hand.
static_assert(CashCountValues::Denominations == engine::CashDenominations.size(),
              "a cash count names every denomination of the drawer");

namespace {

std::string got(const std::vector<std::string>& values) {
    return ", got " + std::to_string(values.size()) + " values";
}

// `more` must be another list than `values`: a vector cannot insert a range of its own elements.
void append(std::vector<std::string>& values, const std::vector<std::string>& more) {
    values.insert(values.end(), more.begin(), more.end());
}

// The values from index `first` to the end: {"T1", "7", "9"} from 1 gives {"7", "9"}. When `first`
// is at or past the end the answer is an empty list, which PayPartParameters::read() relies on for
// a payment without line ids.
std::vector<std::string> from(const std::vector<std::string>& values, std::size_t first) {
    return first < values.size() ? std::vector<std::string>(values.begin() + first, values.end())
                                 : std::vector<std::string>{};
}

} // namespace

// --- Kind 4 ---

std::vector<std::string> AddOrderLineParameters::values() const {
    // The shared line values do not lie together here: the size text sits at index 8 and the
    // quantity at 11, between them. read() therefore picks the line from 3 to 7, 9, 10 and 12.
    std::vector<std::string> values{
        itemNumber,      place,           sizeCode,          line.table, line.tablet,
        line.orderBatch, line.guestCount, line.waiter,       sizeText,   line.deliveryPerson,
        line.rowCount,   quantity,        line.guestPosition};
    // These four bring the list from 13 to 17 values. No flag travels with them; the length alone
    // tells read() that the dish is not on the menu.
    if (freeDish) {
        append(values, {freeDish->serviceDepartment, freeDish->course, freeDish->name, freeDish->price});
    }
    return values;
}

std::optional<std::string> AddOrderLineParameters::read(const std::vector<std::string>& v) {
    if (v.size() != 13 && v.size() != 17) {
        return "expected 13 values for a dish of the menu or 17 for a dish that is not on it, got " +
               std::to_string(v.size());
    }
    itemNumber = v[0];
    place = v[1];
    sizeCode = v[2];
    // Filled by position, so this depends on the order of the members in NewLineValues. They are
    // all strings: reordering them there would still compile and put values in the wrong fields.
    line = {v[3], v[4], v[5], v[6], v[7], v[9], v[10], v[12]};
    sizeText = v[8];
    quantity = v[11];
    // An object that is read into twice must not keep the free dish of the first list when the
    // second has only 13 values.
    freeDish.reset();
    if (v.size() == 17) {
        freeDish = FreeDish{v[13], v[14], v[15], v[16]};
    }
    return std::nullopt;
}

// --- Kind 24 ---

std::vector<std::string> AddCourseTitleParameters::values() const {
    return {title,       line.table,          line.tablet,   line.orderBatch,   line.guestCount,
            line.waiter, line.deliveryPerson, line.rowCount, line.guestPosition};
}

std::optional<std::string> AddCourseTitleParameters::read(const std::vector<std::string>& v) {
    if (v.size() != 9) {
        return "expected the title, the table, the tablet, the order batch, the guest count, the waiter, the "
               "delivery person, the row count and the guest position" +
               got(v);
    }
    title = v[0];
    // Here the eight line values follow the title without a gap, in the order NewLineValues
    // declares them.
    line = {v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
    return std::nullopt;
}

// --- Kinds 5, 6, 7, 12 to 16 ---

std::vector<std::string> SetLineQuantityParameters::values() const {
    // The quantity goes before the line id. Both are digits, so a swap would pass the count check
    // and only show up as a wrong line or quantity.
    return {table, quantity, lineId};
}

std::optional<std::string> SetLineQuantityParameters::read(const std::vector<std::string>& v) {
    if (v.size() != 3) {
        return "expected the table name, the quantity and the line id" + got(v);
    }
    table = v[0];
    quantity = v[1];
    lineId = v[2];
    return std::nullopt;
}

// With no line ids this gives a list of one value, which read() refuses, so the sender has to have
// chosen at least one line.
std::vector<std::string> DeleteUnsentLinesParameters::values() const {
    std::vector<std::string> values{table};
    append(values, lineIds);
    return values;
}

std::optional<std::string> DeleteUnsentLinesParameters::read(const std::vector<std::string>& v) {
    if (v.size() < 2) {
        return std::string("expected the table name and at least one line id");
    }
    table = v[0];
    lineIds = from(v, 1);
    return std::nullopt;
}

std::vector<std::string> CancelSentLinesParameters::values() const {
    std::vector<std::string> values{table, reason};
    append(values, lineIds);
    return values;
}

std::optional<std::string> CancelSentLinesParameters::read(const std::vector<std::string>& v) {
    if (v.size() < 3) {
        return std::string("expected the table name, the reason and at least one line id");
    }
    table = v[0];
    reason = v[1];
    lineIds = from(v, 2);
    return std::nullopt;
}

std::vector<std::string> SetEatInOrTakeAwayParameters::values() const {
    std::vector<std::string> values{table, place};
    append(values, lineIds);
    return values;
}

// The list has the same shape as that of kind 7, so only the kind number tells a place from a
// cancel reason.
std::optional<std::string> SetEatInOrTakeAwayParameters::read(const std::vector<std::string>& v) {
    if (v.size() < 3) {
        return std::string("expected the table name, the place and at least one line id");
    }
    table = v[0];
    place = v[1];
    lineIds = from(v, 2);
    return std::nullopt;
}

std::vector<std::string> SetManualPriceParameters::values() const {
    return {table, priceAlone, priceWithExtras, lineId};
}

std::optional<std::string> SetManualPriceParameters::read(const std::vector<std::string>& v) {
    if (v.size() != 4) {
        return "expected the table name, two prices and the line id" + got(v);
    }
    table = v[0];
    priceAlone = v[1];
    priceWithExtras = v[2];
    lineId = v[3];
    return std::nullopt;
}

std::vector<std::string> SetLineDiscountParameters::values() const {
    std::vector<std::string> values{table, percent};
    append(values, lineIds);
    return values;
}

// The range in the message is for whoever reads it: a percentage of 150 passes here, as only the
// number of values counts.
std::optional<std::string> SetLineDiscountParameters::read(const std::vector<std::string>& v) {
    if (v.size() < 3) {
        return std::string("expected the table name, a percentage of 0 to 100 and at least one line id");
    }
    table = v[0];
    percent = v[1];
    lineIds = from(v, 2);
    return std::nullopt;
}

std::vector<std::string> SetTableDiscountParameters::values() const {
    return {table, percent};
}

std::optional<std::string> SetTableDiscountParameters::read(const std::vector<std::string>& v) {
    if (v.size() != 2) {
        return std::string("expected the table name and a percentage of 0 to 100");
    }
    table = v[0];
    percent = v[1];
    return std::nullopt;
}

std::vector<std::string> SetSpicesParameters::values() const {
    std::vector<std::string> values{table, unitPrice, lineId};
    for (const Entry& entry : entries) {
        append(values, {entry.text, entry.price});
    }
    return values;
}

std::optional<std::string> SetSpicesParameters::read(const std::vector<std::string>& v) {
    // The size test has to come first because size() is unsigned: for one value, 1 - 3 wraps to a
    // huge even number, which would pass the pair test and let v[2] run past the end. Three values
    // mean a line with no entries, seven mean two entries, and six are refused for the half pair.
    if (v.size() < 3 || (v.size() - 3) % 2 != 0) {
        return "expected the table name, the new price, the line id and text and price pairs" + got(v);
    }
    table = v[0];
    unitPrice = v[1];
    lineId = v[2];
    // The loop only appends, so entries from an earlier read() have to go first. Reading v[i + 1]
    // stays in range because the check above left only whole pairs.
    entries.clear();
    for (std::size_t i = 3; i < v.size(); i += 2) {
        entries.push_back({v[i], v[i + 1]});
    }
    return std::nullopt;
}

// --- Kinds 8 to 11 ---

std::vector<std::string> MoveTableParameters::values() const {
    return {user, source, target};
}

std::optional<std::string> MoveTableParameters::read(const std::vector<std::string>& v) {
    if (v.size() != 3) {
        return "expected the user name, the source and the target table" + got(v);
    }
    user = v[0];
    source = v[1];
    target = v[2];
    return std::nullopt;
}

std::vector<std::string> MergeTablesParameters::values() const {
    // The target comes before the tables to merge, unlike in the other moves, because the sources
    // are the part of open length.
    std::vector<std::string> values{user, target};
    append(values, sources);
    return values;
}

std::optional<std::string> MergeTablesParameters::read(const std::vector<std::string>& v) {
    if (v.size() < 3) {
        return "expected the user name, the target and at least one table to merge" + got(v);
    }
    user = v[0];
    target = v[1];
    sources = from(v, 2);
    return std::nullopt;
}

std::vector<std::string> MoveLinesParameters::values() const {
    std::vector<std::string> values{user, source, target, targetPosition};
    append(values, lineIds);
    return values;
}

std::optional<std::string> MoveLinesParameters::read(const std::vector<std::string>& v) {
    // Four fixed values and at least one line id; a move with no lines chosen is refused here.
    if (v.size() < 5) {
        return "expected the user name, two tables, the target position and line ids" + got(v);
    }
    user = v[0];
    source = v[1];
    target = v[2];
    targetPosition = v[3];
    lineIds = from(v, 4);
    return std::nullopt;
}

std::vector<std::string> MoveGuestParameters::values() const {
    // Both tables come first and then both positions, not each table with its position.
    return {user, source, target, sourcePosition, targetPosition};
}

std::optional<std::string> MoveGuestParameters::read(const std::vector<std::string>& v) {
    if (v.size() != 5) {
        return "expected the user name, two tables and two guest positions" + got(v);
    }
    user = v[0];
    source = v[1];
    target = v[2];
    sourcePosition = v[3];
    targetPosition = v[4];
    return std::nullopt;
}

// --- Kinds 17 to 20 ---

std::vector<std::string> PaymentParameters::values() const {
    // The order has to match the pointer table in read(), entry by entry.
    return {table,         discount, tablet,      withoutPrint, printType, hospitality,
            receiptNumber, user,     paymentCode, guestCount,   place,     deliveryPerson,
            given,         tip,      change,      vouchers,     checks};
}

std::optional<std::string> PaymentParameters::read(const std::vector<std::string>& v) {
    if (v.size() != Count) {
        return "expected the 17 payment values" + got(v);
    }
    // Where each value goes, in the order of values(). A new payment value needs an entry here,
    // one in values() and a higher Count, and it also shifts where the line ids of kind 18 begin.
    std::string* fields[] = {&table,       &discount,       &tablet, &withoutPrint, &printType,
                             &hospitality, &receiptNumber,  &user,   &paymentCode,  &guestCount,
                             &place,       &deliveryPerson, &given,  &tip,          &change,
                             &vouchers,    &checks};
    // Without this a table shorter than Count would let the loop read past its end. It compares
    // the number of entries only; two entries in the wrong order still compile.
    static_assert(sizeof fields / sizeof fields[0] == Count);
    for (std::size_t i = 0; i < Count; ++i) {
        *fields[i] = v[i];
    }
    return std::nullopt;
}

std::vector<std::string> PayPartParameters::values() const {
    std::vector<std::string> values = payment.values();
    append(values, lineIds);
    return values;
}

std::optional<std::string> PayPartParameters::read(const std::vector<std::string>& v) {
    // Exactly 17 values are accepted and leave lineIds empty, although the message speaks of line
    // ids; whether a part payment without lines makes sense is not decided here.
    if (v.size() < PaymentParameters::Count) {
        return "expected the 17 payment values and line ids" + got(v);
    }
    // The answer can be ignored: the slice holds exactly Count values, and a wrong count is the
    // one reason that read() refuses.
    payment.read(std::vector<std::string>(v.begin(), v.begin() + PaymentParameters::Count));
    lineIds = from(v, PaymentParameters::Count);
    return std::nullopt;
}

std::vector<std::string> ReprintReceiptParameters::values() const {
    if (settledToo) {
        return {printType, receiptLink, "Y"};
    }
    return {printType, receiptLink};
}

std::optional<std::string> ReprintReceiptParameters::read(const std::vector<std::string>& v) {
    // The third value has to be exactly "Y" or "N". values() leaves it out instead of sending "N",
    // but both forms read the same.
    if (v.size() != 2 && !(v.size() == 3 && (v[2] == "Y" || v[2] == "N"))) {
        return "expected the print type, the receipt link and optionally Y or N for a settled receipt" +
               got(v);
    }
    printType = v[0];
    receiptLink = v[1];
    // Assigned in every case, so a list of two values also clears a flag left from an earlier
    // read().
    settledToo = v.size() == 3 && v[2] == "Y";
    return std::nullopt;
}

std::vector<std::string> SplitLinesParameters::values() const {
    // The count is taken from the lines themselves, so it cannot disagree with what follows. It
    // lets the receiver notice a list that lost or gained values on the way.
    std::vector<std::string> values{table, tablet, std::to_string(lines.size())};
    for (const Line& line : lines) {
        append(values, {line.lineId, line.stays, line.moves});
    }
    return values;
}

std::optional<std::string> SplitLinesParameters::read(const std::vector<std::string>& v) {
    if (v.size() < 6) {
        return "expected the table name, the tablet id, the count and at least one line" + got(v);
    }
    auto count = parseCount(v[2]);
    // Two lines need 3 + 3 * 2 = 9 values; a count of "2" with 12 values is refused. The count is
    // looked at only once parseCount() has accepted it, and the subtraction in the message cannot
    // wrap, as at least 6 values are there.
    if (!count || *count < 1 || v.size() != 3 + 3 * static_cast<std::size_t>(*count)) {
        return "the count '" + v[2] + "' does not match the " + std::to_string(v.size() - 3) +
               " values of the lines";
    }
    table = v[0];
    tablet = v[1];
    lines.clear();
    for (std::size_t i = 3; i < v.size(); i += 3) {
        lines.push_back({v[i], v[i + 1], v[i + 2]});
    }
    return std::nullopt;
}

// --- Kinds 21 to 23 ---

void CashCountValues::appendTo(std::vector<std::string>& values) const {
    values.insert(values.end(), pieces.begin(), pieces.end());
    values.push_back(totalPieces);
    values.push_back(total);
}

// Checks nothing itself: the caller has to make sure that `first` + Count values exist. With
// `first` = 1 the pieces are at 1 to 15, the number of pieces at 16 and the total at 17.
void CashCountValues::readFrom(const std::vector<std::string>& values, std::size_t first) {
    for (std::size_t i = 0; i < Denominations; ++i) {
        pieces[i] = values[first + i];
    }
    totalPieces = values[first + Denominations];
    total = values[first + Denominations + 1];
}

std::vector<std::string> RecordOpeningCashParameters::values() const {
    std::vector<std::string> values{user};
    count.appendTo(values);
    return values;
}

std::optional<std::string> RecordOpeningCashParameters::read(const std::vector<std::string>& v) {
    // One user name and 17 count values make 18; this check is what keeps readFrom() within the
    // list.
    if (v.size() != 1 + CashCountValues::Count) {
        return "expected the user name, 15 piece counts and two totals" + got(v);
    }
    user = v[0];
    count.readFrom(v, 1);
    return std::nullopt;
}

std::vector<std::string> SaveCashTemplateParameters::values() const {
    std::vector<std::string> values{user, templateId, position};
    count.appendTo(values);
    return values;
}

std::optional<std::string> SaveCashTemplateParameters::read(const std::vector<std::string>& v) {
    // Three values stand before the count here, so 20 are expected and the count starts at index
    // 3.
    if (v.size() != 3 + CashCountValues::Count) {
        return "expected the user name, the template id, the position, 15 piece counts and two totals" +
               got(v);
    }
    user = v[0];
    templateId = v[1];
    position = v[2];
    count.readFrom(v, 3);
    return std::nullopt;
}

std::vector<std::string> SaveVoucherValueParameters::values() const {
    return {marker, key, amount};
}

// The marker is stored as it arrives, whatever it is, so the "1" the message asks for is not
// checked here.
std::optional<std::string> SaveVoucherValueParameters::read(const std::vector<std::string>& v) {
    if (v.size() != 3) {
        return "expected \"1\", the configuration key and the amount" + got(v);
    }
    marker = v[0];
    key = v[1];
    amount = v[2];
    return std::nullopt;
}

} // namespace executor
