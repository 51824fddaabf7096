#pragma once

#include "core/Ref.h"
#include "objects/CalendarTime.h"
#include "objects/ReceiptObject.h"

#include <string>

// What a waiter may do on a table that another waiter holds.
enum ENUM_TABLE_ACCESS_MODE {
    TABLE_ACCESS_NORMAL = 0,
    TABLE_ACCESS_ORDER_FOR_OTHER = 1,   // opened with "lbl_allow_to_make_an_order_for_private_table"
    TABLE_ACCESS_PAYMENT_FOR_OTHER = 2, // opened with "lbl_allow_to_make_a_payment_for_private_table"
};

// One restaurant table (`table` row). A table has seatCount + spareSeats guest positions,
// numbered from 1: its own seats first, then the spare chairs.
class TableObject : public engine::Ref {
public:
    // A table with a new, empty open bill.
    static engine::RefPtr<TableObject> create() { return {new TableObject, engine::adopt}; }

    std::string tableId;
    std::string tableName;    // shown on the tile; `banso` of the table's order rows
    std::string roomName;     // `vitri`
    std::string ownerName;    // waiter who holds the table; empty when nobody does
    bool isEmpty = false;     // `trangthai` is exactly "empty"
    CalendarTime openTime;    // busy tables only
    std::string locationText; // "NgoaiNha" means outside
    std::string placeCode;    // "MangVe" outside, otherwise "TaiCho"
    bool isOutside = false;
    bool isToGo = false;
    double discountRate = 0; // table discount as a fraction (`giam` 10 -> 0.1)
    std::string guestCountText;
    std::string deliveryPerson;
    // The table's open bill; never empty.
    engine::RefPtr<ReceiptObject> currentReceipt = ReceiptObject::create();
    int seatCount = 0;
    int spareSeats = 4; // spare chairs every table can take besides its seats
    bool hasUnprintedLines = false;
    int accessMode = TABLE_ACCESS_NORMAL; // ENUM_TABLE_ACCESS_MODE

private:
    TableObject() = default;
};
