#pragma once

#include "engine/ListView.h"
#include "engine/Scene.h"
#include "ui/LifecycleNode.h"
#include "ui/ModalSheet.h"
#include "ui/OAButton.h"
#include "ui/OATextField.h"

#include <string>
#include <vector>

class OrderSequencePopup;

// Told when the waiter confirms the course title typed or picked.
class OrderSequencePopupDelegate {
public:
    virtual ~OrderSequencePopupDelegate() = default;
    virtual void onTapEnterOrderSequencePopupCallback(OrderSequencePopup* popup) = 0;
};

// A panel that slides up over a dim for typing a course title: a one-line field with a clear
// button on a grey bar, the restaurant's own titles to pick from (a pick replaces the text), and
// Delete and Enter. The popup never closes itself on Enter: its owner decides.
class OrderSequencePopup : public LifecycleNode,
                           public engine::ListViewDataSource,
                           public engine::ListViewDelegate {
public:
    static engine::RefPtr<OrderSequencePopup> create(engine::Size size);
    ~OrderSequencePopup() override;

    // Sets the text and the placeholder to `text` and slides in.
    void show(const std::string& text);
    void hide(ModalSheet::Animated animated);
    bool isShown() const { return sheet && sheet->isShown(); }

    // The titles to pick from, top to bottom; the first one becomes the placeholder of an empty
    // field.
    void reloadData(const std::vector<std::string>& titles);
    const std::vector<std::string>& getTitles() const { return titles; }

    void setInputText(const std::string& text) { textField->setString(text); }
    const std::string& getInputText() const { return textField->getString(); }
    void setPlaceHolder(const std::string& text) { textField->setPlaceHolder(text); }
    const std::string& getPlaceHolder() const;

    void tapClear();
    void tapDelete();
    void tapEnter();
    void tapDismiss();

    void setDelegate(OrderSequencePopupDelegate* value) { delegate = value; }
    OrderSequencePopupDelegate* getDelegate() const { return delegate; }
    void releaseAll() override { delegate = nullptr; }

    engine::ListView* getListView() const { return list.get(); }
    OATextField* getTextField() const { return textField.get(); }

    std::size_t numberOfRows(engine::ListView* listView) override;
    engine::Size sizeForRow(engine::ListView* listView, std::size_t row) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* listView, std::size_t row) override;
    void onCellTouched(engine::ListView* listView, engine::ListViewCell* cell,
                       engine::Vec2 pointInCell) override;

protected:
    OrderSequencePopup() : LifecycleNode(ReleaseOnExit::No) {}
    friend class engine::Node;
    bool init(engine::Size size);
    void loadInterface() override;

private:
    engine::Size size;
    float xFactor = 1;
    float yFactor = 1;
    float rowHeight = 0;
    float rowGap = 0;
    std::vector<std::string> titles;
    OrderSequencePopupDelegate* delegate = nullptr;
    engine::RefPtr<ModalSheet> sheet;
    engine::RefPtr<OATextField> textField;
    engine::RefPtr<engine::ListView> list;
};
