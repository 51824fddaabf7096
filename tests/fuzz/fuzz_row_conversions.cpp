// Rows from the restaurant database as the records every screen builds from them, and the
// recorded answers of repeated requests. Neither may crash on any column values.
#include "executor/RecordedAnswer.h"
#include "objects/RowConversions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Columns the conversions read; an input byte picks one, so the fuzzer reaches them all.
const char* const Columns[] = {"id",
                               "name",
                               "trangthai",
                               "thoigian",
                               "giam",
                               "sokhachhang",
                               "username",
                               "vitri",
                               "soghengoi",
                               "daprintchua",
                               "items_id",
                               "tenhang",
                               "bonname",
                               "soluong",
                               "giatien",
                               "thanhtien",
                               "phantramgiam",
                               "thue",
                               "danhdaubixoa",
                               "kichco",
                               "dotdat",
                               "taichohaymangve",
                               "thutukhachtrenban",
                               "orig_price_from_item",
                               "orig_price_no_extra",
                               "giale1",
                               "giale2",
                               "giale3",
                               "gialemangve1",
                               "gialemangve2",
                               "gialemangve3",
                               "ghichugia1",
                               "nhomhang",
                               "loai_mon_an",
                               "bophanphucvu",
                               "color",
                               "giavi_text",
                               "giavi_price",
                               "phanangomco",
                               "phanangomco_value",
                               "vitritronghayngoainha",
                               "nguoigiaohang",
                               "tablet",
                               "thuemangve",
                               "thutusapxepkhihienthi"};
// Counted from the array, so a name added above is reachable at once through the modulo in rowsOf.
constexpr std::size_t ColumnCount = sizeof Columns / sizeof Columns[0];

// Input: rows separated by 0xFF; in a row, a column byte followed by its value up to 0xFE.
engine::Rows rowsOf(const std::uint8_t* data, std::size_t size) {
    // One row exists from the start, so rows.back() below and rows.front() in the entry point are
    // valid even for empty input.
    engine::Rows rows(1);
    std::size_t i = 0;
    while (i < size) {
        // 0xFF opens a new row here, so two in a row, or one at the end, leave a row without
        // columns.
        if (data[i] == 0xFF) {
            rows.emplace_back();
            ++i;
            continue;
        }
        // With 45 columns, byte 46 picks index 1, "name", just as byte 1 does. A 0xFE in this
        // position is an ordinary column byte too: 254 % 45 is 29.
        const char* column = Columns[data[i] % ColumnCount];
        // Steps past the column byte first. When that was the last byte, i equals size and the
        // value is empty, with nothing read beyond the input.
        std::size_t end = ++i;
        while (end < size && data[end] != 0xFE && data[end] != 0xFF) {
            ++end;
        }
        // A column that occurs twice in a row keeps its last value. The bytes 01 41 42 FE 0D 33
        // give {name: "AB", soluong: "3"}.
        rows.back()[column] = std::string(reinterpret_cast<const char*>(data + i), end - i);
        // 0xFE is consumed, while 0xFF stays in place so that the next pass opens the new row.
        i = end < size && data[end] == 0xFE ? end + 1 : end;
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Rows rows = rowsOf(data, size);
    for (const engine::Row& row : rows) {
        // The order line and menu item conversions run both with a table and with none, since
        // callers may pass a null table.
        auto table = RowConversions::tableFromRow(row);
        RowConversions::orderLineFromRow(row, table.get());
        RowConversions::orderLineFromRow(row, nullptr);
        RowConversions::menuItemFromRow(row, table.get());
        RowConversions::menuItemFromRow(row, nullptr);
        RowConversions::menuGroupFromRow(row);
        RowConversions::deleteReasonFromRow(row);
        RowConversions::courseTitleFromRow(row);
        RowConversions::integer(row, "soluong");
        RowConversions::decimal(row, "giatien");
    }
    // The whole input is also loaded as one open order, into a fresh table built from the first
    // row.
    auto table = RowConversions::tableFromRow(rows.front());
    RowConversions::loadOpenOrder(rows, table.get());

    // A recorded answer reads back as what it was written from.
    std::string text(reinterpret_cast<const char*>(data), size);
    // Arbitrary bytes may be refused. Once accepted, the decoded answers are compared rather than
    // the text, so the input need not be spelled the way encodeAnswer writes it.
    if (auto decoded = executor::decodeAnswer(text)) {
        auto again = executor::decodeAnswer(executor::encodeAnswer(*decoded));
        if (!again || *again != *decoded) {
            std::abort();
        }
    }
    // Here a refusal is a failure as well: rows that encodeAnswer wrote have to be readable,
    // including empty rows and values with control bytes.
    auto recorded = executor::decodeAnswer(executor::encodeAnswer(rows));
    if (!recorded || *recorded != rows) {
        std::abort();
    }
    return 0;
}
