/*
 * Hands each verdict to the base controller first, then blocks gameplay input when a game
 * controller is set.
 */
#include "questions/true_false_controller.h"

#include "round/game_controller.h"

void TrueFalseController::Correct() {
    Controller::Correct();
    if (gameController) gameController->SetGameplayEnabled(false);
}

void TrueFalseController::Wrong() {
    Controller::Wrong();
    if (gameController) gameController->SetGameplayEnabled(false);
}
