// Winning levels at the edges of a shipped level map, where `unlocks` keeps an empty place for the side
// without a next level: the round must open only real levels.
#include "../round/round_fixture.h"
#include "content/game_content.h"

namespace {

class ShippedMapRound : public RoundFixture {
protected:
    void SetUp() override {
        RoundFixture::SetUp();
        GameContent pack;
        pack.dataFolder = QUIZ_DATA_DIR;
        ASSERT_TRUE(pack.LoadCategories());
        data->categories = pack.categories;
        data->InitializeUserData();
        data->CreateGameplayProperties();
    }

    // Ten statements for `level`, each reported right to the round as its stage would, then the next one.
    void WinLevel(const std::string& level) {
        data->questions.clear();
        for (int i = 1; i <= 10; ++i) data->questions.push_back(TrueFalse(level, i, true));
        OpenLevel(level);
        Step(0.6);
        for (int i = 0; i < 10 && !Round().LevelResult->IsShownSelf(); ++i) {
            Round().SetPlayerAnswer(Value(true));
            Round().Correct();
            Step(0.6);
            Round().SetupNextQuestion();
            Step(0.1);
        }
        ASSERT_TRUE(Round().LevelResult->IsShownSelf());
    }
};

TEST_F(ShippedMapRound, BottomOfAColumnOpensOnlyTheLevelToItsRight) {
    // geo-world-cities (Medium 4) needs geo-islands (Easy 4) and geo-mountains (Medium 3).
    const Category* easy4 = data->GetCategory("geo-islands");
    ASSERT_NE(easy4, nullptr);
    ASSERT_EQ(easy4->unlocks, (std::vector<std::string>{"", "geo-world-cities"}));
    data->categoryPoints["geo-mountains"] = 9;

    WinLevel("geo-islands");
    EXPECT_EQ(data->getProperty("game_categories_unlocked").Texts(),
              std::vector<std::string>{"geo-world-cities"});
    const Value::PairList pads =
        data->getProperty("game_padlocks_unlocked").Pairs();  // a copy: the value is a temporary
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_EQ(pads[0], (Pair<std::string, std::string>("geo-world-cities", "left")));
}

TEST_F(ShippedMapRound, WinningTheLastLevelOpensNothing) {
    WinLevel("geo-extremes");
    EXPECT_TRUE(data->getProperty("game_categories_unlocked").IsNone());
}

}  // namespace
