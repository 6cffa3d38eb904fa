#include "results/mixed_round_new_unlocked_panel_controller.h"

#include "platform/element.h"
#include "platform/text.h"
#include "round/game_controller.h"
#include "ui/sound_manager.h"

pf::Sequence MixedRoundNewUnlockedPanelController::EntrySequence() {
    GetElement().Play("fade-in");
    co_await pf::Wait(0.3);
}

void MixedRoundNewUnlockedPanelController::Setup(const Category& nextCategory) {
    if (LevelNameText) LevelNameText->SetText(nextCategory.name);
    if (GameController) GameController->PlayWin();
}

void MixedRoundNewUnlockedPanelController::OnClickMenu() {
    Leave();
    SoundManager::PlaySound("menu-click");
    if (GameController) GameController->GoToMenu();
}
