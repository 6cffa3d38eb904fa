#include "round/gameplay_controller.h"

#include "platform/element.h"

void GameplayController::SetButtonsEnabled(bool enabled) {
    if (!UntouchableOverlay) return;
    UntouchableOverlay->SetShown(!enabled);
}
