#include "menus/main_character_controller.h"

#include "platform/element.h"

void MainCharacterController::Start() { bubbleVisible = false; }

pf::Text* MainCharacterController::BubbleLabel() const {
    if (!DialogueBubble) return nullptr;
    return pf::FirstTextBelow(*DialogueBubble, false);
}

void MainCharacterController::Say(const std::string& text, float duration) {
    if (pf::Text* label = BubbleLabel()) label->SetText(text);
    DialogueBubble->Show();
    DialogueBubble->Play("fade-in");
    bubbleVisible = true;
    // Owned by this component, so it dies with the screen; deliberately never cancelled by a later Say.
    Invoke(duration, [this] { HideBubble(); });
}

void MainCharacterController::HideBubble() {
    if (!bubbleVisible) return;
    DialogueBubble->Play("fade-out");
    bubbleVisible = false;
}
