#pragma once

#include "engine/ListView.h"
#include "engine/Scene.h"
#include "ui/KeyRowViewCell.h"
#include "ui/LifecycleNode.h"

#include <string>

class KeyboardView;

// Told the keys of the sign-in keypad; the click has played already.
class KeyboardViewDelegate {
public:
    virtual ~KeyboardViewDelegate() = default;
    // A digit key: "0" to "9".
    virtual void onTapKeyKeyboardViewCallback(KeyboardView* view, const std::string& key) = 0;
    virtual void onTapDeleteKeyboardViewCallback(KeyboardView* view) = 0;
    virtual void onTapEnterKeyboardViewCallback(KeyboardView* view) = 0;
};

// The sign-in keypad: digits 1 to 9 in three rows, then Delete, 0 and Enter, on a white background.
// It holds no value: every key goes to the delegate. Anchored at its centre, like a sprite.
class KeyboardView : public LifecycleNode,
                     public engine::ListViewDataSource,
                     public engine::ListViewDelegate {
public:
    static constexpr int kColumns = 3;
    static constexpr int kRows = 4;

    static engine::RefPtr<KeyboardView> create(engine::Size size);
    ~KeyboardView() override;

    void setDelegate(KeyboardViewDelegate* delegate) { this->delegate = delegate; }
    KeyboardViewDelegate* getDelegate() const { return delegate; }

    // Drops the delegate, for an owner that is done with the keypad; leaving the scene keeps it.
    void releaseAll() override;

    // Where keys are: the gap between them and one key's size.
    float getGap() const { return gap; }
    engine::Size getKeySize() const { return keySize; }
    engine::ListView* getListView() const { return listView.get(); }

    std::size_t numberOfRows(engine::ListView* list) override;
    engine::Size sizeForRow(engine::ListView* list, std::size_t row) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* list, std::size_t row) override;
    void onCellTouched(engine::ListView* list, engine::ListViewCell* cell, engine::Vec2 pointInCell) override;

protected:
    KeyboardView() : LifecycleNode(ReleaseOnExit::No) {}
    friend class engine::Node;
    bool init(engine::Size size);
    // Reloads the key grid on every entry.
    void loadInterface() override;

private:
    void setKey(KeyItemView* key, int row, int column);

    KeyboardViewDelegate* delegate = nullptr;
    float gap = 0;
    engine::Size keySize;
    engine::RefPtr<engine::LayerColor> background;
    engine::RefPtr<engine::ListView> listView;
};
