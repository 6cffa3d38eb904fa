/*
 * Implements a letter key that leaves the keyboard when tapped and can return after a delay.
 * OnClick hides the key and hands it to the keyboard to fill a slot; ResetButton brings it back
 * through a sequence. The stored sequence id lets a later hide or reset stop that return.
 */
#include "questions/keyboard_available_button.h"

#include "platform/element.h"
#include "questions/answer_keyboard_controller.h"
#include "ui/sound_manager.h"

namespace {
const std::string kEmpty;
}

void KeyboardAvailableButton::Setup(const std::string& letter) {
    if (buttonText) buttonText->SetText(letter);
}

const std::string& KeyboardAvailableButton::GetLetter() const {
    return buttonText ? buttonText->GetText() : kEmpty;
}

bool KeyboardAvailableButton::IsInteractable() const {
    auto* button = GetElement().GetButton();
    return button && button->interactable;
}

void KeyboardAvailableButton::SetInteractable(bool on) {
    if (auto* button = GetElement().GetButton()) button->interactable = on;
}

void KeyboardAvailableButton::OnClick() {
    SoundManager::PlaySound("click");
    // Hidden before the hand-over, so the key is no longer interactable when the keyboard places
    // it.
    HideButton();
    if (answerKeyboard) answerKeyboard->FillNextAnswerButton(this);
}

void KeyboardAvailableButton::HideButton() {
    // A pending return to the keyboard would bring a letter back that has just been taken or removed.
    if (resetSequence_) StopSequence(resetSequence_);
    resetSequence_ = 0;
    SetInteractable(false);
    GetElement().Play("shrink");
}

void KeyboardAvailableButton::InvisibleButton() { GetElement().Play("not-visible"); }

void KeyboardAvailableButton::ResetButton(float delay) {
    InvisibleButton();
    // A newer reset replaces a waiting one, so the delay counts from the latest call.
    if (resetSequence_) StopSequence(resetSequence_);
    resetSequence_ = StartSequence(ResetWithDelay(delay));
}

pf::Sequence KeyboardAvailableButton::ResetWithDelay(float delay) {
    // Set ahead of the wait, so the key counts as available before it is seen growing in.
    SetInteractable(true);
    co_await pf::Wait(delay);
    GetElement().Play("enlarge");
}
