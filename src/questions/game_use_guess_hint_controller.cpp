#include "questions/game_use_guess_hint_controller.h"

#include "platform/element.h"
#include "questions/answer_keyboard_controller.h"

void Game_UseGuessHintController::Setup() {
    if (RemoveUselessPriceText) RemoveUselessPriceText->SetText("Free");
    if (FillInPriceText) FillInPriceText->SetText("Free");
    if (RemoveUselessPriceIcon) RemoveUselessPriceIcon->Hide();
    if (FillInPriceIcon) FillInPriceIcon->Hide();
}

void Game_UseGuessHintController::OnClickHintRemoveUseless() {
    if (answerKeyboardController) answerKeyboardController->OnClickHintRemoveUseless();
}

void Game_UseGuessHintController::OnClickHintFillIn() {
    if (answerKeyboardController) answerKeyboardController->OnClickHintFillIn();
}
