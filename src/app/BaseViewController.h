#pragma once

#include "database/DatabaseUtils.h"
#include "engine/ImageButton.h"
#include "engine/Scene.h"

#include <functional>
#include <string>
#include <vector>

// Whether a screen's requests need a signed-in waiter.
enum class SignInRequirement { None, Required };

// What every screen shares: it is one layer alone in its scene (tag 1), built by its
// class's createScene(...), scaled from the 640 x 1136 design frame, and it follows one
// lifecycle. The first entry runs initData, initInterface, loadData and loadInterface;
// later entries run loadData and loadInterface; leaving runs releaseAll (which also stops
// listening to the database) and cancels every scheduled callback.
//
// Requests go through sendRequest(), which applies the sign-in guard and makes the screen
// the database's single listener; the screen's own executeQueryType(QueryType) names the
// statement, and its onFinishExecutingQueryCallback switches on pendingQueryType.
class BaseViewController : public engine::Layer, public DatabaseUtilsDelegate {
public:
    struct DesignScale {
        float x = 1;
        float y = 1;
    };

    void onEnter() override;
    void onExit() override;

    // Buttons act on "ended" only: the click plays, then tapButton(sender) runs.
    virtual void touchEventButton(engine::Ref* sender, engine::TouchEventType type);

    // The six database callbacks. Failures are shown by the database layer itself, so
    // screens rarely override the failure ones.
    void onFinishConnectingDatabaseCallback() override {}
    void onFailConnectingDatabaseCallback(int code, const std::string& message) override {}
    void onFinishClosingConnectionCallback() override {}
    void onFailClosingConnectionCallback(int code, const std::string& message) override {}
    void onFinishExecutingQueryCallback(const engine::Rows& rows) override {}
    void onFailExecutingQueryCallback(int code, const std::string& message) override {}

    bool isFirstEntry() const { return firstEntry; }
    const DesignScale& getDesignScale() const { return designScale; }

    // The sign-in screen's factory; the start-up installs it so the guard can lead there
    // without this layer knowing the screen.
    static void setSignInSceneFactory(std::function<engine::RefPtr<engine::Scene>()> factory);
    static engine::RefPtr<engine::Scene> createSignInScene();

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
    explicit BaseViewController(SignInRequirement requirement = SignInRequirement::None)
        : signInRequirement(requirement) {}
    friend class engine::Node;

    // The base layer set-up and designScale; screens call it first in their init.
    bool init() override;

    virtual void initData() {}
    virtual void initInterface() {}
    // Screens that read the database on entry override this and report it here.
    virtual bool hasLoadData() const { return false; }
    virtual void loadData() {}
    virtual void loadInterface() {}
    virtual void releaseAll();
    // Runs the refresh of a later entry; the table overview turns the order around.
    virtual void runReentrySteps();

    // Called for a button's "ended" event after the click.
    virtual void tapButton(engine::Ref* sender) {}

    // Issues one request as the screen's own. Returns false when the sign-in guard refused
    // it (nothing was sent; the not-allowed notice follows after 0.15 s).
    bool sendRequest(int kind, std::vector<std::string> params);
    bool isSignedIn() const;

    // Design-frame helpers: x uses the x factor, everything vertical the y factor.
    float dx(float designX) const { return designX * designScale.x; }
    float dy(float designY) const { return designY * designScale.y; }
    engine::Vec2 dp(float designX, float designY) const { return {dx(designX), dy(designY)}; }

    // An image button whose touches go to touchEventButton.
    engine::RefPtr<engine::ImageButton> makeButton(const std::string& image, const std::string& pressed = "");

    bool firstEntry = true;
    DesignScale designScale;
    SignInRequirement signInRequirement = SignInRequirement::None;

private:
    void refuseWithoutSignIn();
};
