#pragma once

#include "app/BaseViewController.h"
#include "engine/Label.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "objects/CalendarTime.h"
#include "objects/ShiftFigures.h"
#include "ui/OATablePopup.h"

#include <optional>
#include <string>
#include <vector>

// "My shift": the signed-in waiter's day at a glance, for the server's date. The opening cash,
// the day's receipts counted and summed by how they were paid, the card tips and the change,
// the cash the wallet should hold, what is still to settle with the house and the tables still
// open in the waiter's name. The screen only reads; it reads everything again on every entry,
// so what another tablet changed (a payment type, a reprint, a settled receipt) shows at once.
//
// A manager (the whole-system right) may choose any waiter who worked that day; everybody else
// sees only their own shift, whatever was chosen before.
enum class ShiftQueryType {
    None,
    ServerDate,
    OpeningCash,
    ReceiptFigures,
    OpenTables,
    Waiters,
};

class ShiftViewController : public RequestViewController<ShiftQueryType>,
                            public OATablePopupDelegate,
                            public engine::ListViewDataSource,
                            public engine::ListViewDelegate {
public:
    static engine::RefPtr<engine::Scene> createScene();

    // One row of the figures list: a section head, a figure, or the wallet's highlighted figure.
    struct Line {
        enum class Kind { Section, Figure, Highlight };
        Kind kind = Kind::Figure;
        std::string title;
        std::string count;
        std::string amount;
    };

    void tapBack();
    // Managers only: the waiters of the day to choose from.
    void tapChooseWaiter();

    // The waiter whose shift is shown: the chosen one for a manager, otherwise the signed-in waiter.
    std::string shownWaiter() const;

    // OATablePopupDelegate: the waiters list.
    void onTapDismissOATablePopupCallback(OATablePopup* popup) override;
    void onTapCellOATablePopupCallback(OATablePopup* popup, int index) override;

    std::size_t numberOfRows(engine::ListView* list) override;
    engine::Size sizeForRow(engine::ListView* list, std::size_t position) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* list, std::size_t position) override;
    void onCellTouched(engine::ListView*, engine::ListViewCell*, engine::Vec2) override {}

    // Read by tests.
    const ShiftFigures& getFigures() const { return figures; }
    const std::vector<Line>& getLines() const { return lines; }
    const std::vector<std::string>& getWaiters() const { return waiters; }
    const std::optional<CalendarTime>& getServerDate() const { return serverDate; }
    bool isChooserOffered() const;
    OATablePopup* getWaiterList() const { return waiterList.get(); }
    engine::ListView* getList() const { return list.get(); }

protected:
    ShiftViewController() : RequestViewController(SignInRequirement::Required) {}
    friend class engine::Node;

    bool init() override;
    void initInterface() override;
    void loadData() override;
    void loadInterface() override;

private:
    void applyServerDate(const engine::Rows& rows);
    void applyWaiters(const engine::Rows& rows);
    void rebuildLines();
    void updateTopLayers();

    ShiftFigures figures;
    // Set once every group of the current visit has arrived.
    bool complete = false;
    std::optional<CalendarTime> serverDate;
    std::string chosenWaiter;
    std::vector<std::string> waiters;
    std::vector<Line> lines;

    std::vector<engine::Size> columnSizes;
    float columnGap = 0;
    engine::RefPtr<engine::Label> lblTitle;
    engine::RefPtr<engine::Label> lblWaiter;
    engine::RefPtr<engine::Label> lblDate;
    engine::RefPtr<engine::ListView> list;
    BarButton btnBack;
    BarButton btnChooseWaiter;
    engine::RefPtr<OATablePopup> waiterList;
};
