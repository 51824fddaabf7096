#include "screens/MenuManagerViewController.h"
#include "data/DishesManager.h"
#include "data/PalettesManager.h"
#include "engine/TextInput.h"
#include "screens/ScreenTestFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class MenuManagerScreenTest : public screentest::ScreenTestFixture {
protected:
    void SetUp() override {
        ScreenTestFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        PalettesManager::destroyInstance();
        DishesManager::getInstance()->menuGroups.clear();
        navigator->real = {"menu-manager", "menu-manager-page"};
    }

    void TearDown() override {
        PalettesManager::destroyInstance();
        if (database) {
            DishesManager::getInstance()->menuGroups.clear();
        }
        ScreenTestFixture::TearDown();
    }

    // Opens a page as the given screen would, and waits for its rows.
    MenuManagerViewController* open(ENUM_MENU_MANAGER_TYPE type, DishGroupObject* group = nullptr,
                                    DishObject* item = nullptr) {
        RefPtr<Scene> scene = MenuManagerViewController::createScene(type);
        auto* page = static_cast<MenuManagerViewController*>(scene->getChildByTag(1));
        page->setCurrentGroup(group);
        page->setCurrentItem(item);
        run(scene);
        EXPECT_TRUE(waitIdle());
        return runningScreen<MenuManagerViewController>();
    }

    // Types into a form field as the system keyboard does.
    static void typeInto(OATextField* field, const std::string& text) {
        field->getTextField()->insertText(text);
        frame();
    }
    static void clear(OATextField* field) {
        while (!field->getString().empty()) {
            field->getTextField()->deleteBackward();
        }
        frame();
    }

    DishGroupObject* demoGroup(const std::string& id) {
        for (DishGroupObject* group : DishesManager::getInstance()->menuGroups) {
            if (group->id == id) {
                return group;
            }
        }
        return nullptr;
    }
};

TEST_F(MenuManagerScreenTest, NewGroupFormOpens) {
    MenuManagerViewController* page = open(MENU_MANAGER_NEW_GROUP);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getNumberField()->getString(), "999");
}

} // namespace
