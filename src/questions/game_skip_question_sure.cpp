#include "questions/game_skip_question_sure.h"

#include "platform/scene.h"
#include "questions/answer_keyboard_controller.h"
#include "ui/popup_interface_controller.h"

namespace {
void ClosePopup(const pf::Scene& scene) {
    if (auto* popup = scene.Find<PopupInterfaceController>()) popup->Close();
}
}  // namespace

void Game_SkipQuestionSure::OnClickYes() {
    // Read the scene before the check: the answer may end the question and the popup content with it.
    const pf::Scene& scene = GetScene();
    // A second finger on the button while the popup shrinks away must not answer the question again.
    if (auto* popup = scene.Find<PopupInterfaceController>(); popup && !popup->IsOpen()) return;
    if (answerKeyboardController) answerKeyboardController->CheckAnswer();
    ClosePopup(scene);
}

void Game_SkipQuestionSure::OnClickCancel() { ClosePopup(GetScene()); }
