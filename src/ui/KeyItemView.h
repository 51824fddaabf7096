#pragma once

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <string>

// Key codes that stand for something other than a digit (digits are their own value 0 to 9).
enum ENUM_KEY_CODE : int {
    KEY_CODE_EMPTY = -1,         // an empty position: not a key
    KEY_CODE_DOUBLE_ZERO = 10,   // "00" on the entry keypad
    KEY_CODE_FIRST_CAPTION = 11, // the order keypad's restaurant captions: 11 to 33
    KEY_CODE_LAST_CAPTION = 33,
    KEY_CODE_ENTER = 34,       // Enter on the sign-in keypad
    KEY_CODE_DELETE = 35,      // Delete on the sign-in keypad
    KEY_CODE_CHANGE_PAGE = 36, // the order keypad's page switch
    KEY_CODE_PLUS = 37,        // the order keypad's quantity keys
    KEY_CODE_MINUS = 38,
    KEY_CODE_MULTIPLY = 39,
    KEY_CODE_DOT = 40, // "." on the address keypad
};

// One key of a keypad: a dark square with either a text or an icon, centred on it. The key is
// anchored at its centre. Only valid keys take part in hit tests.
class KeyItemView : public engine::Node {
public:
    static engine::RefPtr<KeyItemView> create(engine::Size size);

    // Shows `text` (an empty text leaves the key blank) and marks the key valid. A text wider than
    // the key gets a font size that makes it fit; the size starts from the key's own each time,
    // since keys are reused for other rows.
    void setString(const std::string& text);
    // Shows the image and marks the key valid; a missing image leaves the key blank.
    void setIcon(const std::string& imagePath);
    // Hides text and icon and takes the key out of hit tests.
    void setInvalid();
    bool isValid() const { return valid; }
    const std::string& getString() const { return label->getString(); }
    // The background colour.
    void setColor(engine::Color3B color) override;

    engine::Label* getLabel() const { return label.get(); }
    engine::Sprite* getIcon() const { return icon.get(); }
    // The label's font size for a text that fits.
    float getBaseFontSize() const { return baseFontSize; }

    int keyCode = KEY_CODE_EMPTY;

protected:
    KeyItemView() = default;
    friend class engine::Node;
    bool init(engine::Size size);

private:
    engine::Size keySize;
    float baseFontSize = 0;
    engine::RefPtr<engine::LayerColor> background;
    engine::RefPtr<engine::Label> label;
    engine::RefPtr<engine::Sprite> icon;
    bool valid = false;
};
