/*
 * Plays one level through the interface with a fixed pattern of right and wrong answers and notes
 * each one. It then opens the summary and compares the rows shown there with those notes.
 */
#include "../scenarios/game_level_player.h"
#include "results/level_summary_question_controller.h"

namespace {

class VerdictShape : public GameLevelPlayer {};

// Right and wrong are told by a mark as well as by colour: on the true/false buttons and on every row of
// the level summary.
TEST_F(VerdictShape, TrueFalseButtonsAndSummaryRowsCarryAMark) {
    StartRun("geo-first-steps");
    for (auto [button, picture] : {std::pair{"TextTrueFalse/TrueButtonRow/TrueButton/Mark", "ui/check"},
                                   std::pair{"TextTrueFalse/FalseButtonRow/FalseButton/Mark", "ui/cross"},
                                   std::pair{"ImageTrueFalse/TrueButtonRow/TrueButton/Mark", "ui/check"},
                                   std::pair{"ImageTrueFalse/FalseButtonRow/FalseButton/Mark", "ui/cross"}}) {
        pf::Image* mark = Scene().Require(button).GetImage();
        // Both ASSERTs guard the pointers used below; the streamed path names the button that
        // failed.
        ASSERT_NE(mark, nullptr) << button;
        ASSERT_TRUE(mark->HasTexture()) << button;
        EXPECT_NE(mark->GetTexture()->Source().find(picture), std::string::npos) << button;
        EXPECT_TRUE(mark->GetElement().IsShownSelf());
    }

    std::vector<bool> given;
    for (int i = 0; i < 10; ++i) {
        // Zero-based, i is wrong at 1, 4 and 7, which are questions 2, 5 and 8.
        bool right = i % 3 != 1;  // wrong at 2, 5 and 8 ends the round after the ninth
        Answer(right);
        given.push_back(right);
        Do("tap AnswerResult/NextButton");
        Do("wait 0.8");
        // The round may end before ten answers, so `given` holds just the questions played and
        // sets the expected row count.
        if (Scene().Require("LevelResult").IsShownSelf()) break;
    }
    Do("wait 3");
    Do("tap LevelResult/NextButton");
    Do("wait 1");
    int rows = 0, right = 0;
    for (auto* row : Scene().FindAll<LevelSummaryQuestionController>()) {
        // Rows not visible in the tree are skipped, so the count covers what the player sees.
        if (!row->GetElement().IsShownInTree()) continue;
        ++rows;
        ASSERT_TRUE(row->RightMark && row->WrongMark);
        // The green tag in the row's text serves as the reference; exactly one mark must agree
        // with it.
        const bool isRight =
            row->QuestionAnswerText->GetText().find("<color='#29ad00'>") != std::string::npos;
        EXPECT_EQ(row->RightMark->IsShownSelf(), isRight) << row->QuestionAnswerText->GetText();
        EXPECT_EQ(row->WrongMark->IsShownSelf(), !isRight) << row->QuestionAnswerText->GetText();
        right += isRight;
    }
    EXPECT_EQ(rows, static_cast<int>(given.size()));
    EXPECT_EQ(right, static_cast<int>(std::count(given.begin(), given.end(), true)));
}

}  // namespace
