#include "game_level_player.h"

namespace {

class ResultsReplay : public GameLevelPlayer {
protected:
    void ToLevelResult(int wrong) {
        for (int i = 0; i < 10; ++i) {
            if (Scene().FindElement("LevelResult")) break;
            Answer(i >= wrong);
            Do("tap AnswerResult/NextButton");
            Do("wait 0.8");
        }
        Do("expect-shown LevelResult");
        Do("wait 3");
        Do("tap LevelResult/NextButton");
        Do("wait 0.5");
        Do("expect-shown LevelSummary");
    }
};

// A win opens levels and leaves them in the properties for the level map. A later loss of the same level,
// with that list still set: the summary's PLAY AGAIN plays the level again.
TEST_F(ResultsReplay, PlayAgainAfterAnEarlierWinOfTheRunReplays) {
    StartRun("geo-first-steps");
    ToLevelResult(0);
    Do("tap LevelSummary/NextButton");
    Do("wait 0.5");
    Do("tap NewUnlockedPanel/NextButton");
    Do("wait 0.5");
    Do("tap-text CONTINUE");
    Do("wait 0.5");
    ASSERT_EQ(Scene().Name(), "MenuScene");
    const Value stale = Data().getProperty("game_categories_unlocked");
    ASSERT_FALSE(stale.IsNone());

    Do("wait 2.5");  // the map plays its return and takes taps again
    Do("tap Level-geo-first-steps");
    Do("wait 1.5");
    ASSERT_EQ(Scene().Name(), "GameScene");
    // The list of the earlier win, as if nothing had consumed it: it must not send this loss to the menu.
    Data().setProperty("game_categories_unlocked", stale);
    ToLevelResult(10);
    Do("expect-text LevelSummary/NextButton \"PLAY AGAIN\"");
    const int starts = CountTrace("event", "\"level_start\"");
    Do("tap LevelSummary/NextButton");
    Do("wait 1.5");
    EXPECT_EQ(Scene().Name(), "GameScene");
    EXPECT_EQ(CountTrace("event", "\"level_start\""), starts + 1);
    Do("expect-hidden LevelSummary");
    EXPECT_EQ(Round().roundQuestionsAsked.size(), 1u);
}

}  // namespace
