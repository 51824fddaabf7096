#pragma once

#include "engine/ImageButton.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "ui/KeyRowViewCell.h"
#include "ui/LifecycleNode.h"
#include "ui/OAButton.h"
#include "ui/OATextField.h"

#include <string>

class InputKeyboardView;

// Told the keys and buttons of the entry keypad; the click has played already. The delegate keeps
// the value and writes it back with setInputText.
class InputKeyboardViewDelegate {
public:
    virtual ~InputKeyboardViewDelegate() = default;
    virtual void onTapKeyInputKeyboardViewCallback(InputKeyboardView* view, const std::string& key) = 0;
    virtual void onTapDeleteInputKeyboardViewCallback(InputKeyboardView* view) = 0;
    virtual void onTapClearInputKeyboardViewCallback(InputKeyboardView* view) = 0;
    virtual void onTapEnterInputKeyboardViewCallback(InputKeyboardView* view) = 0;
};

// The entry keypad that screens embed for amounts, counts and short texts: a display field with a
// Clear button on a grey bar, digits 1 to 9, 0 and "00" (which reports two "0" keys), and tall Delete
// and Enter buttons on both sides of the two bottom rows. Tapping the display opens the system
// keyboard (unless the owner switches that off through getTextField()->keyboardEnabled); its text
// and deletions are reported as keys, and its line break closes it. Anchored at its centre.
class InputKeyboardView : public LifecycleNode,
                          public engine::ListViewDataSource,
                          public engine::ListViewDelegate {
public:
    static constexpr int kColumns = 3;
    static constexpr int kRows = 5;

    static engine::RefPtr<InputKeyboardView> create(engine::Size size, const std::string& placeholder);
    ~InputKeyboardView() override;

    void setDelegate(InputKeyboardViewDelegate* delegate) { this->delegate = delegate; }
    InputKeyboardViewDelegate* getDelegate() const { return delegate; }

    void setInputText(const std::string& text);
    const std::string& getInputText() const;
    void setPlaceHolder(const std::string& placeholder);

    // The Clear, Delete and Enter buttons: click, then the delegate.
    void tapClear();
    void tapDelete();
    void tapEnter();

    // Drops the delegate, for an owner that is done with the keypad; leaving the scene keeps it.
    void releaseAll() override;

    OATextField* getTextField() const { return textField.get(); }
    OAButton* getClearButton() const { return clearButton.get(); }
    OAButton* getDeleteButton() const { return deleteButton.get(); }
    OAButton* getEnterButton() const { return enterButton.get(); }
    engine::ListView* getListView() const { return listView.get(); }
    float getGap() const { return gap; }
    engine::Size getKeySize() const { return keySize; }
    float getTopBarHeight() const { return topBarHeight; }

    std::size_t numberOfRows(engine::ListView* list) override;
    engine::Size sizeForRow(engine::ListView* list, std::size_t row) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* list, std::size_t row) override;
    void onCellTouched(engine::ListView* list, engine::ListViewCell* cell, engine::Vec2 pointInCell) override;

protected:
    InputKeyboardView() : LifecycleNode(ReleaseOnExit::No) {}
    friend class engine::Node;
    bool init(engine::Size size, const std::string& placeholder);
    // Reloads the key grid on every entry.
    void loadInterface() override;

    // What differs between the entry keypad and the address keypad: the key in the middle of the
    // bottom row, and who is told.
    virtual void setBottomMiddleKey(KeyItemView* key);
    virtual bool hasDelegate() const { return delegate != nullptr; }
    virtual void notifyKey(KeyItemView* key);
    virtual void notifyText(const std::string& text);
    virtual void notifyDelete();
    virtual void notifyClear();
    virtual void notifyEnter();

private:
    void setKey(KeyItemView* key, int row, int column);
    bool insertFromSystemKeyboard(const std::string& text);
    bool deleteFromSystemKeyboard();

    InputKeyboardViewDelegate* delegate = nullptr;
    float gap = 0;
    float topBarHeight = 0;
    engine::Size keySize;
    engine::RefPtr<engine::ImageButton> blockingButton;
    engine::RefPtr<engine::LayerColor> background;
    engine::RefPtr<engine::LayerColor> topBar;
    engine::RefPtr<engine::LayerColor> topBarLine;
    engine::RefPtr<OATextField> textField;
    engine::RefPtr<OAButton> clearButton;
    engine::RefPtr<OAButton> deleteButton;
    engine::RefPtr<OAButton> enterButton;
    engine::RefPtr<engine::ListView> listView;
};
