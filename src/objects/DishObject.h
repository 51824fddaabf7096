#pragma once

#include "core/Geometry.h"
#include "core/Ref.h"

#include <cstdint>
#include <string>

// What a DishObject stands for. Kinds 1 to 6 are sub-lines shown under an order line.
enum ENUM_LINE_KIND : int32_t {
    LINE_KIND_DISH = 0,             // an order line, and every menu item
    LINE_KIND_FREE_PRICE = 1,       // the line's price was set by hand
    LINE_KIND_SALE_OFF = 2,         // the line's percentage discount
    LINE_KIND_TO_GO = 3,            // take-away mark
    LINE_KIND_EXTRA = 4,            // an extra (`phanangomco` columns)
    LINE_KIND_NOTE = 5,             // a kitchen note (`ghichu`, `ghichu2`)
    LINE_KIND_SPICE = 6,            // a spice (`giavi_text` columns)
    LINE_KIND_VOUCHER = 7,          // voucher pseudo-line of the payment screen
    LINE_KIND_RESTAURANT_CHECK = 8, // restaurant-check pseudo-line of the payment screen
    LINE_KIND_COURSE_TITLE = 9,     // course title line (item number "1001")
};

// One record for three roles: an order line of `orders_temp`, a sub-line shown under an order line
// (extras, spices, notes, hand-set price, discount, take-away mark), or a menu item of `items`.
// Each role fills the fields it needs; the others keep their construction values.
//
// Money and rates are held as double, as precisely as the database's decimals; they are rounded to
// the cent (Money) only where they are shown, compared or sent.
class DishObject : public engine::Ref {
public:
    static engine::RefPtr<DishObject> create() { return {new DishObject, engine::adopt}; }

    std::string id;   // order line: `id`; sub-line: the parent's `id`; menu item: `items_id`
    std::string name; // `tenhang`, or the caption of a sub-line
    int32_t quantity = 0;
    double price = 0; // order line: unit price of the dish alone (`giatien` less extras and spices)
    double toGoPrice = 0;
    std::string sizeText;
    double discountRate = 0;           // fraction: `phantramgiam` / 100
    double taxRate = 0;                // fraction: `thue` / 100
    double lineTotal = 0;              // order line: `thanhtien` as stored, never recomputed
    int32_t lineKind = LINE_KIND_DISH; // ENUM_LINE_KIND
    double itemPrice = 0;              // `orig_price_from_item`
    double priceWithoutExtras = 0;     // `orig_price_no_extra`
    bool isDeleted = false;
    bool isUnprinted = false;                  // not yet sent to the kitchen
    std::string tableName;                     // `banso`
    std::string groupId;                       // menu item: `nhomhang`
    std::string itemNumber;                    // `items_id`
    engine::RefVector<DishObject> optionLines; // free-price, to-go and sale-off sub-lines
    engine::RefVector<DishObject> extraLines;  // extras, then spices
    engine::RefVector<DishObject> noteLines;
    std::string placeText; // `taichohaymangve`: "TaiCho", "MangVe" or "GiaoHang"
    bool isToGo = false;
    std::string guestPosition; // `thutukhachtrenban`
    double price2 = 0;
    double price3 = 0;
    double toGoPrice2 = 0;
    double toGoPrice3 = 0;
    std::string sizeText2;
    std::string sizeText3;
    double chosenPrice = 0;         // menu item: price of the chosen or only size
    std::string chosenSizeText;     // menu item: label of the chosen size
    std::string sizeCode;           // "Lon", "Trung" or "Nho"; empty while a size must still be chosen
    engine::Color3B color{0, 0, 0}; // menu item: tile colour
    double grossAmount = 0;         // quantity x price as read, 0 when deleted
    std::string storedItemNumber;
    std::string serviceDepartment;     // `bophanphucvu`
    std::string serviceDepartmentName; // its display name
    std::string splitSourceId;         // kept by the split screen
    int32_t splitQuantity = 0;         // quantity moved to the new bill
    double splitAmount = 0;            // amount moved to the new bill

private:
    DishObject() = default;
};
