#include "results/mixed_round_score_panel_controller.h"

#include <string>

#include "platform/element.h"
#include "platform/text.h"
#include "platform/widgets.h"
#include "progress/game_data_manager.h"
#include "round/game_controller.h"
#include "round/gameplay_mixed_round_controller.h"
#include "ui/colors.h"
#include "ui/sound_manager.h"

pf::Sequence MixedRoundScorePanelController::EntrySequence() {
    GetElement().Play("fade-in");
    co_await pf::Wait(0.3);
}

void MixedRoundScorePanelController::Setup(int pointsScored, int pointsTotal,
                                           const Category* mixedPointsCategory,
                                           const Category* nextCategory) {
    categoryUnlocked = nullptr;
    if (NextButtonText) NextButtonText->SetText("Play again");
    if (MenuButton) MenuButton->Show();

    std::string nextLevel;
    if (nextCategory && mixedPointsCategory && GameDataManager::Instance) {
        const int64_t total = GameDataManager::Instance->GetCategoryPoints(mixedPointsCategory->id);
        const int64_t needed = nextCategory->categoryPointsNeeded;
        if (total < needed) {
            nextLevel = std::to_string(needed - total) + " more points to unlock " + nextCategory->name;
        } else {
            categoryUnlocked = nextCategory;
            nextLevel =
                std::string("<color=") + kScoreColor + "> " + nextCategory->name + " unlocked!</color>";
            if (NextButtonText) NextButtonText->SetText("Next");
            if (MenuButton) MenuButton->Hide();
        }
    }
    if (NextLevelText) NextLevelText->SetText(nextLevel);

    const char* color = kNoScoreColor;
    if (RoundScoreSlider) {
        pf::Element* fill = RoundScoreSlider->fill;
        if (pointsScored != 0) {
            color = kScoreColor;
            if (fill) {
                fill->Show();
                if (fill->GetImage()) fill->GetImage()->color = Colors::HexToColor(color);
            }
            RoundScoreSlider->maxValue = static_cast<float>(pointsTotal);
            RoundScoreSlider->SetValue(static_cast<float>(pointsScored));
        } else if (fill) {
            fill->Hide();
        }
    } else if (pointsScored != 0) {
        color = kScoreColor;
    }
    if (RoundScoreText)
        RoundScoreText->SetText(std::string("Score: <color=") + color + "> " + std::to_string(pointsScored) +
                                "</color> / " + std::to_string(pointsTotal));
}

void MixedRoundScorePanelController::OnClickNext() {
    Leave();
    if (!GameplayMixedRoundController) return;
    const Category* unlocked = categoryUnlocked;
    GameplayMixedRoundController->SetupLayout();
    if (unlocked) {
        GameplayMixedRoundController->NewUnlocked(*unlocked);
    } else {
        GameplayMixedRoundController->SetupQuestionSet();
        GameplayMixedRoundController->NextQuestion();
    }
}

void MixedRoundScorePanelController::OnClickMenu() {
    Leave();
    SoundManager::PlaySound("menu-click");
    if (GameController) GameController->GoToMenu();
}
