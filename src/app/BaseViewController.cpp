#include "app/BaseViewController.h"

#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "ui/OAPopup.h"
#include "utils/SoundUtils.h"

#include <SDL.h>

using namespace engine;

static std::function<RefPtr<Scene>()> s_signInFactory;

void BaseViewController::setSignInSceneFactory(std::function<RefPtr<Scene>()> factory) {
    s_signInFactory = std::move(factory);
}

RefPtr<Scene> BaseViewController::createSignInScene() {
    return s_signInFactory ? s_signInFactory() : nullptr;
}

bool BaseViewController::init() {
    if (!Layer::init()) {
        return false;
    }
    Size visible = Director::getInstance().getVisibleSize();
    designScale.x = visible.width / 640.f;
    designScale.y = visible.height / 1136.f;
    firstEntry = true;
    return true;
}

void BaseViewController::onEnter() {
    Layer::onEnter();
    if (firstEntry) {
        initData();
        initInterface();
        if (hasLoadData()) {
            loadData();
        }
        loadInterface();
        firstEntry = false;
    } else {
        runReentrySteps();
    }
}

void BaseViewController::runReentrySteps() {
    if (hasLoadData()) {
        loadData();
    }
    loadInterface();
}

void BaseViewController::onExit() {
    Layer::onExit();
    releaseAll();
    unscheduleAllCallbacks();
}

void BaseViewController::releaseAll() {
    if (DatabaseUtils::delegate == this) {
        DatabaseUtils::delegate = nullptr;
    }
}

void BaseViewController::touchEventButton(Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) {
        return;
    }
    SoundUtils::playClick();
    tapButton(sender);
}

RefPtr<ImageButton> BaseViewController::makeButton(const std::string& image, const std::string& pressed) {
    auto button = ImageButton::create(image, pressed);
    button->addTouchEventListener(
        [this](Ref* sender, TouchEventType type) { touchEventButton(sender, type); });
    return button;
}

bool BaseViewController::isSignedIn() const {
    return !DataManager::getInstance()->userPasswordHash.empty();
}

bool BaseViewController::sendRequest(int kind, std::vector<std::string> params) {
    if (signInRequirement == SignInRequirement::Required && !isSignedIn()) {
        refuseWithoutSignIn();
        return false;
    }
    DatabaseUtils::delegate = this;
    DatabaseUtils::executeQueryType(kind, params);
    return true;
}

void BaseViewController::refuseWithoutSignIn() {
    stopAllActions();
    auto show = CallFunc::create([] {
        LanguageManager* lang = LanguageManager::getInstance();
        OAPopup::show(lang->getStringForKey("notification_title"),
                      lang->getStringForKey("notification_not_allowed_to_access_database"));
        OAPopup::getInstance()->okCallback = [] {
            if (auto scene = createSignInScene()) {
                Director::getInstance().replaceScene(scene);
            }
        };
        // A notice closes on any tap; that tap leads back to the sign-in screen as well.
        OAPopup::getInstance()->dismissCallback = OAPopup::getInstance()->okCallback;
    });
    runAction(Sequence::create({DelayTime::create(0.15f), show}));
}
