#include "questions/text_answer_button.h"

#include "platform/image.h"
#include "platform/text.h"
#include "questions/abcd_controller.h"

void TextAnswerButton::Setup(const std::string& answer) {
    if (ButtonText) ButtonText->SetText(answer);
    SetColor(AnswerColor(ABCDController::kButtonColor));
}

void TextAnswerButton::SetColor(pf::Color color) {
    if (ButtonImage) ButtonImage->color = color;
}

void TextAnswerButton::HandleClick() {
    if (!abcdController) return;
    abcdController->SetPlayerAnswer(ButtonText ? ButtonText->GetText() : std::string());
    if (isCorrect) {
        abcdController->Correct();
        SetColor(AnswerColor(ABCDController::kRightColor));
    } else {
        abcdController->Wrong();
        SetColor(AnswerColor(ABCDController::kWrongColor));
    }
}

void TextAnswerButton::MarkAsWrong() { SetColor(AnswerColor(ABCDController::kWrongColor)); }
