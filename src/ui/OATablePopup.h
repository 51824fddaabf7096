#pragma once

#include "engine/ImageButton.h"
#include "engine/Label.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "ui/LifecycleNode.h"

#include <array>
#include <string>
#include <vector>

// The four looks of the list chooser (the numbers are what callers pass).
enum TABLE_POPUP_TYPE {
    TABLE_POPUP_ICON_LIST = 0,      // icon block and text, green rows, blue when on; up to 5 rows
    TABLE_POPUP_ICON_LIST_GREY = 1, // icon block and text, grey rows, green when on; up to 5 rows
    TABLE_POPUP_HEADER_LIST = 2,    // header bar and centred text, grey rows, green when on; up to 4 rows
    TABLE_POPUP_TEXT_LIST = 3,      // centred text, green rows, blue when on; up to 5 rows
    TABLE_POPUP_TYPE_COUNT = 4,
};

class OATablePopup;

// Told what the user chose. The popup never closes itself: the delegate calls hide.
class OATablePopupDelegate {
public:
    virtual ~OATablePopupDelegate() = default;
    // A tap outside the rows.
    virtual void onTapDismissOATablePopupCallback(OATablePopup* popup) = 0;
    // A tap on a row; `index` is the row's position in the titles.
    virtual void onTapCellOATablePopupCallback(OATablePopup* popup, int index) = 0;
};

// A list chooser that slides up from the bottom edge in 0.15 s over a black dim at opacity
// 127; a transparent full-screen button under the panel takes every other touch. A screen
// creates one in its initInterface, sets itself as delegate and adds it to its layer at
// z-order 3; later it calls reloadData (and setHeaderString for the header look) and show().
class OATablePopup : public LifecycleNode,
                     public engine::ListViewDataSource,
                     public engine::ListViewDelegate {
public:
    enum class Animated { No, Yes };

    static constexpr int kZOrder = 3;
    static constexpr uint8_t kDimOpacity = 127;
    static constexpr float kSlideDuration = 0.15f;

    // A hidden popup sized for the visible screen.
    static engine::RefPtr<OATablePopup> create();
    ~OATablePopup() override;

    virtual void setDelegate(OATablePopupDelegate* delegate) { this->delegate = delegate; }
    virtual OATablePopupDelegate* getDelegate() const { return delegate; }

    // Loads the rows (the lists are copied) and lays the panel out for the look: as many rows
    // as there are titles, at most 4 for the header look and 5 for the others; longer lists
    // scroll. Empty titles change nothing.
    void reloadData(TABLE_POPUP_TYPE type, const std::vector<std::string>& iconPaths,
                    const std::vector<std::string>& titles);
    // The header text (shown by the header look only).
    void setHeaderString(const std::string& header);
    // Rows whose flag is true are drawn in the look's "on" colour; reloads the rows.
    void setOnOffPositions(const std::vector<bool>& positions);

    // Slides the panel in and fades the dim in.
    void show();
    // Slides the panel out and fades the dim out, or hides both at once.
    void hide(Animated animated);
    bool isShowing() const { return showing; }

    void tapDismiss();
    // The dismiss button's "ended" event runs tapDismiss; other events do nothing.
    void touchEventButton(engine::Ref* sender, engine::TouchEventType type);

    // The list views' data source and delegate. List position p shows row (count - 1 - p), so
    // row 0 is at the top.
    std::size_t numberOfRows(engine::ListView* list) override;
    engine::Size sizeForRow(engine::ListView* list, std::size_t position) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* list, std::size_t position) override;
    void onCellTouched(engine::ListView* list, engine::ListViewCell* cell, engine::Vec2 pointInCell) override;

    TABLE_POPUP_TYPE getPopupType() const { return popupType; }
    const std::vector<std::string>& getTitles() const { return titles; }
    const std::vector<std::string>& getIconPaths() const { return iconPaths; }
    const std::vector<bool>& getOnOffPositions() const { return onOffPositions; }
    float getRowHeight() const { return rowHeight; }
    float getSeparatorHeight() const { return separatorHeight; }
    engine::ListView* getCurrentList() const { return currentList; }
    engine::ListView* getList(TABLE_POPUP_TYPE type) const;
    engine::LayerColor* getPanel() const { return panel; }
    engine::LayerColor* getHeaderBar() const { return headerBar; }
    engine::Label* getHeaderLabel() const { return headerLabel; }
    engine::LayerColor* getDimLayer() const { return dimLayer; }
    engine::ImageButton* getDismissButton() const { return dismissButton; }

    // Tags of a row cell's parts.
    static constexpr int kTagBackground = 1;
    static constexpr int kTagIcon = 2;     // icon looks
    static constexpr int kTagIconText = 3; // icon looks
    static constexpr int kTagText = 2;     // text looks

protected:
    OATablePopup() = default;
    friend class engine::Node;
    bool init() override;

private:
    static bool isIconLook(TABLE_POPUP_TYPE type) {
        return type == TABLE_POPUP_ICON_LIST || type == TABLE_POPUP_ICON_LIST_GREY;
    }
    TABLE_POPUP_TYPE typeOfList(const engine::ListView* list) const;
    int rowForPosition(std::size_t position) const;
    void buildCell(engine::ListViewCell* cell, TABLE_POPUP_TYPE type);
    void fillCell(engine::ListViewCell* cell, TABLE_POPUP_TYPE type, int row);

    engine::Size scale{1, 1};
    TABLE_POPUP_TYPE popupType = TABLE_POPUP_TEXT_LIST;
    std::vector<std::string> iconPaths;
    std::vector<std::string> titles;
    std::vector<bool> onOffPositions;
    float width = 0;
    float rowHeight = 0;
    float separatorHeight = 0;
    bool showing = false;

    engine::RefPtr<engine::LayerColor> dimLayer;
    engine::RefPtr<engine::ImageButton> dismissButton;
    engine::RefPtr<engine::LayerColor> panel;
    engine::RefPtr<engine::LayerColor> headerBar;
    engine::RefPtr<engine::Label> headerLabel;
    std::array<engine::RefPtr<engine::ListView>, TABLE_POPUP_TYPE_COUNT> lists;
    engine::ListView* currentList = nullptr;
    OATablePopupDelegate* delegate = nullptr;
};
