#include "game_level_player.h"

namespace {

class LevelStart : public GameLevelPlayer {};

TEST_F(LevelStart, WritesThePropertiesOfALevelStartAndTheMenuPlaysItAgain) {
    StartRun("geo-flags");
    const Category* level = Data().GetCategory("geo-flags");
    EXPECT_EQ(Data().getProperty("game_state").Text(), "game");
    EXPECT_EQ(Data().getProperty("game_mode").Mode(), GameMode::FIXED_ROUND);
    EXPECT_EQ(Data().getProperty("game_category").CategoryRef(), level);
    ASSERT_NE(Data().currentGameplayProperties->Find("game_result"), nullptr);
    EXPECT_TRUE(Data().getProperty("game_result").IsNone());
    EXPECT_EQ(Round().currentCategory, level);

    // Out of lives, then the level result's menu button: back on the level's map. The level was started
    // straight away, past its lock, so the map still shows it locked; its open neighbour plays.
    for (int i = 0; i < 3; ++i) {
        Answer(false);
        Do("tap AnswerResult/NextButton");
        Do("wait 0.8");
    }
    Do("tap LevelResult/MenuButton");
    Do("wait 0.5");
    EXPECT_EQ(Scene().Name(), "MenuScene");
    EXPECT_EQ(Data().getProperty("game_state").Text(), "menu");
    Do("expect-shown FixedLevelChoice");
    Do("wait 0.6");
    Do("expect-text Level-geo-flags/StateText LOCKED");
    Do("tap Level-geo-first-steps");
    Do("wait 1");
    ASSERT_EQ(Scene().Name(), "GameScene");
    EXPECT_EQ(Round().currentCategory, Data().GetCategory("geo-first-steps"));
    EXPECT_EQ(CountTrace("event", "\"level_start\""), 2);
}

TEST_F(LevelStart, RefusesIdsThatAreNotLevels) {
    std::string screen, error;
    EXPECT_FALSE(PrepareLevelStart("no-such-level", screen, error));
    EXPECT_NE(error.find("no-such-level"), std::string::npos);
    EXPECT_FALSE(PrepareLevelStart("geography", screen, error));  // a map, not a level
    EXPECT_NE(error.find("not a level"), std::string::npos);
    EXPECT_TRUE(PrepareLevelStart("sci-animals", screen, error)) << error;
    EXPECT_EQ(screen, "LevelStart");
}

}  // namespace
