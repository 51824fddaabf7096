#pragma once

#include "app/BaseViewController.h"
#include "app/ScreenArguments.h"
#include "database/DishOptionStatements.h"
#include "engine/ImageButton.h"
#include "engine/Label.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "objects/DishObject.h"
#include "ui/InputKeyboardView.h"
#include "ui/MenuDishItemView.h"
#include "ui/ModalSheet.h"
#include "ui/OAButton.h"
#include "ui/OATablePopup.h"
#include "ui/OATextField.h"
#include "ui/ReceiptRowViewCell.h"

#include <string>
#include <vector>

// Texts for order lines that are still open: spices and extras with a price (one line at a time)
// or kitchen notes (one or several lines not yet sent). The waiter picks ready-made texts from the
// restaurant's paged grid of buttons, or builds one from several buttons, and OK adds it as an
// entry of the line; entries can be deleted again, and a spice's price changed by hand. Every
// change is written at once.
//
// Spices go through the executor, which checks the line's price against what the tablet saw and
// keeps the line's total exact to the cent. Notes are written only to lines that are still
// unsent, so a note never lands silently on a line the kitchen already has.
enum class DisplayTypeQueryType {
    None,
    SpicePage,
    NotePage,
    AddSpice,
    AddNote,
    ChangeSpicePrice,
    DeleteSpice,
    DeleteNote
};

class DisplayTypeViewController : public RequestViewController<DisplayTypeQueryType>,
                                  public engine::ListViewDataSource,
                                  public engine::ListViewDelegate,
                                  public ReceiptRowViewCellDelegate,
                                  public InputKeyboardViewDelegate,
                                  public OATablePopupDelegate {
public:
    static constexpr int kPages = 8;
    static constexpr std::size_t kMaxEntries = 10;
    static constexpr std::size_t kMaxNotes = 2;
    static constexpr int kGridColumns = DishOptionStatements::kGridColumns;
    static constexpr int kGridRows = DishOptionStatements::kGridRows;

    static engine::RefPtr<engine::Scene> createScene(const engine::RefVector<DishObject>& lines,
                                                     ENUM_DISPLAY_TYPE type);

    void tapBack();
    void tapChangeTableIndex();
    void tapMenuDishItemView(MenuDishItemView* tile);
    void tapEnter();
    void tapRowViewCell(ReceiptRowViewCell* cell);
    void tapDeleteReceiptRowViewCellCallback(ReceiptRowViewCell* cell) override;

    // The two lists: the entries (with a spacer row at the end) and the grid.
    std::size_t numberOfRows(engine::ListView* list) override;
    engine::Size sizeForRow(engine::ListView* list, std::size_t row) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* list, std::size_t row) override;
    void onCellTouched(engine::ListView* list, engine::ListViewCell* cell, engine::Vec2 pointInCell) override;

    // The manual price keypad.
    void onTapKeyInputKeyboardViewCallback(InputKeyboardView* view, const std::string& key) override;
    void onTapDeleteInputKeyboardViewCallback(InputKeyboardView* view) override;
    void onTapClearInputKeyboardViewCallback(InputKeyboardView* view) override;
    void onTapEnterInputKeyboardViewCallback(InputKeyboardView* view) override;

    // The page list.
    void onTapDismissOATablePopupCallback(OATablePopup* popup) override;
    void onTapCellOATablePopupCallback(OATablePopup* popup, int index) override;

    // Read by tests.
    const engine::RefVector<DishObject>& getEntries() const { return entries; }
    const engine::RefVector<DishObject>& getGridItems() const { return gridItems; }
    int getPage() const { return page; }
    OATextField* getTextField() const { return textField.get(); }
    bool isAcceptOffered() const { return acceptOffered; }
    bool isPriceKeypadShown() const { return priceSheet && priceSheet->isShown(); }
    engine::ListView* getEntryList() const { return entryList.get(); }
    engine::ListView* getGrid() const { return grid.get(); }
    InputKeyboardView* getPriceKeypad() const { return priceKeypad.get(); }
    OATablePopup* getPageList() const { return pageList.get(); }
    engine::Label* getTitleLabel() const { return titleLabel.get(); }

protected:
    DisplayTypeViewController() : RequestViewController(SignInRequirement::Required) {}
    friend class engine::Node;

    using BaseViewController::init;
    bool init(const engine::RefVector<DishObject>& lines, ENUM_DISPLAY_TYPE type);
    void initInterface() override;
    void loadData() override;
    void loadInterface() override;

private:
    bool spiceMode() const { return type == DISPLAY_TYPE_SPICE; }
    DishObject* line() const { return lines.empty() ? nullptr : lines.front(); }
    void applyPage(const engine::Rows& rows);
    // The entries the list shows: the line's spices and extras, or the notes all the lines share.
    engine::RefVector<DishObject> shownEntries() const;
    std::string modeCaption() const;
    // After a note was written or deleted: every selected line holds the listed notes.
    void writtenNotes();
    void updateBottomLayers(bool animated);
    void buildPriceSheet();
    void openPriceKeypad(const DishObject* entry);
    std::vector<std::string> spiceParams(bool manualPrice) const;
    std::vector<std::string> noteParams() const;
    void afterChange(DisplayTypeQueryType done);
    void refused();
    void restoreEntries();
    void onQueryFailed(DisplayTypeQueryType failed) override;

    engine::RefVector<DishObject> lines;
    ENUM_DISPLAY_TYPE type = DISPLAY_TYPE_SPICE;
    engine::RefVector<DishObject> entries;
    engine::RefVector<DishObject> gridItems;
    int page = 1;
    engine::RefPtr<DishObject> currentEntry;
    engine::RefPtr<DishObject> lastGridItem;
    std::int64_t manualPriceCents = 0;
    std::string priceDigits;
    bool scrollToEnd = true;
    bool acceptOffered = false;

    engine::RefPtr<engine::ListView> entryList;
    engine::RefPtr<engine::ListView> grid;
    engine::RefPtr<OATextField> textField;
    engine::RefPtr<engine::Label> titleLabel;
    engine::RefPtr<engine::Label> lblMode;
    engine::RefPtr<OAButton> btnPage;
    engine::RefPtr<engine::Label> lblPage;
    engine::RefPtr<engine::ImageButton> btnAccept;
    BarButton accept;
    engine::RefPtr<OATablePopup> pageList;
    engine::RefPtr<ModalSheet> priceSheet;
    engine::RefPtr<engine::Label> lblPriceTitle;
    engine::RefPtr<InputKeyboardView> priceKeypad;
    float unit = 0;
};
