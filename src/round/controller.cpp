#include "round/controller.h"

#include "round/game_controller.h"
#include "round/gameplay_controller.h"

void Controller::SetPlayerAnswer(Value answer) {
    if (gameController && gameController->gameplayController)
        gameController->gameplayController->SetPlayerAnswer(std::move(answer));
}

void Controller::Correct() {
    if (gameController) gameController->PlayCorrect();
}

void Controller::Wrong() {
    if (gameController) gameController->PlayWrong();
}

void Controller::Skip() {
    if (gameController) gameController->SetGameplayEnabled(false);
}
