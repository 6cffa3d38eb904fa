/*
 * Checks the not-enough-currency popups of the answer result panel and of a summary row. Each case
 * opens its popup through a callback, and one shared loop checks the content's name and the button
 * caption, then taps the button and expects the popup closed and the shop shown.
 */
#include <functional>

#include "common/simple_object_pool.h"
#include "results/fixed_round_answer_result_controller.h"
#include "results/fixed_round_level_summary_controller.h"
#include "results/level_summary_question_controller.h"
#include "results_fixture.h"

namespace {

using MissingCurrencyTest = ResultsFixture;

// Every way of telling the player a currency is short: the popup names it and GET MORE opens the shop.
TEST_F(MissingCurrencyTest, PopupNamesTheCurrencyAndGetMoreOpensTheShop) {
    auto& answer = *panels.AnswerResult->GetComponent<FixedRoundAnswerResultController>();
    // A row of the summary, taken from its pool the way the summary does.
    auto& summary = *panels.LevelSummary->GetComponent<FixedRoundLevelSummaryController>();
    auto& row =
        *summary.LevelSummaryQuestionObjectPool->GetObject()->GetComponent<LevelSummaryQuestionController>();
    // This row skips the summary's own set-up, so it is handed the shop here by hand.
    row.SetShopController(shop);
    const struct {
        const char* name;
        std::function<void()> open;
        const char* content;
    } cases[] = {
        {"answer result, credits", [&] { answer.ShowNoCoinsPopup(); }, "NotEnoughCoins"},
        {"answer result, diamonds", [&] { answer.ShowNoDiamondsPopup(); }, "NotEnoughDiamonds"},
        {"summary row, credits", [&] { row.ShowNoCurrencyPopup("CREDITS"); }, "NotEnoughCoins"},
        {"summary row, anything else", [&] { row.ShowNoCurrencyPopup("DIAMONDS"); }, "NotEnoughDiamonds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before ended with the shop open. It is hidden and given 0.4 seconds before the
        // next popup is opened.
        shop->Hide();
        Step(0.4);
        c.open();
        Step(0.3);
        ASSERT_TRUE(popup->IsOpen());
        // Has to stop the test on failure, because the next line dereferences the content.
        ASSERT_NE(popup->GetPopupWindowContent(), nullptr);
        EXPECT_EQ(popup->GetPopupWindowContent()->Name(), c.content);
        EXPECT_EQ(popup->ActionButton1->GetElement().FindChild("Text")->GetText()->GetText(), "GET MORE");
        Tap(popup->ActionButton1->GetElement());
        EXPECT_FALSE(popup->IsOpen());
        EXPECT_TRUE(shop->IsShown());
    }
}

}  // namespace
