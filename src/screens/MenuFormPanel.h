#pragma once

#include "engine/Label.h"
#include "engine/Node.h"
#include "objects/CourseTypeObject.h"
#include "objects/ServiceDeptObject.h"
#include "ui/OAButton.h"
#include "ui/OATablePopup.h"
#include "ui/OATextField.h"
#include "ui/PalettesTableView.h"

#include <functional>
#include <optional>
#include <string>

// The form of the menu manager for a dish group (name, display order, colour, course type) or
// a menu item (number, name, price, colour, service department): one caption and one field a
// row from the top bar down, a colour button that opens the palette picker and a chooser that
// opens the list of course types or service departments. The panel reports every change of
// what is typed or chosen to its owner, which decides whether the form can be saved.
class MenuFormPanel : public engine::Node, public OATablePopupDelegate, public PalettesTableViewDelegate {
public:
    enum class Kind { Group, Item };

    // `scale` turns design units into pixels; the form fills the screen below the top bar.
    static engine::RefPtr<MenuFormPanel> create(Kind kind, engine::Size visible, engine::Vec2 scale);

    // The amount typed for an item, when it is one: digits with at most one point and two
    // decimals, below 100,000,000.
    static std::optional<double> parsePrice(const std::string& text);
    // A group's display order as stored: the typed integer, below 1 taken as 1, above 999 as 999.
    static int clampDisplayOrder(const std::string& text);
    // `text` without spaces and tabs at either end.
    static std::string trimmed(const std::string& text);

    // What the choosers offer, the first of each chosen; a given `courseCode` or `departmentCode`
    // (the record's own) chooses the matching one instead, when there is one.
    void setChoices(const engine::RefVector<CourseTypeObject>& courseTypes,
                    const engine::RefVector<ServiceDeptObject>& serviceDepartments,
                    const std::optional<std::string>& courseCode,
                    const std::optional<std::string>& departmentCode);
    // The chooser of this form (course types or service departments), filled from the choices;
    // the owner adds it at OATablePopup::kZOrder.
    engine::RefPtr<OATablePopup> makeChooser();
    void setChosenColor(engine::Color3B color);
    // The chooser's caption shows what is chosen.
    void showChosen();
    // Whether every field the form needs holds something.
    bool isComplete() const;

    void tapInputColor();
    void tapChooser();

    // Something typed or chosen changed.
    std::function<void()> changeCallback;

    OATextField* getNameField() const { return nameField.get(); }
    OATextField* getNumberField() const { return numberField.get(); }
    OATextField* getPriceField() const { return priceField.get(); }
    OAButton* getColorButton() const { return colorButton.get(); }
    engine::Label* getChooserLabel() const { return lblChooser.get(); }
    engine::Color3B getChosenColor() const { return chosenColor; }
    CourseTypeObject* getSelectedCourseType() const { return selectedCourseType.get(); }
    ServiceDeptObject* getSelectedServiceDepartment() const { return selectedServiceDepartment.get(); }
    OATablePopup* getChooserPopup() const { return chooserPopup.get(); }
    // The colour picker; the owner adds it above the bars.
    PalettesTableView* getPalettePicker() const { return palettePicker.get(); }

    // OATablePopupDelegate: the chooser.
    void onTapDismissOATablePopupCallback(OATablePopup* popup) override;
    void onTapCellOATablePopupCallback(OATablePopup* popup, int index) override;
    // PalettesTableViewDelegate: the colour picker.
    void onTapPaletteItemPalettesTableViewCallback(PalettesTableView* view, PaletteRowViewCell* row,
                                                   PaletteItemView* item) override;
    void onTapDismissPalettesTableViewCallback(PalettesTableView* view) override;

protected:
    MenuFormPanel() = default;
    friend class engine::Node;
    bool init(Kind kind, engine::Size visible, engine::Vec2 scale);

private:
    float dx(float designX) const { return designX * scale.x; }
    float dy(float designY) const { return designY * scale.y; }
    engine::Node* addCaptionRow(int row, const char* captionKey);
    engine::RefPtr<OATextField> addFieldRow(int row, const char* captionKey, const std::string& placeholder,
                                            std::size_t maxCharacters);
    void changed();

    Kind kind = Kind::Group;
    engine::Vec2 scale{1, 1};
    engine::RefVector<CourseTypeObject> courseTypes;
    engine::RefVector<ServiceDeptObject> serviceDepartments;
    engine::RefPtr<CourseTypeObject> selectedCourseType;
    engine::RefPtr<ServiceDeptObject> selectedServiceDepartment;
    engine::Color3B chosenColor{138, 197, 86};

    engine::RefPtr<OATextField> nameField;
    engine::RefPtr<OATextField> numberField;
    engine::RefPtr<OATextField> priceField;
    engine::RefPtr<OAButton> colorButton;
    engine::RefPtr<OAButton> chooserButton;
    engine::RefPtr<engine::Label> lblChooser;
    engine::RefPtr<OATablePopup> chooserPopup;
    engine::RefPtr<PalettesTableView> palettePicker;
};
