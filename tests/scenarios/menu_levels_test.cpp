#include "levels/fixed_level_button_joint.h"
#include "levels/fixed_level_choice_joint_clicked_popup.h"
#include "levels/image_level_choice_controller.h"
#include "menu_player.h"
#include "services/shop_controller.h"

namespace {

class MenuLevels : public MenuPlayer {
protected:
    void TapLockedLevelAndUnlock(const std::string& id) {
        Do("tap Level-" + id);
        Do("wait 0.3");
        Do("tap ActionButton1");
        Do("wait 0.3");
    }
    int ForceUnlockEvents() {
        int n = 0;
        for (const auto& line : AnalyticsLines())
            if (line.find("\"name\":\"force_unlock\"") != std::string::npos) ++n;
        return n;
    }
};

// 250 credits open a locked level at once: credits 0, the level open with 0/10, the map's container grown
// to the new lowest open level, the event logged, the record saved.
TEST_F(MenuLevels, ForcingALevelOpenWithExactly250Credits) {
    StartMenuRun();
    Data().credits = 250;
    Data().SaveUserData();
    WalkToMap("geography");
    EXPECT_EQ(Map().ColumnsContainerRectTransform->size.y, 500);  // Easy 1: 1 x 280 + 220
    TapLockedLevelAndUnlock("geo-flags");

    EXPECT_EQ(Data().credits, 0);
    Do("expect-text TopBar/Credits/Amount 0");
    Do("expect-text Level-geo-flags/StateText 0/10");
    EXPECT_EQ(Map().ColumnsContainerRectTransform->size.y, 780);  // Easy 2: 2 x 280 + 220
    // The padlock still tells the truth: Easy 1 is not won.
    auto* joint = LevelButton("geo-flags").jointTop;
    EXPECT_EQ(joint->PadlockIconImage->GetTexture(), joint->PadlockLockedSprite);
    Do("expect-hidden Popup/UntouchableOverlay");

    ProgressStore stored = Stored();
    EXPECT_EQ(stored.credits, 0);
    EXPECT_EQ(stored.categoriesUnlocked, std::vector<std::string>{"geo-flags"});
    std::vector<std::string> lines = AnalyticsLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(
                  R"("name":"force_unlock","parameters":{"level":"geo-flags","credits":0,"diamonds":0})"),
              std::string::npos)
        << lines.back();
    EXPECT_EQ(CountTrace("event", "force_unlock"), 1);

    // Now it plays.
    PlayLevel("geo-flags");
}

// A level higher up than the lowest open one leaves the container as it was.
TEST_F(MenuLevels, AHigherLevelDoesNotGrowTheContainer) {
    StartMenuRun();
    Give("geo-first-steps", 8);
    Give("geo-flags", 8);
    Data().credits = 400;
    Data().SaveUserData();
    WalkToMap("geography");
    EXPECT_EQ(Map().ColumnsContainerRectTransform->size.y, 1060);  // Easy 3: 3 x 280 + 220
    TapLockedLevelAndUnlock("geo-far-corners");                    // Hard 1: 1 x 280 + 500 = 780
    EXPECT_EQ(Data().credits, 150);
    EXPECT_EQ(Map().ColumnsContainerRectTransform->size.y, 1060);
    Do("expect-text Level-geo-far-corners/StateText 0/10");
}

// With 249 credits the popup closes and the shop opens; nothing else changes.
TEST_F(MenuLevels, With249CreditsTheShopOpensAndNothingElseChanges) {
    StartMenuRun();
    Data().credits = 249;
    Data().SaveUserData();
    WalkToMap("geography");
    const std::string before = Data().SerializeUserData();
    TapLockedLevelAndUnlock("geo-flags");
    Do("wait 0.5");
    Do("expect-shown Shop");
    EXPECT_EQ(Data().credits, 249);
    Do("expect-text Level-geo-flags/StateText LOCKED");
    EXPECT_EQ(Map().ColumnsContainerRectTransform->size.y, 500);
    EXPECT_EQ(Data().SerializeUserData(), before);
    EXPECT_EQ(ForceUnlockEvents(), 0);
    EXPECT_TRUE(Stored().categoriesUnlocked.empty());
    // The back key closes the shop only; the map stays.
    Do("back");
    Do("wait 0.5");
    Do("expect-hidden Shop");
    Do("expect-shown FixedLevelChoice");
}

// The joint popup names the link in both forms, upper-cased, with the difficulty colours.
TEST_F(MenuLevels, JointPopupSaysWhatMustBeWonOrWhatUnlocks) {
    StartMenuRun();
    Give("geo-capitals", 9);  // Medium 1, the top link of Medium 2; Easy 2 (its left link) not won
    WalkToMap("geography");
    FixedLevelButton& mediumTwo = LevelButton("geo-more-flags");
    Do("expect-text Level-geo-more-flags/StateText LOCKED");
    EXPECT_EQ(mediumTwo.jointTop->PadlockIconImage->GetTexture(), mediumTwo.jointTop->PadlockUnlockedSprite);
    EXPECT_EQ(mediumTwo.jointLeft->PadlockIconImage->GetTexture(), mediumTwo.jointLeft->PadlockLockedSprite);
    EXPECT_EQ(mediumTwo.jointLeft->SourceImage->color, *pf::ParseHexColor("#019137"));
    EXPECT_EQ(mediumTwo.jointLeft->DestinationImage->color, *pf::ParseHexColor("#e27000"));
    EXPECT_EQ(mediumTwo.jointTop->SourceImage->color, *pf::ParseHexColor("#e27000"));
    // Easy 1 has no links: both joints hidden.
    Do("expect-hidden Level-geo-first-steps/JointLeft");
    Do("expect-hidden Level-geo-first-steps/JointTop");

    Do("tap Level-geo-more-flags/JointLeft");
    Do("wait 0.3");
    auto* content = Popup().GetContent<FixedLevelChoice_JointClickedPopup>();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->PopupText->GetText(),
              "YOU MUST WIN <COLOR='#019137'>EASY FLAGS</COLOR>\nTO UNLOCK <COLOR='#E27000'>MEDIUM MORE "
              "FLAGS</COLOR>");
    ASSERT_EQ(content->PopupText->Runs().size(), 4u);
    EXPECT_EQ(content->PopupText->Runs()[1].color, *pf::ParseHexColor("#019137"));
    EXPECT_EQ(Popup().PopupWindow->GetImage()->color, pf::Color::White());
    Do("tap ActionButton1");
    Do("wait 0.3");

    Do("tap Level-geo-more-flags/JointTop");
    Do("wait 0.3");
    content = Popup().GetContent<FixedLevelChoice_JointClickedPopup>();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->PopupText->GetText(),
              "<COLOR='#E27000'>MEDIUM CAPITALS</COLOR> UNLOCKS <COLOR='#E27000'>MEDIUM MORE FLAGS</COLOR>");
    EXPECT_EQ(CountTrace("popup", "\"JointClicked\",\"state\":\"open\""), 2);
}

// The picture questions of the level played last, each shown large with its question.
TEST_F(MenuLevels, PicturesOfTheLevelPlayedLast) {
    StartMenuRun();
    WalkToMap("geography");
    Do("expect-hidden PicturesButton");  // nothing played yet
    PlayLevel("geo-first-steps");
    LoseToSummary();
    Do("tap LevelSummary/MenuButton");
    Do("wait 1");
    Do("expect-shown FixedLevelChoice");
    Do("tap PicturesButton");
    Do("wait 0.7");
    Do("expect-shown ImageLevelChoice");
    Do("expect-hidden FixedLevelChoice");
    Do("expect-text ImageLevelChoice/Heading/HeadingText \"First Steps\"");
    int pictures = 0;
    for (const Question& q : Data().questions)
        if (q.category == "geo-first-steps" && q.type == "image") ++pictures;
    ASSERT_GT(pictures, 0);
    auto& choice = *Scene().Find<ImageLevelChoiceController>();
    EXPECT_EQ(static_cast<int>(choice.imageLevelButtonObjects.size()), pictures);
    Do("expect-hidden EmptyNotice");
    Do("tap Picture-1");
    Do("wait 0.3");
    Do("expect-shown PictureQuestion");
    const Question* first = nullptr;
    for (const Question& q : Data().questions)
        if (q.category == "geo-first-steps" && q.type == "image") {
            first = &q;
            break;
        }
    Do("expect-text PictureQuestion/QuestionText \"" + first->properties.Get("question").Text() + "\"");
    EXPECT_NE(Scene().Require("PictureQuestion/Picture").GetImage()->GetTexture(), nullptr);
    // The back key: the popup first, then back to the map.
    Do("back");
    Do("wait 0.3");
    Do("expect-shown ImageLevelChoice");
    Do("back");
    Do("wait 0.7");
    Do("expect-shown FixedLevelChoice");
    Do("expect-hidden ImageLevelChoice");
}

}  // namespace
