#include "game_level_player.h"
#include "ui/popup_interface_controller.h"

namespace {

constexpr const char* kNotice =
    "Your progress could not be saved: is a directory. It will be saved again with your next change.";

class SaveFailureNotice : public GameLevelPlayer {
protected:
    // A non-empty folder where the record goes: the rename over it fails, whoever runs the test.
    void BlockSaves() {
        std::filesystem::remove(saveDir / "userData.dat");
        std::filesystem::create_directories(saveDir / "userData.dat" / "in-the-way");
    }
    void UnblockSaves() { std::filesystem::remove_all(saveDir / "userData.dat"); }
    // Open with the notice (a closed popup keeps its last text, shrunk to nothing).
    bool NoticeShown() {
        auto* popup = Scene().Find<PopupInterfaceController>();
        return popup && popup->IsOpen() && !popup->IsClosing() &&
               popup->TextPopupWindowContent->GetText().find("could not be saved") != std::string::npos;
    }
};

// The level's end saves; that save fails, the game screen says so once, and a later change saves again.
TEST_F(SaveFailureNotice, GameScreenTellsOnceAndTheNextChangeSaves) {
    StartRun("geo-first-steps");
    BlockSaves();
    for (int i = 0; i < 10; ++i) {
        Answer(true);
        Do("tap AnswerResult/NextButton");
        Do("wait 0.8");
    }
    Do("expect-shown LevelResult");
    Do("wait 0.5");
    ASSERT_TRUE(NoticeShown());
    EXPECT_NE(driver->DumpText().find(kNotice), std::string::npos) << driver->DumpText();
    Do("tap-text OK");
    Do("wait 0.5");
    EXPECT_FALSE(NoticeShown());

    // Still failing: the player already knows.
    EXPECT_FALSE(Data().SaveUserData());
    Do("wait 0.5");
    EXPECT_FALSE(NoticeShown());

    UnblockSaves();
    EXPECT_TRUE(Data().SaveUserData());
    EXPECT_EQ(Stored().GetCategoryPoints("geo-first-steps"), 10) << "the change was saved after all";

    // A new failure after a good save is news again.
    BlockSaves();
    EXPECT_FALSE(Data().SaveUserData());
    Do("wait 0.5");
    EXPECT_TRUE(NoticeShown());
}

TEST_F(SaveFailureNotice, MenuTellsToo) {
    runtime = std::make_unique<pf::Runtime>(registry);
    runtime->SetAudio(backend.GetAudio());
    runtime->SetTextMetrics(backend.GetTextMetrics());
    runtime->LoadSceneNow("MenuScene");
    driver = std::make_unique<pf::ScriptDriver>(*runtime, pf::ScriptDriver::Options{});
    Do("wait 1");
    EXPECT_FALSE(NoticeShown());
    BlockSaves();
    Data().credits += 5;
    EXPECT_FALSE(Data().SaveUserData());
    Do("wait 0.5");
    ASSERT_TRUE(NoticeShown());
    EXPECT_NE(driver->DumpText().find(kNotice), std::string::npos) << driver->DumpText();
}

}  // namespace
