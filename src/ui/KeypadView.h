#pragma once

#include "engine/ImageButton.h"
#include "engine/Keyboard.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "ui/KeyRowViewCell.h"
#include "ui/LifecycleNode.h"
#include "ui/OAButton.h"
#include "ui/OATextField.h"

#include <string>

// What a key or button of a keypad means to its owner.
struct KeypadPress {
    enum class Kind { Key, Delete, Clear, Enter, Multiply, Minus, Plus };
    Kind kind = Kind::Key;
    // The key's text, for Kind::Key.
    std::string text;
};

// The grid of a keypad: how many keys, how far apart, how large, and whether a grey bar with a
// display field and a Clear button sits on top of the grid.
struct KeypadLayout {
    int columns = 3;
    int rows = 4;
    float gap = 0;
    engine::Size keySize;
    // The size of the key grid, at the keypad's bottom edge.
    engine::Size gridSize;
    // 0: no display bar.
    float topBarHeight = 0;
};

// What every keypad of the application shares: a white background, the key grid as the rows of a
// list view (row 0 at the top, the top row carrying one more gap), a press that plays the click
// and then tells the owner, and optionally the display bar, whose system keyboard reports typed
// text as keys and its delete key as Delete (a line break is refused and closes the keyboard).
//
// A keypad holds no value: the owner keeps it and writes it back with setInputText. The named
// keypads say which key sits where (setKeyAtRowAndColumn) and hand each press to their own
// delegate (deliver); nothing else reaches a delegate. Anchored at its centre, like a sprite.
class KeypadView : public LifecycleNode, public engine::ListViewDataSource, public engine::ListViewDelegate {
public:
    ~KeypadView() override;

    // The display's text and placeholder; keypads without a display keep neither.
    void setInputText(const std::string& text);
    const std::string& getInputText() const;
    void setPlaceHolder(const std::string& placeholder);

    // A key or button pressed: the click, then the owner (when there is one).
    void press(const KeypadPress& what);
    void tapClear() { press({KeypadPress::Kind::Clear, {}}); }
    void tapDelete() { press({KeypadPress::Kind::Delete, {}}); }
    void tapEnter() { press({KeypadPress::Kind::Enter, {}}); }

    // Reloads the key grid, for a keypad whose keys changed.
    void reloadKeys();

    const KeypadLayout& getLayout() const { return layout; }
    float getGap() const { return layout.gap; }
    engine::Size getKeySize() const { return layout.keySize; }
    float getTopBarHeight() const { return layout.topBarHeight; }
    engine::ListView* getListView() const { return listView.get(); }
    OATextField* getTextField() const { return textField.get(); }
    OAButton* getClearButton() const { return clearButton.get(); }

    std::size_t numberOfRows(engine::ListView* list) override;
    engine::Size sizeForRow(engine::ListView* list, std::size_t row) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* list, std::size_t row) override;
    void onCellTouched(engine::ListView* list, engine::ListViewCell* cell, engine::Vec2 pointInCell) override;

    // A key of a physical keyboard while the keypad is shown: a digit presses the key showing it
    // (as a tap would), Backspace presses Delete and Enter presses Enter. False for keys the
    // keypad has no use for (Escape, a digit its current page does not show).
    bool handlePhysicalKey(const engine::KeyPress& key);

    void onEnter() override;
    void onExit() override;

protected:
    KeypadView() : LifecycleNode(ReleaseOnExit::No) {}
    friend class engine::Node;

    // Builds the background, the display bar when the layout has one (with `placeholder`) and the
    // key grid.
    bool initKeypad(engine::Size size, const KeypadLayout& layout, const std::string& placeholder);
    // The entry keypads' layout: a 114 high bar (in a 572 high design), gaps of 2, the keys
    // sharing what is left below the bar.
    static KeypadLayout entryLayout(engine::Size size, int columns, int rows);

    // A green or dark button over the grid (in the keypad's coordinates, bottom-left corner at
    // `origin`) that presses `what`, with an icon centred on it scaled by `iconScale`.
    engine::RefPtr<OAButton> addButton(engine::Vec2 origin, engine::Size size, engine::Color3B color,
                                       const std::string& icon, float iconScale, KeypadPress what);

    // Which key sits at `row` (0 at the top) and `column`: its code and its face. Keys are set
    // each time the grid asks for a row (rows are reused).
    virtual void setKeyAtRowAndColumn(KeyItemView* key, int row, int column) = 0;
    // A valid key was pressed and the click has played: by default the key's text goes to the
    // owner.
    virtual void keyPressed(KeyItemView* key);
    // Tells the owner; called only while hasDelegate().
    virtual bool hasDelegate() const = 0;
    virtual void deliver(const KeypadPress& what) = 0;

    // Tells the owner without a click (text from the system keyboard, keys already clicked).
    void report(const KeypadPress& what);

    // Reloads the key grid on every entry.
    void loadInterface() override;

private:
    bool insertFromSystemKeyboard(const std::string& text);
    bool deleteFromSystemKeyboard();

    KeypadLayout layout;
    engine::RefPtr<engine::ImageButton> blockingButton;
    engine::RefPtr<engine::LayerColor> background;
    engine::RefPtr<engine::LayerColor> topBar;
    engine::RefPtr<engine::LayerColor> topBarLine;
    engine::RefPtr<OATextField> textField;
    engine::RefPtr<OAButton> clearButton;
    // The physical keyboard's handler while the keypad is in the running tree; 0 when none.
    int keyHandler = 0;
    engine::RefPtr<engine::ListView> listView;
};
