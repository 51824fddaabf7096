#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace executor {

// The parameters of every named operation, one type per kind, shared by the screen that sends
// the request and the operation that carries it out. The bridge carries them as a list of
// texts; values() makes that list and read() takes it apart again, so the order of the values
// is written down here and nowhere else. read() checks only how many values there are (its
// answer is the reason when that is wrong); what each value must look like is the operation's
// to check. Every value is the text the tablet sends: amounts as "%.2f" euros, counts and ids
// as decimal digits, flags as "true" or "false". docs/operations.md lists them by kind.

// The values a new line of a table carries besides what it is: shared by a dish (kind 4) and
// a course title (kind 24).
struct NewLineValues {
    std::string table;
    std::string tablet;
    // The round of ordering the tablet showed and the number of rows it showed; the table's own
    // round decides.
    std::string orderBatch;
    std::string guestCount;
    std::string waiter;
    std::string deliveryPerson;
    std::string rowCount;
    std::string guestPosition;
};

// Kind 4: a dish of the menu (13 values), or a dish that is not on it (17 values).
struct AddOrderLineParameters {
    // A dish that is not on the menu: its service department, course, name and the price the
    // waiter typed.
    struct FreeDish {
        std::string serviceDepartment;
        std::string course;
        std::string name;
        std::string price;
    };

    std::string itemNumber;
    // "TaiCho" (eat-in) or "MangVe" (take-away).
    std::string place;
    // "Lon", "Trung", "Nho" or empty for the item's only size.
    std::string sizeCode;
    std::string sizeText;
    std::string quantity;
    NewLineValues line;
    std::optional<FreeDish> freeDish = std::nullopt;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

// Kind 24: a course title that heads the lines ordered after it.
struct AddCourseTitleParameters {
    std::string title;
    NewLineValues line;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

// Kind 5.
struct SetLineQuantityParameters {
    std::string table;
    std::string quantity;
    std::string lineId;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

// Kind 6: lines not yet sent to the kitchen.
struct DeleteUnsentLinesParameters {
    std::string table;
    std::vector<std::string> lineIds;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

// Kind 7: lines the kitchen has, cancelled with a reason.
struct CancelSentLinesParameters {
    std::string table;
    std::string reason;
    std::vector<std::string> lineIds;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

// Kind 12.
struct SetEatInOrTakeAwayParameters {
    std::string table;
    // "TaiCho" or "MangVe".
    std::string place;
    std::vector<std::string> lineIds;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

// Kind 13: the unit price of the dish alone and the same with the line's extras.
struct SetManualPriceParameters {
    std::string table;
    std::string priceAlone;
    std::string priceWithExtras;
    std::string lineId;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

// Kind 14: a sale-off percentage on dish lines.
struct SetLineDiscountParameters {
    std::string table;
    std::string percent;
    std::vector<std::string> lineIds;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

// Kind 15: the whole bill's discount percentage.
struct SetTableDiscountParameters {
    std::string table;
    std::string percent;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

// Kind 16: the unit price the line comes to with its entries, and every entry the line keeps
// (included options first, then spices and extras), each a text with its price.
struct SetSpicesParameters {
    struct Entry {
        std::string text;
        std::string price;
    };

    std::string table;
    std::string unitPrice;
    std::string lineId;
    std::vector<Entry> entries;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

// Kinds 8 to 11 name the waiter who moves, then the source and the target table.
// Kind 8: the whole order of one table to another.
struct MoveTableParameters {
    std::string user;
    std::string source;
    std::string target;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

// Kind 9: several tables into one.
struct MergeTablesParameters {
    std::string user;
    std::string target;
    std::vector<std::string> sources;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

// Kind 10: chosen lines to another table and guest position.
struct MoveLinesParameters {
    std::string user;
    std::string source;
    std::string target;
    std::string targetPosition;
    std::vector<std::string> lineIds;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

// Kind 11: the lines of one guest position to another table and position.
struct MoveGuestParameters {
    std::string user;
    std::string source;
    std::string target;
    std::string sourcePosition;
    std::string targetPosition;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

// Kind 17, and the first seventeen values of kind 18.
struct PaymentParameters {
    static constexpr std::size_t Count = 17;

    std::string table;
    // The receipt discount the tablet showed; the table's own is the one used.
    std::string discount;
    std::string tablet;
    // "true" for a payment without a printed receipt.
    std::string withoutPrint;
    // "BON" or "BON_BS".
    std::string printType;
    // "true" for a hospitality bill.
    std::string hospitality;
    // The receipt number the tablet previewed; the payment draws the number written.
    std::string receiptNumber;
    std::string user;
    // "TienMat", "EC", "Visa", "Master" or "CreditCard".
    std::string paymentCode;
    std::string guestCount;
    std::string place;
    std::string deliveryPerson;
    // The money handed over (vouchers and checks included), the tip, the change, the voucher
    // total and the restaurant-check total.
    std::string given;
    std::string tip;
    std::string change;
    std::string vouchers;
    std::string checks;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

// Kind 18: a payment of the listed lines. An empty id stands for a row the tablet shows without
// a line of its own (a sub-line, a voucher, a check).
struct PayPartParameters {
    PaymentParameters payment;
    std::vector<std::string> lineIds;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

// Kind 19.
struct ReprintReceiptParameters {
    // "BON" or "BON_BS".
    std::string printType;
    std::string receiptLink;
    // The receipt detail may print again a receipt the waiter has already settled with the
    // house; the list may not. Sent as a third value "Y" only when true.
    bool settledToo = false;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

// Kind 20: per line, the portions that stay and the portions paid now; the count of lines
// travels with them.
struct SplitLinesParameters {
    struct Line {
        std::string lineId;
        std::string stays;
        std::string moves;
    };

    std::string table;
    std::string tablet;
    std::vector<Line> lines;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

// A count of the cash drawer: the pieces of every denomination from 1 cent up to 500 euros,
// then the number of pieces and the total they add up to.
struct CashCountValues {
    static constexpr std::size_t Denominations = 15;

    std::array<std::string, Denominations> pieces;
    std::string totalPieces;
    std::string total;

    static constexpr std::size_t Count = Denominations + 2;
    void appendTo(std::vector<std::string>& values) const;
    void readFrom(const std::vector<std::string>& values, std::size_t first);
};

// Kind 21: the user's opening cash.
struct RecordOpeningCashParameters {
    std::string user;
    CashCountValues count;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

// Kind 22: a cash template at position 1 to 4.
struct SaveCashTemplateParameters {
    std::string user;
    std::string templateId;
    std::string position;
    CashCountValues count;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

// Kind 23: a voucher's or restaurant check's face value.
struct SaveVoucherValueParameters {
    // Always "1".
    std::string marker = "1";
    std::string key;
    std::string amount;

    std::vector<std::string> values() const;
    std::optional<std::string> read(const std::vector<std::string>& values);
};

} // namespace executor
