#pragma once

#include "ui/KeypadView.h"

#include <string>
#include <vector>

class OrderKeyboardView;

// Told the keys and buttons of the order keypad; the click has played already. The order screen
// keeps the entry ("12x3": item 12, three times) and writes it back with setInputText.
class OrderKeyboardViewDelegate {
public:
    virtual ~OrderKeyboardViewDelegate() = default;
    // A digit, "00", a restaurant caption, or text from the system keyboard.
    virtual void onTapKeyOrderKeyboardViewCallback(OrderKeyboardView* view, const std::string& key) = 0;
    virtual void onTapDeleteOrderKeyboardViewCallback(OrderKeyboardView* view) = 0;
    virtual void onTapClearOrderKeyboardViewCallback(OrderKeyboardView* view) = 0;
    virtual void onTapMultiplyOrderKeyboardViewCallback(OrderKeyboardView* view) = 0;
    virtual void onTapMinusOrderKeyboardViewCallback(OrderKeyboardView* view) = 0;
    virtual void onTapPlusOrderKeyboardViewCallback(OrderKeyboardView* view) = 0;
    virtual void onTapEnterOrderKeyboardViewCallback(OrderKeyboardView* view) = 0;
};

// The keypad for ordering by item number: a display bar, five columns of keys on two pages and,
// over the bottom rows, wide Delete and Enter buttons and (on the digit page) a "00" button.
// The digit page has digits, the quantity keys (multiply, minus, plus) and the first four of the
// restaurant's captions down its left column; the text page the next nineteen captions. A caption
// the restaurant has not set leaves its key empty.
class OrderKeyboardView : public KeypadView {
public:
    static constexpr int kColumns = 5;
    static constexpr int kRows = 5;
    static constexpr int kDigitPage = 0;
    static constexpr int kTextPage = 1;

    static engine::RefPtr<OrderKeyboardView> create(engine::Size size, const std::string& placeholder);

    void setDelegate(OrderKeyboardViewDelegate* delegate) { this->delegate = delegate; }
    OrderKeyboardViewDelegate* getDelegate() const { return delegate; }

    // The restaurant's captions, in the order the keys show them (key code 11 shows entry 0).
    void setCaptions(std::vector<std::string> captions);
    const std::vector<std::string>& getCaptions() const { return captions; }

    // Switches between the digit page and the text page.
    void changeKeyboard();
    int getPage() const { return page; }

    // Drops the delegate, for an owner that is done with the keypad; leaving the scene keeps it.
    void releaseAll() override;

    OAButton* getDoubleZeroButton() const { return doubleZeroButton.get(); }
    OAButton* getDeleteButton() const { return deleteButton.get(); }
    OAButton* getEnterButton() const { return enterButton.get(); }

protected:
    OrderKeyboardView() = default;
    friend class engine::Node;
    bool init(engine::Size size, const std::string& placeholder);

    void setKeyAtRowAndColumn(KeyItemView* key, int row, int column) override;
    void keyPressed(KeyItemView* key) override;
    bool hasDelegate() const override { return delegate != nullptr; }
    void deliver(const KeypadPress& what) override;

private:
    // The code of the key at `row` and `column` of the current page.
    int keyCodeAt(int row, int column) const;

    OrderKeyboardViewDelegate* delegate = nullptr;
    int page = kDigitPage;
    std::vector<std::string> captions;
    engine::RefPtr<OAButton> doubleZeroButton;
    engine::RefPtr<OAButton> deleteButton;
    engine::RefPtr<OAButton> enterButton;
};
