#include "menu_player.h"
#include "menus/category_choice_controller.h"
#include "services/settings_panel_controller.h"

namespace {

class MenuBackKey : public MenuPlayer {
protected:
    void Back() {
        Do("back");
        Do("wait 0.7");
    }
};

// One press does one thing, top-most first: the popup, the shop, the settings, then the panels back to the
// main menu, whose back key quits (a quit line in the trace).
TEST_F(MenuBackKey, OneThingAPressTopMostFirstThenQuit) {
    StartMenuRun();
    WalkToMap("history");

    Do("tap Level-his-games");  // locked: its popup
    Do("wait 0.3");
    ASSERT_TRUE(Popup().IsOpen());
    Back();
    EXPECT_FALSE(Popup().IsOpen());
    Do("expect-shown FixedLevelChoice");

    Do("tap TopBar/ShopButton");
    Do("wait 0.5");
    Do("expect-shown Shop");
    Back();
    Do("expect-hidden Shop");
    Do("expect-shown FixedLevelChoice");

    Back();
    Do("expect-shown CategoryChoice");
    Do("expect-hidden FixedLevelChoice");

    Back();
    Do("expect-shown MainMenu");
    Do("expect-hidden CategoryChoice");

    Do("tap SettingsButton");
    Do("wait 0.4");
    ASSERT_TRUE(Scene().Find<SettingsPanelController>()->isOpen);
    Back();
    EXPECT_FALSE(Scene().Find<SettingsPanelController>()->isOpen);
    EXPECT_FALSE(runtime->QuitRequested());

    Do("tap MainMenu/FeedbackButton");
    Do("wait 0.3");
    Back();  // closes the popup, does not quit
    EXPECT_FALSE(runtime->QuitRequested());
    Do("tap ShopButtonContainer/ShopButton");
    Do("wait 0.5");
    Back();  // hides the shop, does not quit
    EXPECT_FALSE(runtime->QuitRequested());
    EXPECT_EQ(CountTrace("quit", ""), 0);

    std::ostringstream out;
    std::string message;
    EXPECT_EQ(driver->RunLine("back", ++lineNumber, out, message), -1) << message;
    EXPECT_TRUE(runtime->QuitRequested());
    EXPECT_EQ(CountTrace("quit", ""), 1);
    EXPECT_EQ(Scene().Name(), "MenuScene");
}

// A panel takes the back key only once it is ready: a press within 0.6 s of entering does nothing.
TEST_F(MenuBackKey, NotBeforeThePanelIsReady) {
    StartMenuRun();
    Do("tap StartButton");
    Do("wait 0.3");
    Do("back");
    Do("wait 0.1");
    Do("expect-shown CategoryChoice");
    Do("wait 0.3");
    Back();
    Do("expect-shown MainMenu");
    EXPECT_FALSE(runtime->QuitRequested());
}

// Two quick taps act once: on START, and on two categories.
TEST_F(MenuBackKey, TwoFastTapsActOnce) {
    StartMenuRun();
    runtime->UpdateLayout();
    pf::Vec2 start = Scene().Require("StartButton").WorldCenter();
    for (int i = 0; i < 2; ++i) {
        runtime->GetInput().PointerDown(0, start);
        runtime->GetInput().PointerUp(0, start);
        runtime->Frame(pf::HeadlessBackend::kFrameSeconds);
    }
    Do("wait 0.7");
    EXPECT_EQ(CountTrace("anim", "\"state\":\"hb-show\""), 1);
    Do("expect-shown CategoryChoice");

    runtime->UpdateLayout();
    pf::Vec2 geography = Scene().Require("Category-geography").WorldCenter();
    pf::Vec2 science = Scene().Require("Category-science").WorldCenter();
    runtime->GetInput().PointerDown(0, geography);
    runtime->GetInput().PointerUp(0, geography);
    runtime->Frame(pf::HeadlessBackend::kFrameSeconds);
    runtime->GetInput().PointerDown(0, science);
    runtime->GetInput().PointerUp(0, science);
    Do("wait 0.7");
    EXPECT_EQ(Map().currentCategory, Data().GetCategory("geography"));
    EXPECT_EQ(CountTrace("sound", "menu-click"), 2);
}

// The points category waits for its level choice: no button yet, and a tap on its id does nothing.
TEST_F(MenuBackKey, ThePointsCategoryOpensItsLevelChoiceAndTheBackKeyReturns) {
    StartMenuRun();
    Do("tap StartButton");
    Do("wait-until Category-time-machine");
    const Category* points = Data().GetCategory("time-machine");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(CategoryChoiceController::TargetOf(*points), CategoryChoiceController::Target::MixedLevelChoice);
    Do("tap Category-time-machine");
    Do("wait-until Level-tm-warm-up");
    Do("expect-hidden CategoryChoice");
    Do("expect-text HeadingButtonContainer/CategoryNameText \"Time Machine\"");
    Do("back");
    Do("wait-until Category-time-machine");
    Do("expect-hidden MixedLevelChoice");
    for (const Category& c : Data().categories) Do("expect-shown Category-" + c.id);
    Do("back");
    Do("wait-until StartButton");
    Do("expect-shown MainMenu");
}

}  // namespace
