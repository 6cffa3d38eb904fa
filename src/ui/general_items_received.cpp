#include "ui/general_items_received.h"

#include <string>

#include "ui/sound_manager.h"

namespace {
void ShowAmount(pf::Element* panel, pf::Text* label, int amount) {
    if (!panel) return;
    if (amount > 0) {
        panel->Show();
        if (label) label->SetText("x " + std::to_string(amount));
    } else {
        panel->Hide();
    }
}
}  // namespace

void General_ItemsReceived::Setup(int creditsAmount, int diamondsAmount) {
    SoundManager::PlaySound("popup-items-received");
    ShowAmount(CreditsPanel, CreditsAmountText, creditsAmount);
    ShowAmount(DiamondsPanel, DiamondsAmountText, diamondsAmount);
}
