/*
 * Implements an answer button that judges its own tap. Setup gives it a caption and the neutral
 * look, and HandleClick passes the chosen text and the verdict to the controller before colouring
 * the button. SetColor also picks the caption colour, so the two change together.
 */
#include "questions/text_answer_button.h"

#include "platform/element.h"
#include "platform/image.h"
#include "platform/text.h"
#include "platform/widgets.h"
#include "questions/abcd_controller.h"
#include "ui/contrast.h"

void TextAnswerButton::Setup(const std::string& answer) {
    if (ButtonText) ButtonText->SetText(answer);
    SetColor(AnswerColor(ABCDController::kButtonColor));
    HideMarks();
    // A pooled button may come back from a question whose hint removed it.
    if (auto* button = GetElement().GetButton()) button->interactable = true;
}

void TextAnswerButton::ShowMark(bool right) {
    if (RightMark) RightMark->SetShown(right);
    if (WrongMark) WrongMark->SetShown(!right);
}

void TextAnswerButton::HideMarks() {
    if (RightMark) RightMark->Hide();
    if (WrongMark) WrongMark->Hide();
}

void TextAnswerButton::SetColor(pf::Color color) {
    if (ButtonImage) ButtonImage->color = color;
    // White reads on the dark answer colour, dark text on the verdict colours.
    if (ButtonText) ButtonText->color = contrast::TextColorOn(color);
}

void TextAnswerButton::HandleClick() {
    if (!abcdController) return;
    // Recorded before the verdict call, so the answer is already set when Correct or Wrong runs. A
    // button without a caption widget passes an empty string.
    abcdController->SetPlayerAnswer(ButtonText ? ButtonText->GetText() : std::string());
    if (isCorrect) {
        abcdController->Correct();
        SetColor(AnswerColor(ABCDController::kRightColor));
        ShowMark(true);
    } else {
        abcdController->Wrong();
        SetColor(AnswerColor(ABCDController::kWrongColor));
        ShowMark(false);
    }
}

// Gives the same look as a wrong tap, but records no answer and reports no verdict.
void TextAnswerButton::MarkAsWrong() {
    SetColor(AnswerColor(ABCDController::kWrongColor));
    ShowMark(false);
}
