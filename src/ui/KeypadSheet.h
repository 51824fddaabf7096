#pragma once

#include "engine/Label.h"
#include "engine/Node.h"
#include "ui/KeypadView.h"
#include "ui/ModalSheet.h"

#include <functional>
#include <string>

// The keypad that slides up from the bottom edge for one value (a tablet number, a server
// address, an amount): a green title bar over the keypad on a white sheet, 684 high in the
// design frame, over a dim that closes it when tapped. The owner makes the keypad (any of the
// named keypads, with the owner as its delegate) and adds the sheet at ModalSheet::kZOrder.
class KeypadSheet : public engine::Node {
public:
    static constexpr float kDesignHeight = 684;

    // `makeKeypad` gets the keypad's size and returns the keypad, or null (then no sheet).
    static engine::RefPtr<KeypadSheet>
    create(engine::Size visible, const std::function<engine::RefPtr<KeypadView>(engine::Size)>& makeKeypad);

    // The sheet a screen opens for one value: on the first call `sheet` is made over the whole
    // screen with a `Keypad` (created with `placeholder`, reporting to `delegate`) and added to
    // `owner` at ModalSheet::kZOrder, and a tap on the dim calls `dismiss`; a later call only
    // clears the entry. The keypad, or null when no sheet could be made.
    template <class Keypad, class Delegate>
    static Keypad* prepare(engine::Node* owner, engine::RefPtr<KeypadSheet>& sheet, Delegate* delegate,
                           const std::string& placeholder, std::function<void()> dismiss) {
        if (sheet) {
            auto* keypad = static_cast<Keypad*>(sheet->getKeypad());
            keypad->setInputText("");
            return keypad;
        }
        sheet = create(visibleSize(), [delegate, &placeholder](engine::Size size) {
            engine::RefPtr<Keypad> keypad = Keypad::create(size, placeholder);
            if (keypad) {
                keypad->setDelegate(delegate);
            }
            return engine::RefPtr<KeypadView>(keypad);
        });
        if (!sheet) {
            return nullptr;
        }
        sheet->dismissCallback = std::move(dismiss);
        owner->addChild(sheet, ModalSheet::kZOrder);
        return static_cast<Keypad*>(sheet->getKeypad());
    }

    // Shows `title` (made smaller when it would not fit), `entry` in the display and
    // `placeholder` behind it, then slides the sheet in.
    void show(const std::string& title, const std::string& entry, const std::string& placeholder);
    void hide(ModalSheet::Animated animated);
    bool isShown() const { return sheet->isShown(); }

    KeypadView* getKeypad() const { return keypad.get(); }
    engine::Label* getTitleLabel() const { return title.get(); }
    ModalSheet* getModalSheet() const { return sheet.get(); }

    // A tap on the dim; hides the sheet unless the owner sets another.
    std::function<void()> dismissCallback;

protected:
    KeypadSheet() = default;
    friend class engine::Node;
    bool init(engine::Size visible,
              const std::function<engine::RefPtr<KeypadView>(engine::Size)>& makeKeypad);

private:
    static engine::Size visibleSize();

    float yFactor = 1;
    float xFactor = 1;
    engine::RefPtr<ModalSheet> sheet;
    engine::RefPtr<engine::Label> title;
    engine::RefPtr<KeypadView> keypad;
};
