/*
 * Implements an answer slot that holds a pointer to the letter key placed in it and shows that
 * key's letter. Tapping a filled slot returns the key to the keyboard and empties the slot. The
 * element's button flag locks and unlocks it.
 */
#include "questions/keyboard_answer_button.h"

#include "platform/element.h"
#include "questions/keyboard_available_button.h"
#include "ui/sound_manager.h"

namespace {
// GetText returns a reference, so a slot without a text widget needs a string that outlives the
// call.
const std::string kEmpty;
}

void KeyboardAnswerButton::SetText(const std::string& text) {
    if (buttonText) buttonText->SetText(text);
}

const std::string& KeyboardAnswerButton::GetText() const {
    return buttonText ? buttonText->GetText() : kEmpty;
}

void KeyboardAnswerButton::SetInteractable(bool on) {
    if (auto* button = GetElement().GetButton()) button->interactable = on;
}

bool KeyboardAnswerButton::IsInteractable() const {
    auto* button = GetElement().GetButton();
    return button && button->interactable;
}

void KeyboardAnswerButton::OnClick() {
    if (!availableButton) return;
    SoundManager::PlaySound("click-remove");
    // Must run before the detach, which sets the pointer to null.
    availableButton->ResetButton(0);
    DetachAvailableButton();
}

void KeyboardAnswerButton::DetachAvailableButton() {
    SetText("");
    availableButton = nullptr;
}

void KeyboardAnswerButton::SetAvailableButton(KeyboardAvailableButton* button) {
    availableButton = button;
    SetText(button ? button->GetLetter() : std::string());
}

void KeyboardAnswerButton::SetCorrectAvailableButton(KeyboardAvailableButton* button) {
    SetAvailableButton(button);
    // The slot stays locked until ResetButton or another SetInteractable(true) unlocks it.
    SetInteractable(false);
    GetElement().Play("mark-correct");
}

void KeyboardAnswerButton::ResetButton() {
    // Only the link is dropped here; unlike OnClick, this does not put the key back on the
    // keyboard.
    DetachAvailableButton();
    SetInteractable(true);
    GetElement().Play("reset");
}

void KeyboardAnswerButton::MarkAsCorrect() { GetElement().Play("mark-correct"); }
void KeyboardAnswerButton::MarkAsWrong() { GetElement().Play("mark-wrong"); }

void KeyboardAnswerButton::SetFontSize(int size) {
    if (buttonText) buttonText->fontSize = static_cast<float>(size);
}
