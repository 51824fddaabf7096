#pragma once

#include "engine/Node.h"
#include "ui/InputKeyboardView.h"
#include "ui/KeypadSheet.h"

#include <functional>
#include <string>

// The order screen's entry of a price or a percentage on a keypad sheet. A price shifts in
// from the right with two decimals and stays below a million; a percentage is a whole number
// up to 100. The sheet is made on the owner the first time it opens; Enter on an empty entry
// closes it, any other Enter closes it and reports the value.
class PriceEntry : public InputKeyboardViewDelegate {
public:
    // What is entered: a line's own price, a discount on lines, a discount on the whole bill.
    enum Mode { Price = 0, SaleOff = 1, ReceiptDiscount = 2 };

    explicit PriceEntry(engine::Node* owner) : owner(owner) {}

    // The entry rules, each from the shown text to the new one.
    static std::string afterKey(Mode mode, const std::string& text, const std::string& key);
    static std::string afterDelete(Mode mode, const std::string& text);

    // Opens the sheet empty under `title`, with `placeholder` (the value now) behind the entry.
    void open(Mode mode, const std::string& title, const std::string& placeholder);
    void close(ModalSheet::Animated animated);
    bool isShown() const { return sheet && sheet->isShown(); }
    InputKeyboardView* getKeyboard() const { return keyboard; }

    // The value entered: `cents` for a price, `percent` for a percentage.
    std::function<void(Mode mode, long long cents, int percent)> enteredCallback;

    void onTapKeyInputKeyboardViewCallback(InputKeyboardView* view, const std::string& key) override;
    void onTapDeleteInputKeyboardViewCallback(InputKeyboardView* view) override;
    void onTapClearInputKeyboardViewCallback(InputKeyboardView* view) override;
    void onTapEnterInputKeyboardViewCallback(InputKeyboardView* view) override;

private:
    engine::Node* owner; // the screen, which owns this entry and the sheet on it
    Mode mode = Price;
    engine::RefPtr<KeypadSheet> sheet;
    InputKeyboardView* keyboard = nullptr; // kept by sheet
};
