#pragma once

#include "engine/Node.h"
#include "objects/ItemNumberEntry.h"
#include "ui/ModalSheet.h"
#include "ui/OrderKeyboardView.h"

#include <functional>
#include <string>
#include <vector>

// The order keypad of the order screen, on a white panel as large as the menu that slides in
// over it from the right edge and out again. Its keys change the typed text by the rules of
// ItemNumberEntry while it is shown; Enter reports what the text orders, or shows the notice
// that says why it orders nothing.
class OrderKeypadPanel : public engine::Node, public OrderKeyboardViewDelegate {
public:
    static engine::RefPtr<OrderKeypadPanel> create(engine::Size size);

    // Both clear the text. The panel keeps its height; the owner places it off the right edge.
    void slideIn();
    void slideOut(ModalSheet::Animated animated);
    bool isShown() const { return shown; }

    // The keypad, or null when it could not be built.
    OrderKeyboardView* getKeyboard() const { return keyboard.get(); }
    std::string getText() const;
    void setText(const std::string& text);
    void setCaptions(const std::vector<std::string>& captions);

    // Enter on a text that orders an item.
    std::function<void(const ItemNumberEntry::Order& order)> orderCallback;

    void onTapKeyOrderKeyboardViewCallback(OrderKeyboardView* view, const std::string& key) override;
    void onTapDeleteOrderKeyboardViewCallback(OrderKeyboardView* view) override;
    void onTapClearOrderKeyboardViewCallback(OrderKeyboardView* view) override;
    void onTapMultiplyOrderKeyboardViewCallback(OrderKeyboardView* view) override;
    void onTapMinusOrderKeyboardViewCallback(OrderKeyboardView* view) override;
    void onTapPlusOrderKeyboardViewCallback(OrderKeyboardView* view) override;
    void onTapEnterOrderKeyboardViewCallback(OrderKeyboardView* view) override;

protected:
    OrderKeypadPanel() = default;
    friend class engine::Node;
    bool init(engine::Size size);

private:
    // Applies `rule` to the text when `view` is this panel's keypad and the panel is shown.
    void edit(OrderKeyboardView* view, const std::function<void(ItemNumberEntry&)>& rule);

    bool shown = false;
    engine::RefPtr<OrderKeyboardView> keyboard;
};
