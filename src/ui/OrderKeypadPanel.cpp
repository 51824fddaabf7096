/*
 * Holds the order keypad on a sliding panel and turns its key events into changes of one text.
 * That text lives in the keyboard's input, not in this class: edit reads it, lets a rule of
 * ItemNumberEntry change it and writes it back. The shown flag guards editing and Enter, and it
 * changes when a slide starts, not when it ends.
 */
#include "ui/OrderKeypadPanel.h"

#include "engine/Action.h"
#include "engine/Scene.h"
#include "ui/OAPopup.h"
#include "ui/Theme.h"

using namespace engine;

RefPtr<OrderKeypadPanel> OrderKeypadPanel::create(Size size) {
    return createWith<OrderKeypadPanel>(size);
}

bool OrderKeypadPanel::init(Size size) {
    setContentSize(size);
    addChild(LayerColor::create(Color4B(theme::White.r, theme::White.g, theme::White.b, 255), size.width,
                                size.height),
             0);
    // The placeholder is a sample entry: item 200, twice.
    keyboard = OrderKeyboardView::create(size, "200x2");
    if (keyboard) {
        keyboard->setDelegate(this);
        keyboard->setPosition(size.width / 2, size.height / 2);
        addChild(keyboard, 1);
    }
    return true;
}

void OrderKeypadPanel::slideIn() {
    setText("");
    // Ends a slide that is still running, so that two moves do not pull the panel in opposite
    // directions.
    stopAllActions();
    runAction(MoveTo::create(theme::SlideSeconds, Vec2(0, getPositionY())));
    shown = true;
}

void OrderKeypadPanel::slideOut(ModalSheet::Animated animated) {
    setText("");
    // The shown place is x = 0, so an x equal to the panel's own width clears it: a panel 600 wide
    // goes to x = 600.
    const Vec2 away(getContentSize().width, getPositionY());
    stopAllActions();
    if (animated == ModalSheet::Animated::Yes) {
        runAction(MoveTo::create(2 * theme::SlideSeconds, away));
    } else {
        setPosition(away.x, away.y);
    }
    // Set at once, so keys tapped during the slide no longer change the text.
    shown = false;
}

std::string OrderKeypadPanel::getText() const {
    return keyboard ? keyboard->getInputText() : std::string();
}

void OrderKeypadPanel::setText(const std::string& text) {
    if (keyboard) {
        keyboard->setInputText(text);
    }
}

void OrderKeypadPanel::setCaptions(const std::vector<std::string>& captions) {
    if (keyboard) {
        keyboard->setCaptions(captions);
    }
}

void OrderKeypadPanel::edit(OrderKeyboardView* view, const std::function<void(ItemNumberEntry&)>& rule) {
    if (view != keyboard.get() || !shown) {
        return;
    }
    // The entry is rebuilt from the text for each key, so nothing but the text carries over
    // between keys.
    ItemNumberEntry entry(getText());
    rule(entry);
    setText(entry.getText());
}

void OrderKeypadPanel::onTapKeyOrderKeyboardViewCallback(OrderKeyboardView* view, const std::string& key) {
    edit(view, [&key](ItemNumberEntry& entry) { entry.press(key); });
}

void OrderKeypadPanel::onTapDeleteOrderKeyboardViewCallback(OrderKeyboardView* view) {
    edit(view, [](ItemNumberEntry& entry) { entry.erase(); });
}

void OrderKeypadPanel::onTapClearOrderKeyboardViewCallback(OrderKeyboardView* view) {
    // Clearing works even while the panel slides out.
    if (view == keyboard.get()) {
        setText("");
    }
}

void OrderKeypadPanel::onTapMultiplyOrderKeyboardViewCallback(OrderKeyboardView* view) {
    edit(view, [](ItemNumberEntry& entry) { entry.multiply(); });
}

void OrderKeypadPanel::onTapMinusOrderKeyboardViewCallback(OrderKeyboardView* view) {
    edit(view, [](ItemNumberEntry& entry) { entry.minus(); });
}

void OrderKeypadPanel::onTapPlusOrderKeyboardViewCallback(OrderKeyboardView* view) {
    edit(view, [](ItemNumberEntry& entry) { entry.plus(); });
}

void OrderKeypadPanel::onTapEnterOrderKeyboardViewCallback(OrderKeyboardView* view) {
    // Enter on an empty text does nothing and shows no notice. A keypad that could not be built
    // also reads as empty.
    if (view != keyboard.get() || !shown || getText().empty()) {
        return;
    }
    const ItemNumberEntry::Order order = ItemNumberEntry(getText()).order();
    // A filled problemKey means there is no order to report. The text stays, so the waiter can
    // correct it.
    if (!order.problemKey.empty()) {
        OAPopup::showNotice(order.problemKey);
        return;
    }
    // The text is not cleared after an order either; that is left to whoever handles the callback.
    if (orderCallback) {
        orderCallback(order);
    }
}
