#pragma once

#include "app/BaseViewController.h"
#include "engine/ImageButton.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "objects/CourseTypeObject.h"
#include "objects/CustomerObject.h"
#include "objects/ServiceDeptObject.h"
#include "objects/TableObject.h"
#include "ui/OATablePopup.h"
#include "ui/OATextField.h"
#include "ui/RoomItemView.h"

#include <optional>
#include <string>
#include <vector>

// A dish that is not on the menu ("a child's plate", "a bottle from the cellar"): the waiter types
// its name and price, picks the kitchen or bar that prepares it and its course, and confirms. It
// is added to the table's open order as an ordinary line with the item number of a free dish,
// for the guest position chosen on the order screen; the order screen then reloads.
//
// The price is read as an amount of at most two decimals, 0.00 to 9999.99; a decimal comma is
// taken as a point and the field shows the amount back as it will be charged ("2,5" becomes
// "2.50") before anything is sent.
enum class FreeDishQueryType { None, AddLine };

class FreeDishViewController : public RequestViewController<FreeDishQueryType>, public OATablePopupDelegate {
public:
    static constexpr const char* kFreeDishItem = "1003";
    static constexpr std::int64_t kMaxPriceCents = 999999;
    static constexpr std::size_t kMaxNameCharacters = 255;

    static engine::RefPtr<engine::Scene> createScene(TableObject* table, int lineCount,
                                                     CustomerObject* guest);

    // The price as whole cents, or nothing for a text that is not such an amount.
    static std::optional<std::int64_t> parsePrice(const std::string& typed);

    void tapBack();
    void tapCourseType();
    void tapDepartment(std::size_t index);
    void tapAccept();

    // Typing into the two fields (the system keyboard's events).
    void setDishName(const std::string& text);
    void setPriceText(const std::string& text);

    void onTapDismissOATablePopupCallback(OATablePopup* popup) override;
    void onTapCellOATablePopupCallback(OATablePopup* popup, int index) override;

    // Read by tests.
    OATextField* getNameField() const { return nameField.get(); }
    OATextField* getPriceField() const { return priceField.get(); }
    engine::ImageButton* getAcceptButton() const { return btnAccept.get(); }
    bool isAcceptOffered() const { return acceptOffered; }
    ServiceDeptObject* getSelectedDepartment() const { return selectedDepartment.get(); }
    CourseTypeObject* getSelectedCourseType() const { return selectedCourseType.get(); }
    engine::Label* getCourseTypeLabel() const { return lblCourseType.get(); }
    OATablePopup* getCourseTypeList() const { return courseTypeList.get(); }
    const std::vector<engine::RefPtr<RoomItemView>>& getDepartmentTiles() const { return departmentTiles; }

protected:
    FreeDishViewController() : RequestViewController(SignInRequirement::Required) {}
    friend class engine::Node;

    using BaseViewController::init;
    bool init(TableObject* table, int lineCount, CustomerObject* guest);
    void initData() override;
    void initInterface() override;
    void loadInterface() override;

private:
    void updateTopLayers();
    void updateBottomLayers(bool animated);
    // Shows the typed price as it will be charged, or says why it cannot be.
    bool normalisePrice();
    std::vector<std::string> addLineParams() const;
    void handleAdded(const engine::Rows& rows);
    engine::RefPtr<OATextField> makeField(const std::string& placeholder, float x, float y,
                                          std::function<void(const std::string&)> onChange);

    engine::RefPtr<TableObject> table;
    int lineCount = 0;
    engine::RefPtr<CustomerObject> guest;
    engine::RefVector<ServiceDeptObject> departments;
    engine::RefPtr<ServiceDeptObject> selectedDepartment;
    engine::RefVector<CourseTypeObject> courseTypes;
    engine::RefPtr<CourseTypeObject> selectedCourseType;
    bool acceptOffered = false;

    std::vector<engine::RefPtr<RoomItemView>> departmentTiles;
    engine::RefPtr<engine::Label> lblCourseType;
    engine::RefPtr<OATextField> nameField;
    engine::RefPtr<OATextField> priceField;
    engine::RefPtr<engine::ImageButton> btnAccept;
    BarButton accept;
    engine::RefPtr<OATablePopup> courseTypeList;
};
