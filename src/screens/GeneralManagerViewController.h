#pragma once

#include "app/BaseViewController.h"
#include "app/ScreenArguments.h"
#include "engine/Label.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "objects/GeneralManagerObject.h"
#include "ui/GeneralManagerRowViewCell.h"

#include <string>
#include <vector>

enum class GeneralManagerQueryType { None, ChangePermission };

// The tablet options and the table permissions, opened from the settings. The tablet options
// (automatic printing, vouchers, restaurant checks) are kept on this tablet and switch at once;
// the voucher and restaurant-check rows open their face values instead. The two permissions
// (ordering on and taking payment at another waiter's table) belong to the user who opened the
// settings and are written to that user's `users` row: the switch changes only when the database
// has confirmed the change.
//
// Which rows show follows who opened the screen: the device-configuration right shows the tablet
// options, the whole-system right the permissions, the service code everything. With the service
// code nobody is signed in, so the permission rows say so and send nothing.
class GeneralManagerViewController : public RequestViewController<GeneralManagerQueryType>,
                                     public GeneralManagerRowViewCellDelegate,
                                     public engine::ListViewDataSource,
                                     public engine::ListViewDelegate {
public:
    static constexpr float kRowHeight = 95;

    static engine::RefPtr<engine::Scene> createScene(ENUM_GENERAL_MANAGER_ACCESS access);

    void tapBack();

    // GeneralManagerRowViewCellDelegate
    void tapCheckGeneralManagerRowViewCellCallback(GeneralManagerRowViewCell* cell) override;

    // One row per shown option and an invisible spacer row at the bottom; list position p shows
    // option (rows - 1 - p), so the first option is at the top.
    std::size_t numberOfRows(engine::ListView* list) override;
    engine::Size sizeForRow(engine::ListView* list, std::size_t position) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* list, std::size_t position) override;
    void onCellTouched(engine::ListView* list, engine::ListViewCell* cell, engine::Vec2 pointInCell) override;

    // Read by tests.
    const engine::RefVector<GeneralManagerObject>& getShownOptions() const { return shownOptions; }
    // The row showing option `index`, or null when it is out of sight.
    GeneralManagerRowViewCell* rowForIndex(int index) const;
    engine::ListView* getOptionList() const { return optionList.get(); }

protected:
    GeneralManagerViewController() = default;
    friend class engine::Node;

    bool init(ENUM_GENERAL_MANAGER_ACCESS access);
    void initData() override;
    void loadInterface() override;
    void releaseAll() override;
    void onQueryFailed(QueryType type) override;

private:
    void forgetPendingOption();
    std::vector<std::string> permissionParams() const;
    void handlePermissionChanged();
    bool hasUser() const;
    void fillRow(GeneralManagerRowViewCell* cell, const GeneralManagerObject* option) const;

    ENUM_GENERAL_MANAGER_ACCESS access = ENUM_GENERAL_MANAGER_ACCESS_USER;
    engine::RefVector<GeneralManagerObject> shownOptions;
    // The permission being changed and the index of its row; the row is looked up again when the
    // answer comes, since the list may have reused the cell meanwhile.
    engine::RefPtr<GeneralManagerObject> pendingOption;
    int pendingIndex = -1;

    engine::RefPtr<engine::Label> lblHeader;
    engine::RefPtr<engine::Label> lblBack;
    engine::RefPtr<engine::ListView> optionList;
};
