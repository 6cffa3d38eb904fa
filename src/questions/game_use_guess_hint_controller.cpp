/*
 * Labels both hints in the popup as free and forwards a tap on either one to the answer keyboard,
 * which carries out the hint. Both tap handlers ask Closing() first. With no popup set, Closing()
 * is false and taps go through.
 */
#include "questions/game_use_guess_hint_controller.h"

#include "platform/element.h"
#include "questions/answer_keyboard_controller.h"
#include "ui/popup_interface_controller.h"

void Game_UseGuessHintController::Setup() {
    if (RemoveUselessPriceText) RemoveUselessPriceText->SetText("Free");
    if (FillInPriceText) FillInPriceText->SetText("Free");
    if (RemoveUselessPriceIcon) RemoveUselessPriceIcon->Hide();
    if (FillInPriceIcon) FillInPriceIcon->Hide();
}

// A tap that lands while the popup shrinks away (a second finger) uses no hint.
bool Game_UseGuessHintController::Closing() const { return popupController && !popupController->IsOpen(); }

void Game_UseGuessHintController::OnClickHintRemoveUseless() {
    if (Closing()) return;
    if (answerKeyboardController) answerKeyboardController->OnClickHintRemoveUseless();
}

void Game_UseGuessHintController::OnClickHintFillIn() {
    if (Closing()) return;
    if (answerKeyboardController) answerKeyboardController->OnClickHintFillIn();
}
