#pragma once

#include "database/DatabaseUtils.h"
#include "engine/ImageButton.h"
#include "engine/Label.h"
#include "engine/Scene.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Whether a screen's requests need a signed-in waiter.
enum class SignInRequirement { None, Required };

// What every screen shares: it is one layer alone in its scene (tag 1), built by its
// class's createScene(...), scaled from the 640 x 1136 design frame, and it follows one
// lifecycle. The first entry runs initData, initInterface, loadData and loadInterface;
// later entries run loadData and loadInterface; leaving runs releaseAll (which also stops
// listening to the database) and cancels every scheduled callback.
//
// Requests: a screen declares its request table once (RequestViewController below): for each
// of its QueryType values the kind, the values it sends and the function that takes the rows.
// The base applies the sign-in guard, keeps one request of the screen in flight, remembers it
// in pendingQueryType, hands the answer to the declared function and forgets everything when
// the screen leaves.
class BaseViewController : public engine::Layer, public DatabaseUtilsDelegate {
public:
    struct DesignScale {
        float x = 1;
        float y = 1;
    };

    void onEnter() override;
    void onExit() override;

    // Every button the screen made with makeButton reports here; the "ended" event of a tap
    // plays the click and runs the button's action, every other event does nothing.
    virtual void touchEventButton(engine::Ref* sender, engine::TouchEventType type);

    // The six database callbacks. Answers go to the request table; failures are shown by the
    // database layer itself, so screens only hear of them through onRequestFailed.
    void onFinishConnectingDatabaseCallback() override {}
    void onFailConnectingDatabaseCallback(int code, const std::string& message) override;
    void onFinishClosingConnectionCallback() override {}
    void onFailClosingConnectionCallback(int code, const std::string& message) override {}
    void onFinishExecutingQueryCallback(const engine::Rows& rows) override;
    void onFailExecutingQueryCallback(int code, const std::string& message) override;

    bool isFirstEntry() const { return firstEntry; }
    const DesignScale& getDesignScale() const { return designScale; }

    // Wraps a freshly built screen into its scene (tag 1); a screen whose set-up failed
    // gives no scene.
    template <typename Screen>
    static engine::RefPtr<engine::Scene> wrapInScene(engine::RefPtr<Screen> screen) {
        if (!screen) {
            return nullptr;
        }
        auto scene = engine::Scene::create();
        scene->addChild(screen, 0, 1);
        return scene;
    }

protected:
    // One row of a screen's request table.
    struct Request {
        Request() = default;
        Request(int kind, std::function<std::vector<std::string>()> params,
                std::function<void(const engine::Rows&)> onRows, std::function<void()> onEmpty = {})
            : kind(kind), params(std::move(params)), onRows(std::move(onRows)), onEmpty(std::move(onEmpty)) {}

        // DatabaseUtils::QUERY_TYPE: 0 reads rows, 1 changes rows, 4 to 24 named operations.
        int kind = DatabaseUtils::QUERY_TYPE_SELECT;
        // The statement and its columns, or the operation's values. An empty list sends nothing
        // (the screen found nothing to ask, or said why).
        std::function<std::vector<std::string>()> params;
        // Takes the answer's rows.
        std::function<void(const engine::Rows&)> onRows;
        // Takes an answer without rows when set. A changing request (any kind but 0) without
        // one reports "notification_update_database_failed" instead.
        std::function<void()> onEmpty;
    };

    explicit BaseViewController(SignInRequirement requirement = SignInRequirement::None)
        : signInRequirement(requirement) {}
    friend class engine::Node;

    // The base layer set-up and designScale; screens call it first in their init.
    bool init() override;

    virtual void initData() {}
    virtual void initInterface() {}
    // Screens that read the database on entry override this.
    virtual void loadData() {}
    virtual void loadInterface() {}
    virtual void releaseAll();
    // Runs the refresh of a later entry; the table overview turns the order around.
    virtual void runReentrySteps();
    // A request of the screen failed (the bridge has shown why); the screen keeps its state.
    virtual void onRequestFailed(int queryType) {}

    // The request table, by the screen's QueryType value.
    void declareRequest(int queryType, Request request);
    // Sends the declared request of `queryType`. False when nothing was sent: the screen's own
    // request is still in flight, the sign-in guard refused (its notice follows after 0.15 s),
    // or the request had nothing to send.
    bool sendDeclaredRequest(int queryType);
    // True while the screen's last request waits for its answer.
    bool isRequestInFlight() const;
    bool isSignedIn() const;

    // Design-frame helpers: x uses the x factor, everything vertical the y factor.
    float dx(float designX) const { return designX * designScale.x; }
    float dy(float designY) const { return designY * designScale.y; }
    engine::Vec2 dp(float designX, float designY) const { return {dx(designX), dy(designY)}; }

    // An image button whose completed taps run `action` (through touchEventButton). The first one
    // with the back or exit icon (ico_back, ico_exit, ico_home_exit) is the screen's back button.
    engine::RefPtr<engine::ImageButton> makeButton(const std::string& image, std::function<void()> action,
                                                   const std::string& pressed = "");
    // The screen's back or exit button: made like makeButton, and the Escape key of a physical
    // keyboard taps it while it is shown, enabled and not covered (by a popup, say).
    engine::RefPtr<engine::ImageButton> makeBackButton(const std::string& image, std::function<void()> action,
                                                       const std::string& pressed = "");
    // Names a button made otherwise (a tap area, a bar button) as the one Escape taps.
    void setBackButton(engine::Node* button, std::function<void()> action);
    // Escape: taps the back button as a finger would. False when the screen has none to tap.
    bool goBackFromKeyboard();

    // The bars every screen has, in the design frame: a top bar of 98 across the top and a bottom
    // bar of 112 across the bottom (z-order 2), and buttons with their caption under them on a
    // bar, centred at design x on the bar's middle line of buttons (y 66).
    struct BarButton {
        engine::RefPtr<engine::ImageButton> button;
        engine::RefPtr<engine::Label> caption;
        // Shows or hides both, at once or with the sheets' fade; a hidden button takes no taps.
        void setOffered(bool offered, bool animated);
    };
    engine::LayerColor* addTopBar(engine::Color3B colour);
    engine::LayerColor* addBottomBar(engine::Color3B colour);
    // A title centred in a bar, shrinking to fit the bar's width less 20 on each side.
    engine::RefPtr<engine::Label> addBarTitle(engine::Node* bar, const std::string& text, const char* font,
                                              float designSize, engine::Color3B colour);
    BarButton addBarButton(engine::Node* bar, const std::string& icon, const std::string& caption,
                           float designX, std::function<void()> action,
                           engine::Color3B captionColour = engine::Color3B::WHITE, float designY = 66);

    bool firstEntry = true;
    DesignScale designScale;
    SignInRequirement signInRequirement = SignInRequirement::None;
    // The QueryType value of the request in flight; 0 (None) when nothing is on its way.
    int pendingQueryType = 0;

private:
    void refuseWithoutSignIn();

    std::map<int, Request> requests;
    engine::Node* backButton = nullptr; // kept by the screen's tree
    bool backButtonNamed = false;       // set by setBackButton: no icon guesses any more
    std::function<void()> backAction;
    int escapeHandler = 0;
    std::vector<std::pair<engine::Ref*, std::function<void()>>> buttonActions;
};

// A screen with its own QueryType enumeration (an enum class whose None is 0).
template <typename QueryTypeT> class RequestViewController : public BaseViewController {
public:
    using QueryType = QueryTypeT;

    QueryType getPendingQueryType() const { return static_cast<QueryType>(pendingQueryType); }

protected:
    using BaseViewController::BaseViewController;

    // Declares the screen's requests, once, in its set-up.
    void declareRequests(std::initializer_list<std::pair<QueryType, Request>> table) {
        for (const auto& [type, request] : table) {
            declareRequest(static_cast<int>(type), request);
        }
    }
    // Issues one request of the table (see sendDeclaredRequest).
    bool executeQueryType(QueryType type) { return sendDeclaredRequest(static_cast<int>(type)); }
    bool isPending(QueryType type) const { return pendingQueryType == static_cast<int>(type); }

    void onRequestFailed(int queryType) override { onQueryFailed(static_cast<QueryType>(queryType)); }
    virtual void onQueryFailed(QueryType type) {}
};
