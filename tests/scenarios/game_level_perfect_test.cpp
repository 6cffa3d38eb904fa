/*
 * Plays one ten-question level from start to finish through the script driver, giving only right
 * answers, and follows the credit balance through each payout. The steps form one chain: each tap
 * needs the screen that the step before it opened, and the local running total must grow in step
 * with the taps. What the screens show is compared with the live game data, then with the
 * analytics file and the stored record. A second run over the same save folder then shows that
 * credits, completion and unlocks survive a new runtime.
 */
#include "game_level_player.h"
#include "results/level_summary_question_controller.h"

namespace {

class PerfectLevel : public GameLevelPlayer {};

// The first level of the shipped Geography map, every answer right; then a second run over the same save.
TEST_F(PerfectLevel, ThreeStarsTheirRewardsTheSummaryTheNewLevelsAndBackToTheMenu) {
    // SetUp has emptied the save folder, so 120 is the balance of a fresh record.
    StartRun("geo-first-steps");
    EXPECT_EQ(Data().credits, 120);
    // Answer reads the round's front question each time, so the loop does not depend on the
    // shuffled order. The button's caption changes only on the tenth pass.
    for (int i = 1; i <= 10; ++i) {
        Answer(true);
        Do("expect-text AnswerResult/ResultText CORRECT!");
        Do("expect-text AnswerResult/QuestionIndexText \"" + std::to_string(i) + " / 10\"");
        Do(std::string("expect-text AnswerResult/NextButton ") + (i < 10 ? "NEXT QUESTION" : "FINISH ROUND"));
        Do("tap AnswerResult/NextButton");
        Do("wait 0.8");
    }
    Do("expect-shown LevelResult");
    Do("expect-text LevelResult/ScoreText \"SCORE: 10 / 10\"");
    Do("wait 4");

    // The three stars light up in turn.
    std::vector<std::string> unlocks;
    // Trace lines are kept in the order they were emitted, so the positions below also prove the
    // order in which the stars light.
    for (const auto& line : TraceOf("anim"))
        if (line.find("\"state\":\"unlock\"") != std::string::npos) unlocks.push_back(line);
    ASSERT_EQ(unlocks.size(), 3u);
    EXPECT_NE(unlocks[0].find("OneStarPanel"), std::string::npos);
    EXPECT_NE(unlocks[1].find("TwoStarsPanel"), std::string::npos);
    EXPECT_NE(unlocks[2].find("ThreeStarsPanel"), std::string::npos);

    // Claiming them pays 5, 10 and 15 credits, each confirmed by the items-received popup.
    int expected = 120;
    // Only the first entry names std::pair; the list's element type is deduced from it. The
    // running total goes 125, 135, 150.
    for (auto [button, amount] :
         {std::pair{"OneStarClaimButton", 5}, {"TwoStarsClaimButton", 10}, {"ThreeStarsClaimButton", 15}}) {
        Do(std::string("tap ") + button);
        expected += amount;
        // The balance must already have grown here, before the popup is closed with OK.
        EXPECT_EQ(Data().credits, expected);
        Do("wait 0.5");
        Do("expect-text CreditsPanel/Amount \"x " + std::to_string(amount) + "\"");
        Do("expect-text TopBar/Credits/Amount " + std::to_string(expected));
        Do("tap-text OK");
        Do("wait 0.5");
    }
    // A second tap on a claimed star pays nothing.
    Try("tap OneStarClaimButton");
    // The result of Try is dropped, so the tap may fail or go through; only the unchanged 150
    // matters.
    Do("wait 0.5");
    EXPECT_EQ(Data().credits, expected);

    Do("tap LevelResult/NextButton");
    Do("wait-until LevelSummary/NextButton");
    Do("expect-text LevelSummary/LevelScoreText \"LEVEL SCORE: 10 / 10\"");
    Do("expect-text LevelSummary/NextLevelText New levels have been unlocked!");
    Do("expect-text LevelSummary/NextButton NEXT");
    auto rows = Scene().FindAll<LevelSummaryQuestionController>();
    int shownRows = 0;
    for (auto* row : rows) {
        // The search can also return rows that are not on display, so only visible ones count
        // towards the ten.
        if (!row->GetElement().IsShownInTree()) continue;
        ++shownRows;
        EXPECT_NE(row->QuestionAnswerText->GetText().find("<color='#29ad00'>"), std::string::npos);
        EXPECT_FALSE(row->RevealAnswerButton->IsShownSelf());
    }
    EXPECT_EQ(shownRows, 10);

    Do("tap LevelSummary/NextButton");
    Do("wait-until NewUnlockedPanel/NextButton");
    pf::Text* names = Scene().Require("NewUnlockedPanel/NextLevelNameText").GetText();
    // Both next levels of the map's first level open; each line carries its difficulty's colour.
    for (const std::string& id : {std::string("geo-flags"), std::string("geo-capitals")}) {
        const Category* level = Data().GetCategory(id);
        ASSERT_NE(level, nullptr);
        std::string upper = level->name;
        // The panel shows level names in capitals. The cast matters because toupper is undefined
        // for negative char values.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_NE(names->GetText().find(upper), std::string::npos) << names->GetText();
    }
    EXPECT_NE(names->GetText().find("<COLOR='#"), std::string::npos);
    EXPECT_EQ(names->Runs().size() >= 2, true);

    Do("tap NewUnlockedPanel/NextButton");
    Do("wait 0.5");
    // The unlock panel's button pays 15 more, taking 150 to 165.
    expected += 15;
    EXPECT_EQ(Data().credits, expected);
    Do("expect-text CreditsPanel/Amount \"x 15\"");
    Do("tap-text CONTINUE");
    Do("wait 0.5");
    EXPECT_EQ(Scene().Name(), "MenuScene");
    EXPECT_EQ(Data().getProperty("game_state").Text(), "menu");

    // Analytics: start, end COMPLETED, the summary's event, and the end again as QUIT, with the counters.
    std::vector<std::string> lines = AnalyticsLines();
    // Fatal on a wrong count, because the lines are indexed below.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(
        lines[0].find(
            R"("name":"level_start","parameters":{"level":"geo-first-steps","credits":120,"diamonds":0})"),
        std::string::npos)
        << lines[0];
    EXPECT_NE(
        lines[1].find(
            R"("name":"level_end","parameters":{"level":"geo-first-steps","hints_used":0,"score":10,"try_again":0,"learn_more":0,"reveal_answer":0,"credits":120,"diamonds":0,"level_status":"COMPLETED"})"),
        std::string::npos)
        << lines[1];
    EXPECT_NE(lines[2].find(R"("name":"level_summary")"), std::string::npos) << lines[2];
    // The first level_end carries 120, from before any star was claimed; this one carries 120 + 5
    // + 10 + 15 + 15 = 165.
    EXPECT_NE(
        lines[3].find(
            R"("score":10,"try_again":0,"learn_more":0,"reveal_answer":0,"credits":165,"diamonds":0,"level_status":"QUIT","quit_question":10})"),
        std::string::npos)
        << lines[3];
    // The trace is not cleared between runs, so these counts belong before the second StartRun.
    EXPECT_EQ(CountTrace("event", "\"level_end\""), 2);
    EXPECT_EQ(CountTrace("scene", "MenuScene"), 1);

    // What the file says, and a second run that starts from it.
    ProgressStore stored = Stored();
    // Stored loads a separate store from disk, so this checks what was saved, not the live data.
    EXPECT_EQ(stored.credits, 165);
    EXPECT_EQ(stored.categoryPoints["geo-first-steps"], 10);
    EXPECT_EQ(stored.categoryRewards["geo-first-steps"],
              (std::vector<std::string>{"1s-collected", "2s-collected", "3s-collected"}));

    StartRun("geo-flags");
    EXPECT_EQ(Data().credits, 165);
    EXPECT_TRUE(Data().IsCategoryCompleted("geo-first-steps"));
    // A level can be started directly even while locked, so reaching this one proves nothing about
    // its lock; these checks do.
    EXPECT_TRUE(Data().IsCategoryUnlocked("geo-flags"));
    EXPECT_TRUE(Data().IsCategoryUnlocked("geo-capitals"));
    Do("expect-text TopBar/Credits/Amount 165");
    Do("expect-text CategoryNameText \"" + Data().GetCategory("geo-flags")->name + "\"");
}

}  // namespace
