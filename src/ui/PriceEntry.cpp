/*
 * Turns keypad taps into a price or a percentage. The keyboard's input text holds the entry
 * between taps: each key or delete callback reads it, passes it through afterKey or afterDelete
 * for the current mode and writes the result back. open sets that mode and prepares the sheet;
 * Enter converts the text, closes and reports.
 */
#include "ui/PriceEntry.h"

#include "objects/Money.h"

#include <algorithm>
#include <charconv>

namespace {

// A price typed on the sheet stays below a million.
constexpr long long kMaxPriceCents = 99999999;

// The cents of a price text as the sheet writes it ("5.23"); 0 for an empty text.
long long centsOf(const std::string& text) {
    return Money::toCents(Money::parse(text));
}

std::string priceText(long long cents) {
    return Money::format2(Money::fromCents(cents));
}

// The leading whole number of a text, 0 when there is none (as a percentage is read).
int leadingInt(const std::string& text) {
    int value = 0;
    // from_chars leaves value at 0 when the text does not start with a number or the number
    // overflows, and it stops at the first other character: "12%" gives 12.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

std::string PriceEntry::afterKey(Mode mode, const std::string& text, const std::string& key) {
    if (key.size() != 1 || key[0] < '0' || key[0] > '9') {
        return text;
    }
    const int digit = key[0] - '0';
    if (mode == Price) {
        // The digit enters at the right: "5.23" and 7 give 523 * 10 + 7 = 5237 cents, "52.37". A
        // key that would pass the limit is ignored and the text stays.
        const long long cents = centsOf(text) * 10 + digit;
        return cents > kMaxPriceCents ? text : priceText(cents);
    }
    // Unlike a price, a percentage is capped, not refused: "15" and 0 give 150, shown as "100".
    const long long value = std::min<long long>(100, static_cast<long long>(leadingInt(text)) * 10 + digit);
    return std::to_string(value);
}

std::string PriceEntry::afterDelete(Mode mode, const std::string& text) {
    if (mode == Price) {
        // Drops the last digit: "5.23" becomes 52 cents, "0.52". From "0.05" nothing is left and
        // the text turns empty, which Enter treats as no entry, whereas a typed "0.00" is reported
        // as 0.
        const long long cents = centsOf(text) / 10;
        return cents >= 1 ? priceText(cents) : std::string();
    }
    const int value = leadingInt(text) / 10;
    return value >= 1 ? std::to_string(value) : std::string();
}

void PriceEntry::open(Mode entered, const std::string& title, const std::string& placeholder) {
    mode = entered;
    keyboard = KeypadSheet::prepare<InputKeyboardView>(owner, sheet, this, "",
                                                       [this] { close(ModalSheet::Animated::Yes); });
    if (sheet) {
        sheet->show(title, "", placeholder);
    }
}

void PriceEntry::close(ModalSheet::Animated animated) {
    if (!sheet) {
        return;
    }
    if (keyboard) {
        keyboard->setInputText("");
    }
    sheet->hide(animated);
}

void PriceEntry::onTapKeyInputKeyboardViewCallback(InputKeyboardView* view, const std::string& key) {
    if (view == keyboard) {
        view->setInputText(afterKey(mode, view->getInputText(), key));
    }
}

void PriceEntry::onTapDeleteInputKeyboardViewCallback(InputKeyboardView* view) {
    if (view == keyboard) {
        view->setInputText(afterDelete(mode, view->getInputText()));
    }
}

void PriceEntry::onTapClearInputKeyboardViewCallback(InputKeyboardView* view) {
    if (view == keyboard) {
        view->setInputText("");
    }
}

void PriceEntry::onTapEnterInputKeyboardViewCallback(InputKeyboardView* view) {
    if (view != keyboard) {
        return;
    }
    // Read before close, which empties the keyboard's text.
    const std::string text = view->getInputText();
    if (text.empty()) {
        close(ModalSheet::Animated::Yes);
        return;
    }
    const long long cents = mode == Price ? centsOf(text) : 0;
    const int percent = mode == Price ? 0 : std::clamp(leadingInt(text), 0, 100);
    close(ModalSheet::Animated::Yes);
    // Runs after closing, so a callback that opens the next entry is not closed again by this one.
    if (enteredCallback) {
        enteredCallback(mode, cents, percent);
    }
}
