#pragma once

#include "app/BaseViewController.h"
#include "app/ScreenArguments.h"
#include "engine/Label.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "objects/OrderSequenceObject.h"
#include "ui/OATextField.h"
#include "ui/ReceiptRowViewCell.h"

#include <string>
#include <vector>

enum class OrderSequenceQueryType { None, LoadTitles, InsertTitle, UpdateTitle, DeleteTitle };

// The restaurant's course titles (the headings such as a starter or a main course that waiters put
// between the lines of an order), opened from the settings. One class serves the list of titles
// and the form for a new or an existing title; the list reads the titles again on every entry, so
// a title changed on another tablet shows when the form closes.
//
// Deleting a title changes no order: a title line of an open order keeps its own text.
class OrderSequenceViewController : public RequestViewController<OrderSequenceQueryType>,
                                    public engine::ListViewDataSource,
                                    public engine::ListViewDelegate {
public:
    static constexpr float kRowHeight = 80;
    // As long as a title may be in the database.
    static constexpr std::size_t kMaxNameCharacters = 255;

    static engine::RefPtr<engine::Scene> createScene(ENUM_ORDER_SEQUENCE_TYPE type,
                                                     OrderSequenceObject* title);

    void tapBack();
    void tapCreateNew();
    void tapEdit();
    void tapDelete();
    void tapOk();
    void tapRowViewCell(ReceiptRowViewCell* cell);
    void updateBottomLayers();

    // One row per title and an invisible spacer row at the bottom; list position p shows title
    // (rows - 1 - p), so the first title is at the top.
    std::size_t numberOfRows(engine::ListView* list) override;
    engine::Size sizeForRow(engine::ListView* list, std::size_t position) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* list, std::size_t position) override;
    void onCellTouched(engine::ListView* list, engine::ListViewCell* cell, engine::Vec2 pointInCell) override;

    // Read by tests.
    ENUM_ORDER_SEQUENCE_TYPE getType() const { return type; }
    OrderSequenceObject* getSelectedTitle() const { return selectedTitle.get(); }
    const engine::RefVector<OrderSequenceObject>& getShownTitles() const { return shownTitles; }
    OATextField* getNameField() const { return nameField.get(); }
    engine::ImageButton* getOkButton() const { return btnOk.get(); }
    engine::ImageButton* getEditButton() const { return btnEdit.get(); }
    engine::ImageButton* getDeleteButton() const { return btnDelete.get(); }
    engine::ListView* getTitleList() const { return titleList.get(); }
    // The row showing title `index`, or null when it is out of sight.
    ReceiptRowViewCell* rowForIndex(int index) const;
    // The name as it would be saved: the field's text without surrounding spaces.
    std::string typedName() const;

protected:
    OrderSequenceViewController() = default;
    friend class engine::Node;

    bool init(ENUM_ORDER_SEQUENCE_TYPE type, OrderSequenceObject* title);
    void loadData() override;
    void loadInterface() override;
    void releaseAll() override;

private:
    bool isList() const { return type == ORDER_SEQUENCE_LIST; }
    bool initList(engine::Node* bottomBar);
    bool initForm(engine::Node* bottomBar);
    engine::RefPtr<engine::ImageButton> addBarButton(engine::Node* bar, const char* icon, float x,
                                                     const char* captionKey, std::function<void()> action);
    void handleTitles(const engine::Rows& rows);
    void handleSaved();
    void selectRow(int index);
    std::vector<std::string> insertParams() const;
    std::vector<std::string> updateParams() const;
    std::vector<std::string> deleteParams() const;
    bool insertName(const std::string& text);
    bool deleteLastCharacter();

    ENUM_ORDER_SEQUENCE_TYPE type = ORDER_SEQUENCE_LIST;
    engine::RefPtr<OrderSequenceObject> editedTitle;
    engine::RefVector<OrderSequenceObject> shownTitles;
    engine::RefPtr<OrderSequenceObject> selectedTitle;
    int selectedRow = -1;

    engine::RefPtr<engine::Label> lblHeader;
    engine::RefPtr<engine::ListView> titleList;
    engine::RefPtr<OATextField> nameField;
    engine::RefPtr<engine::ImageButton> btnEdit;
    engine::RefPtr<engine::ImageButton> btnDelete;
    engine::RefPtr<engine::ImageButton> btnOk;
    engine::RefPtr<engine::Label> lblEdit;
    engine::RefPtr<engine::Label> lblDelete;
    engine::RefPtr<engine::Label> lblOk;
    // Bar captions with their keys, re-read on every entry.
    std::vector<std::pair<engine::RefPtr<engine::Label>, std::string>> barCaptions;
};
