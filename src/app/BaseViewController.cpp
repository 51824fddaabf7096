#include "app/BaseViewController.h"

#include "app/Navigator.h"
#include "core/Log.h"
#include "data/DataManager.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Keyboard.h"
#include "engine/Touch.h"
#include "ui/OAPopup.h"
#include "ui/Tap.h"
#include "ui/Theme.h"

#include <cstdlib>
#include <typeinfo>

#include <cxxabi.h>

using namespace engine;

bool BaseViewController::init() {
    if (!Layer::init()) {
        return false;
    }
    Size visible = Director::getInstance().getVisibleSize();
    // Layouts are designed for 640 x 1136, and the two axes scale independently: 1280 x 1136 gives
    // 2 across and 1 upwards.
    designScale.x = visible.width / 640.f;
    designScale.y = visible.height / 1136.f;
    firstEntry = true;
    return true;
}

void BaseViewController::onEnter() {
    Layer::onEnter();
    // Which screen the waiter is on: kept for a crash report, written with --verbose.
    int status = 0;
    // The demangled name is allocated with malloc and must be freed here. On failure the pointer
    // is null, the raw type name is logged instead, and free accepts the null.
    char* name = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    Log::info(std::string("screen ") + (status == 0 && name ? name : typeid(*this).name()) +
              (firstEntry ? " opened" : " shown again"));
    std::free(name);
    // Zero means that no handler is registered, which prevents a second registration. The handler
    // returns true only when Escape really ran the back action.
    if (escapeHandler == 0) {
        escapeHandler = KeyboardDispatcher::instance().add(this, [this](const KeyPress& key) {
            return key.kind == KeyPress::Kind::Escape && goBackFromKeyboard();
        });
    }
    // Data comes before interface in both pairs, so the interface steps can rely on it. The init
    // steps run on the first entry only.
    if (firstEntry) {
        initData();
        initInterface();
        loadData();
        loadInterface();
        firstEntry = false;
    } else {
        runReentrySteps();
    }
}

void BaseViewController::runReentrySteps() {
    loadData();
    loadInterface();
}

void BaseViewController::onExit() {
    if (escapeHandler != 0) {
        KeyboardDispatcher::instance().remove(escapeHandler);
        escapeHandler = 0;
    }
    Layer::onExit();
    releaseAll();
    unscheduleAllCallbacks();
}

// The delegate is cleared only if it is still this screen, since another one may have taken it
// over by now. Resetting the pending number makes a late failure callback do nothing.
void BaseViewController::releaseAll() {
    if (DatabaseUtils::delegate == this) {
        DatabaseUtils::delegate = nullptr;
    }
    pendingQueryType = 0;
}

void BaseViewController::touchEventButton(Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) {
        return;
    }
    for (const auto& [button, action] : buttonActions) {
        if (button == sender) {
            tap::run(action);
            return;
        }
    }
}

RefPtr<ImageButton> BaseViewController::makeButton(const std::string& image, std::function<void()> action,
                                                   const std::string& pressed) {
    auto button = ImageButton::create(image, pressed);
    if (!button) {
        return nullptr;
    }
    // The first button with the back or exit icon is the screen's back button, unless the
    // screen names another with setBackButton.
    const std::string file = image.substr(image.find_last_of('/') + 1);
    if (!backButtonNamed && !backButton &&
        (file == "ico_back.png" || file == "ico_exit.png" || file == "ico_home_exit.png")) {
        // The action is copied here because the next step moves it into buttonActions.
        backButton = button.get();
        backAction = action;
    }
    buttonActions.emplace_back(button.get(), std::move(action));
    button->addTouchEventListener(
        [this](Ref* sender, TouchEventType type) { touchEventButton(sender, type); });
    return button;
}

RefPtr<ImageButton> BaseViewController::makeBackButton(const std::string& image, std::function<void()> action,
                                                       const std::string& pressed) {
    // Passes a copy of the action and keeps the original for setBackButton. If the image cannot be
    // loaded, the null button still counts as named, so Escape does nothing and no later icon is
    // picked.
    auto button = makeButton(image, action, pressed);
    setBackButton(button.get(), std::move(action));
    return button;
}

// Naming a button, even null, ends the automatic choice in makeButton for good. Null switches the
// keyboard's way back off.
void BaseViewController::setBackButton(Node* button, std::function<void()> action) {
    backButtonNamed = true;
    backButton = button;
    backAction = button ? std::move(action) : nullptr;
}

bool BaseViewController::goBackFromKeyboard() {
    if (!backButton || !backAction || !backButton->isVisibleInTree()) {
        return false;
    }
    if (auto* image = dynamic_cast<ImageButton*>(backButton); image && !image->isEnabled()) {
        return false;
    }
    // Only a button a finger could tap right now: no popup or sheet in front of its centre.
    Rect box = backButton->getWorldBoundingBox();
    Node* reached = TouchDispatcher::instance().frontMostSwallowingOwnerAt({box.midX(), box.midY()});
    while (reached && reached != backButton) {
        reached = reached->getParent();
    }
    if (!reached) {
        return false;
    }
    tap::run(backAction);
    return true;
}

LayerColor* BaseViewController::addTopBar(Color3B colour) {
    const Size visible = Director::getInstance().getVisibleSize();
    auto bar = LayerColor::create(Color4B(colour, 255), visible.width, dy(theme::TopBarHeight));
    // Positions count from the lower edge, so a bar 100 high on a screen of 1136 starts at 1036.
    bar->setPosition(0, visible.height - dy(theme::TopBarHeight));
    addChild(bar, 2);
    return bar.get();
}

LayerColor* BaseViewController::addBottomBar(Color3B colour) {
    const Size visible = Director::getInstance().getVisibleSize();
    auto bar = LayerColor::create(Color4B(colour, 255), visible.width, dy(theme::BottomBarHeight));
    addChild(bar, 2);
    return bar.get();
}

RefPtr<Label> BaseViewController::addBarTitle(Node* bar, const std::string& text, const char* font,
                                              float designSize, Color3B colour) {
    const Size size = bar->getContentSize();
    auto label = Label::createWithTTF(text, font, dy(designSize), Size(size.width - dx(40), size.height),
                                      TextHAlignment::Center, TextVAlignment::Center);
    label->setOverflow(LabelOverflow::Shrink);
    label->setColor(colour);
    label->setPosition(size.width / 2, size.height / 2);
    bar->addChild(label);
    return label;
}

BaseViewController::BarButton BaseViewController::addBarButton(Node* bar, const std::string& icon,
                                                               const std::string& caption, float designX,
                                                               std::function<void()> action,
                                                               Color3B captionColour, float kButtonY) {
    constexpr float kCaptionSize = 21;
    BarButton made;
    made.button = makeButton(icon, std::move(action));
    if (!made.button) {
        return made;
    }
    made.button->setScale(designScale.y);
    made.button->setPosition(dx(designX), dy(kButtonY));
    bar->addChild(made.button);
    made.caption = Label::createWithTTF(caption, theme::FontCond, dy(kCaptionSize));
    made.caption->setColor(captionColour);
    made.caption->setAnchorPoint({0.5f, 1});
    made.caption->setPosition(dx(designX), dy(kButtonY) - made.button->getContentSize().height *
                                                              made.button->getScaleY() / 2);
    bar->addChild(made.caption);
    made.button->addTouchArea(made.caption.get());
    return made;
}

void BaseViewController::BarButton::setOffered(bool offered, bool animated) {
    const uint8_t opacity = offered ? 255 : 0;
    for (Node* node : {static_cast<Node*>(button.get()), static_cast<Node*>(caption.get())}) {
        if (!node) {
            continue;
        }
        // Stops an earlier fade that would otherwise go on changing the opacity against the new
        // state.
        node->stopAllActions();
        if (animated) {
            node->runAction(FadeTo::create(theme::SlideSeconds, opacity));
        } else {
            node->setOpacity(opacity);
        }
    }
    // Takes effect at once, even while the fade runs, so a button on its way out no longer counts
    // as enabled; goBackFromKeyboard tests this too.
    if (button) {
        button->setEnabled(offered);
    }
}

bool BaseViewController::isSignedIn() const {
    return !DataManager::getInstance()->userPasswordHash.empty();
}

void BaseViewController::declareRequest(int queryType, Request request) {
    // Declaring the same number again replaces the earlier request.
    requests[queryType] = std::move(request);
}

bool BaseViewController::isRequestInFlight() const {
    // Once another screen has become the delegate, this one's request no longer counts, although a
    // query may still be running.
    return pendingQueryType != 0 && DatabaseUtils::isQuerying && DatabaseUtils::delegate == this;
}

bool BaseViewController::sendDeclaredRequest(int queryType) {
    auto route = requests.find(queryType);
    if (route == requests.end() || isRequestInFlight()) {
        return false;
    }
    if (signInRequirement == SignInRequirement::Required && !isSignedIn()) {
        refuseWithoutSignIn();
        return false;
    }
    std::vector<std::string> params =
        route->second.params ? route->second.params() : std::vector<std::string>{};
    // An empty list means there is nothing to send, so a request needs a `params` function that
    // returns at least one value.
    if (params.empty()) {
        return false;
    }
    // The number and the delegate are set before the call, so they are ready however early the
    // answer comes.
    pendingQueryType = queryType;
    DatabaseUtils::delegate = this;
    DatabaseUtils::executeQueryType(route->second.kind, params);
    return true;
}

void BaseViewController::onFinishExecutingQueryCallback(const Rows& rows) {
    const int answered = pendingQueryType;
    // Cleared before any handler runs, so that the handler can send the next request without being
    // refused as busy.
    pendingQueryType = 0;
    auto route = requests.find(answered);
    if (route == requests.end()) {
        return;
    }
    // A copy: the handler may declare or send requests of its own.
    const Request request = route->second;
    // No rows go to onEmpty if there is one. Otherwise a request that is not a select counts as a
    // failed update, while a select passes the empty list to onRows.
    if (rows.empty() && request.onEmpty) {
        request.onEmpty();
    } else if (rows.empty() && request.kind != DatabaseUtils::QUERY_TYPE_SELECT) {
        OAPopup::showNotice("notification_update_database_failed");
    } else if (request.onRows) {
        request.onRows(rows);
    }
}

void BaseViewController::onFailConnectingDatabaseCallback(int, const std::string&) {
    const int failed = pendingQueryType;
    pendingQueryType = 0;
    // Zero means the request was given up or already answered, so no failure is reported for it.
    if (failed != 0) {
        onRequestFailed(failed);
    }
}

void BaseViewController::onFailExecutingQueryCallback(int, const std::string&) {
    const int failed = pendingQueryType;
    pendingQueryType = 0;
    if (failed != 0) {
        onRequestFailed(failed);
    }
}

void BaseViewController::refuseWithoutSignIn() {
    // Drops a refusal still waiting out its delay, so that repeated attempts lead to one notice.
    // It also ends any other action running on this screen.
    stopAllActions();
    auto show = CallFunc::create([] {
        OAPopup::showNotice("notification_not_allowed_to_access_database");
        OAPopup::getInstance()->okCallback = [] { Navigator::get().showSignIn(); };
        // A notice closes on any tap; that tap leads back to the sign-in screen as well.
        OAPopup::getInstance()->dismissCallback = OAPopup::getInstance()->okCallback;
    });
    runAction(Sequence::create({DelayTime::create(0.15f), show}));
}
