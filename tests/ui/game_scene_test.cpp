/*
 * Starts one level on the game screen and, without answering a question, checks that the
 * controllers found there are joined to each other and that the named states and popup templates
 * exist. A missing link or a misspelt state name is thus caught here by name, not later in a
 * played round.
 */
#include "../scenarios/game_level_player.h"
#include "round/game_controller.h"
#include "services/shop_controller.h"
#include "ui/popup_interface_controller.h"
#include "ui/top_bar_controller.h"

namespace {

class GameSceneAssembly : public GameLevelPlayer {};

// The screen's wiring and the states the logic asks for by name, checked on the built screen.
TEST_F(GameSceneAssembly, WiresTheControllersAndDefinesEveryNamedState) {
    StartRun("geo-first-steps");
    pf::Scene& scene = Scene();
    auto* game = scene.Find<GameController>();
    auto* popup = scene.Find<PopupInterfaceController>();
    auto* bar = scene.Find<TopBarController>();
    auto* shop = scene.Find<ShopController>();
    // Fatal on purpose, since the checks below dereference all four pointers.
    ASSERT_TRUE(game && popup && bar && shop);
    // Find yields one controller even if the screen holds several, so the counts rule out a
    // duplicate.
    EXPECT_EQ(scene.FindAll<PopupInterfaceController>().size(), 1u);
    EXPECT_EQ(scene.FindAll<TopBarController>().size(), 1u);
    EXPECT_EQ(scene.FindAll<ShopController>().size(), 1u);

    EXPECT_EQ(game->gameplayFixedRoundController, &Round());
    EXPECT_EQ(Round().gameController, game);
    EXPECT_EQ(Round().TopBar, bar);
    ASSERT_TRUE(bar->onOpenShop);
    EXPECT_FALSE(shop->IsShown());
    // Calls the bar's callback directly, without a tap, to show that it leads to this shop; Hide
    // then closes it before the remaining checks.
    bar->onOpenShop();
    EXPECT_TRUE(shop->IsShown());
    shop->Hide();
    EXPECT_EQ(game->Shop, &shop->GetElement());
    for (pf::Element* stage :
         {game->TextABCD, game->TextTrueFalse, game->TextGuess, game->ImageGuess, game->ImageABCD,
          game->ImageTrueFalse, game->PickEarliest, game->ArrangeEvents})
        ASSERT_NE(stage, nullptr);
    ASSERT_NE(Round().UntouchableOverlay, nullptr);
    for (pf::Element* panel :
         {Round().AnswerResult, Round().LevelResult, Round().LevelSummary, Round().NewUnlockedPanel})
        ASSERT_NE(panel, nullptr);
    EXPECT_EQ(game->CategoryNameText->GetText()->GetText(), "First Steps");

    // The question-area blocker sits above every stage and swallows taps while shown.
    pf::Element* area = Round().UntouchableOverlay->Parent();
    // Last among its siblings: with nine children the index must be 8, so a stage added after the
    // overlay fails here.
    EXPECT_EQ(Round().UntouchableOverlay->SiblingIndex(), area->ChildCount() - 1);
    // The popup layer draws above everything else on the screen.
    EXPECT_EQ(popup->GetElement().SiblingIndex(), scene.Root().ChildCount() - 1);

    for (const char* state : {"enlarge", "enlarge-horizontal", "shrink"})
        EXPECT_TRUE(popup->PopupWindow->HasState(state));
    for (const char* state : {"fade-in", "fade-out"}) EXPECT_TRUE(shop->GetElement().HasState(state));
    // The exact counts are asserted first, because the loop over the lives would pass silently on
    // an empty list.
    ASSERT_EQ(bar->LivesImages.size(), 3u);
    ASSERT_EQ(bar->ProgressImages.size(), 10u);
    for (pf::Image* life : bar->LivesImages)
        for (const char* state : {"visible", "shrink", "enlarge"})
            EXPECT_TRUE(life->GetElement().HasState(state));
    // The cast prints the number of the kind whose template is missing.
    for (PopupPrefab kind : {PopupPrefab::NotEnoughDiamonds, PopupPrefab::NotEnoughCoins,
                             PopupPrefab::LearnMore, PopupPrefab::UseGuessHint, PopupPrefab::SkipQuestionSure,
                             PopupPrefab::ItemsReceived, PopupPrefab::AdNotAvailable})
        EXPECT_TRUE(popup->contentTemplates.count(kind)) << static_cast<int>(kind);
}

}  // namespace
